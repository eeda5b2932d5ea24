/*
 * Designs one FIR per requested length into a map sorted by taps, from which the shortest is
 * picked and titled. The lengths may repeat and come in any order.
 */
#include "app/system/autoeq/applyautoeqfirs.h"

#include "app/logging.h"
#include "app/system/autoeq/applyautoeqcurves.h"

#include "qel/autoeq/autoeqcurves.h"
#include "zan/filters/filterdesignerror.h"
#include "zan/filters/firfilter.h"

#include <QCoreApplication>

#include <vector>

ApplyAutoEqFirSet applyAutoEqDesignFirs(const Qel::Kep::AutoEqCurves &curves, const QVector<int> &lengths)
{
    ApplyAutoEqFirSet firs;
    const std::vector<double> model(curves.modelCurve.cbegin(), curves.modelCurve.cend());
    for (const int taps : lengths) {
        // Lengths 512, 0, 512 give one design: 0 is below one tap, and the second 512 is already
        // in the set.
        if (taps < 1 || firs.count(taps))
            continue;
        // Caught inside the loop, so one failed length does not cost the others.
        try {
            firs.emplace(taps, Zan::FirFilter::fromModelCurveMinPhase(model, curves.samplingMetaData,
                                                                      std::size_t(taps), ApplyAutoEqGrid));
        } catch (const Zan::FilterDesignError &e) {
            qCWarning(lcApp) << "Auto EQ FIR of" << taps << "taps not designed:" << e.message();
        }
    }
    return firs;
}

const Zan::FirFilter *applyAutoEqShortestFir(const ApplyAutoEqFirSet &firs)
{
    return firs.empty() ? nullptr : firs.begin()->second.get();
}

QString applyAutoEqFirTitle(int taps)
{
    return QCoreApplication::translate("ApplyAutoEqWidget", "FIR (%1 Taps)").arg(taps);
}
