/*
 * Builds the two pieces behind the result curve: a serial filter from a channel's active EQ items,
 * and the dB points that a filter's magnitude gives on top of a response. Neither function keeps
 * state.
 */
#include "app/system/autoeq/applyautoeqcurves.h"

#include "app/system/kit/plotutilities.h"

#include "zan/filters/biquadfilter.h"
#include "zan/preset/presetfilters.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treetags.h"
#include "zan/response/serialfilter.h"

#include <algorithm>
#include <cmath>

std::unique_ptr<Zan::SerialFilter> applyAutoEqCandidateFilter(const Zan::TreeItem *channel)
{
    auto candidate = std::make_unique<Zan::SerialFilter>(ApplyAutoEqGrid);
    for (const Zan::TreeItem *eq : channel->childrenByXmlTag(Zan::EqTag)) {
        if (eq->childData(Zan::ActiveTag, 0).toBool())
            candidate->addFilter(Zan::buildFilterFromEqItem(eq, ApplyAutoEqGrid.sampleRate()));
    }
    return candidate;
}

QVector<QPointF> applyAutoEqResultCurve(const QVector<double> &relativeResponse, const Zan::SamplingMetaData &sampling,
                                        const Zan::Filter &candidate)
{
    // The shorter of grid and response sets the length, so at(i) stays in range; an empty response
    // gives no points.
    const int n = int(std::min<std::uint64_t>(sampling.nSamples(), std::uint64_t(relativeResponse.size())));
    QVector<QPointF> samples(n);
    const double dw = sampling.omegaStep();
    for (int i = 0; i < n; ++i) {
        // Multiplying magnitudes adds their decibels: 0.5 times 2 gives 1, thus 0 dB.
        const double level = std::abs(relativeResponse.at(i)) * std::abs(candidate.valueAt(i * dw));
        samples[i] = QPointF(i * dw / (2.0 * M_PI), 20.0 * std::log10(std::max(level, Kos::Kep::MinimumMagnitude)));
    }
    return samples;
}
