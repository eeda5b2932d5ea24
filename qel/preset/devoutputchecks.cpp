/*
 * Checks a developer preset output by output, only reading it, and collects each mismatch as a
 * report with a single address. outputErrorReports first takes output 0's FIR latency as the
 * reference, then runs appendOutputReports on the outputs in turn, which appends to one shared
 * list. A failed check does not stop the later ones, so one output can add several reports.
 */
#include "qel/preset/devoutputchecks.h"

#include "qel/preset/flatmeasurement.h"
#include "zan/common/dspenums.h"
#include "zan/common/logging.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/presetdescription.h"
#include "zan/preset/tibaddr.h"
#include "zan/preset/treefunctions.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treeitemaddresshelper.h"
#include "zan/preset/treetags.h"

#include <QDebug>

namespace Qel {

namespace {

using namespace Zan::Tags;
using Zan::PresetErrorReport;
using Zan::TIAddr;
using Zan::TIBAddr;
using Zan::TreeItem;

bool isActive(const TreeItem *item)
{
    return item->childData(ActiveTag, 0).toBool();
}

// False for a flag the output lacks.
bool readFlag(const Zan::DPreset *preset, const TIAddr &address)
{
    return preset->hasAddress(address) && preset->readValue(address).toBool();
}

// An active limiter band without an active filter of its own.
bool isPlainActiveBand(const TreeItem *band)
{
    return isActive(band) && Zan::noneActive(band->childrenByXmlTag(EqTag));
}

// An active limiter band whose active first filter is of the given type.
bool isSplitBand(const TreeItem *band, Zan::Eqtype type)
{
    // The child test must come before the filter is fetched by index below.
    if (!isActive(band) || !band->hasChild(EqTag))
        return false;
    const TreeItem *eq = band->child(EqTag, 0);
    // The type is read only for an active filter, so an inactive one with an out-of-range type
    // does not throw here.
    return isActive(eq) && Zan::eqTypeOfItem(eq, 0) == type;
}

// The output must have at least one RMS band, because the Simple case takes the first one without
// asking. appendOutputReports makes sure of that before it calls.
bool doLimitersMatchType(const TreeItem *output, int limiterType)
{
    const QList<TreeItem *> rms = output->childrenByXmlTag(BandRmsLimiterTag);
    const QList<TreeItem *> peak = output->childrenByXmlTag(BandPeakLimiterTag);
    switch (limiterType) {
    case 0: // Simple: band 0 of both limiters alone.
        // mid(1, 1) gives an empty list when there is no second band, so a limiter with a single
        // band passes this part as well.
        return !peak.isEmpty() && isPlainActiveBand(peak.first()) && isPlainActiveBand(rms.first())
               && Zan::noneActive(peak.mid(1, 1)) && Zan::noneActive(rms.mid(1, 1));
    case 1: { // 2 Band: low pass into band 0, high pass into band 1.
        if (rms.size() != 2 || peak.size() != 2)
            return false;
        // RMS and peak bands must both show the same split: an active low pass first in band 0 and
        // an active high pass first in band 1. One inactive band is enough to fail the type.
        for (const QList<TreeItem *> &bands : {rms, peak}) {
            if (!isSplitBand(bands.at(0), Zan::EqLowPass12) || !isSplitBand(bands.at(1), Zan::EqHighPass12))
                return false;
        }
        return true;
    }
    case 2: // Custom
        // Custom puts no demand on the bands, so any combination agrees with it.
        return true;
    case 3: // Off
        return Zan::noneActive(rms) && Zan::noneActive(peak);
    default:
        // An unknown number is logged and also counts as a mismatch, so the caller reports the
        // limiter type.
        qCCritical(Zan::lcPreset) << "Unknown limiterType" << limiterType;
        return false;
    }
}

void appendOutputReports(const Zan::DPreset *preset, int i, int referenceLatency, QList<PresetErrorReport> &reports)
{
    const TIAddr output{DeviceTag, OutputTag, i};
    const auto report = [&reports](qint32 kind, const TIAddr &address) { reports.append({kind, {address}}); };
    const auto readInt = [preset, &output](const Zan::Tag &tag) { return preset->readValue(output.child(tag)).toInt(); };

    // Outputs without RMS band limiters skip this check, and their limiter type is not read at
    // all.
    if (preset->hasAddress(output.child(BandRmsLimiterTag))) {
        const TIAddr limiterType = output.child(LimiterTypeTag);
        if (!doLimitersMatchType(preset->itemForAddress(output), preset->readValue(limiterType).toInt()))
            report(PresetErrorReport::Inconsistency, limiterType);
    }

    // Measurement 0 is the flat response, which exists whether or not a context lists it.
    const TIAddr measurementId = output.child(MeasurementIdTag);
    const int measurement = preset->readValue(measurementId).toInt();
    if (measurement != FlatMeasurementId && !preset->hasAddress(TIAddr{ContextTag, MeasurementDelayTag, measurement}))
        report(PresetErrorReport::DanglingReference, measurementId);

    // The whole delay has to equal its two parts exactly: 2 before and 3 after the FIR need a
    // delay of 5, and a stored 6 is reported at the delay.
    if (readInt(DelayTag) != readInt(PreFirDelayTag) + readInt(PostFirDelayTag))
        report(PresetErrorReport::Inconsistency, output.child(DelayTag));

    const TIAddr iirsConfigurable = output.child(IirsConfigurableTag);
    const TIAddr isSpecial = output.child(IsSpecialTag);
    // This works in one direction only: a configurable output must be special, but a special
    // output need not be configurable.
    if (readFlag(preset, iirsConfigurable) && !readFlag(preset, isSpecial))
        report(PresetErrorReport::Inconsistency, isSpecial);

    if (!checkUserRightConsistencyIirsConfig(preset, output))
        report(PresetErrorReport::Inconsistency, iirsConfigurable);

    const TIAddr firLatency = output.child(FirLatencyTag);
    // Output 0 supplies the reference and is not compared with itself. When it has no latency the
    // reference is 0, so a later output with a latency of 64 is reported.
    if (i >= 1 && preset->hasAddress(firLatency) && preset->readValue(firLatency).toInt() != referenceLatency)
        report(PresetErrorReport::Inconsistency, firLatency);

    for (const TIAddr &filter : preset->compileAddrs(TIBAddr{output, FilterTag, TIBAddr::Wildcard{}})) {
        const TIAddr maxOrder = filter.child(MaxOrderTag);
        // The description decides whether filters have a maximum order; without one there is no
        // limit to compare with.
        if (!preset->presetDescription()->hasAddress(maxOrder))
            continue;
        // The limit binds only filters marked special, and an order equal to the maximum still
        // passes.
        if (preset->readValue(filter.child(IsSpecialTag)).toBool()
            && preset->readValue(filter.child(OrderTag)).toInt() > preset->readValue(maxOrder).toInt())
            report(PresetErrorReport::Inconsistency, maxOrder);
    }
}

} // namespace

bool checkUserRightConsistencyIirsConfig(const Zan::DPreset *preset, const Zan::TIAddr &output)
{
    const bool configurable = readFlag(preset, output.child(IirsConfigurableTag));
    TIBAddr flags{output, EqTag, TIBAddr::Wildcard{}, IsSpecialTag};
    flags << TIBAddr{output, FilterTag, TIBAddr::Wildcard{}, IsSpecialTag};
    // The test looks for a flag that differs and negates the answer, so an output without eqs and
    // filters is consistent.
    return !Zan::TreeItemAddressHelper::isAny(preset, flags,
                                              [configurable](const QVariant &v) { return v.toBool() != configurable; });
}

QList<Zan::PresetErrorReport> outputErrorReports(const Zan::DPreset *preset)
{
    const TIAddr firstLatency{DeviceTag, OutputTag, 0, FirLatencyTag};
    const int referenceLatency = preset->hasAddress(firstLatency) ? preset->readValue(firstLatency).toInt() : 0;
    QList<PresetErrorReport> reports;
    const int n = Zan::TreeItemAddressHelper::nOutputs(preset);
    for (int i = 0; i < n; ++i)
        appendOutputReports(preset, i, referenceLatency, reports);
    return reports;
}

} // namespace Qel
