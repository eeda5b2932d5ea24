/*
 * Collects the error reports of a developer preset and judges whether its outputs are set up as
 * the crossover type demands. buildErrorReports starts from the base class's list and extends it
 * step by step: the helpers here append to that one list, while the checks from other headers
 * return lists of their own. checkXoverTypeConsistency passes each output to fitsType, which
 * leaves the two FIR types to fitsFirType. The preset is only read, and a report carries a kind
 * and the addresses it concerns.
 */
#include "qel/preset/developerpresetreports.h"

#include "qel/preset/devamplifierchecks.h"
#include "qel/preset/developerpresetdescription.h"
#include "qel/preset/devinputtypechecks.h"
#include "qel/preset/firtiming.h"
#include "qel/preset/devoutputchecks.h"
#include "qel/preset/xoverlocks.h"
#include "qel/preset/xoverpresetids.h"
#include "zan/binary/jov/xovertype.h"
#include "zan/common/logging.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/presetfilters.h"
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
using Zan::TreeItem;

// A missing child reads as false, so an output without the item is treated like one that has it
// switched off.
bool childFlag(const TreeItem *item, const QString &tag)
{
    return item->hasChild(tag) && item->childData(tag, 0).toBool();
}

// Neither the crossover FIR nor any IIR of the output is in use.
bool hasNoFilters(const TreeItem *output)
{
    // Reads the configurable flag and the filters only. The FIR's own active flag is left to the
    // callers, since fitsFirType needs the FIR active while this holds.
    return !childFlag(output, IirsConfigurableTag) && Zan::noneActive(output->childrenByXmlTag(FilterTag));
}

// The active flag is tested first, so the ir-windowing of an inactive FIR is never read and cannot
// throw. The equalize flag must equal the argument: one FIR type demands it, the other forbids it.
// Both locks are device-wide, so a single cleared lock makes every output fail.
bool fitsFirType(const Zan::DPreset *preset, const TreeItem *output, bool equalizes)
{
    const TreeItem *fir = output->child(CrossoverFirTag, 0);
    return childFlag(fir, ActiveTag) && Zan::irWindowingOfItem(fir, 0) == 1
           && childFlag(fir, EqualizeMeasurementTag) == equalizes
           && preset->readValue(TIAddr{DeviceTag, DelayLockedTag}).toBool()
           && preset->readValue(TIAddr{DeviceTag, SplLockedTag}).toBool() && hasNoFilters(output);
}

bool fitsType(const Zan::DPreset *preset, const TreeItem *output, int type)
{
    switch (type) {
    case Jov::XoverOff:
        return !childFlag(output->child(CrossoverFirTag, 0), ActiveTag) && hasNoFilters(output);
    case Jov::XoverFirWithoutSpeakerCompensation:
    case Jov::XoverFirWithSpeakerCompensation:
        return fitsFirType(preset, output, type == Jov::XoverFirWithSpeakerCompensation);
    // Only the FIR has to be off; the filters may be in any state.
    case Jov::XoverIir:
        return !childFlag(output->child(CrossoverFirTag, 0), ActiveTag);
    // Types without a case accept any setup. The caller has to reject unknown numbers beforehand,
    // or they would pass here.
    default:
        return true;
    }
}

void appendSpeakerMetaReports(const Zan::DPreset *preset, QList<PresetErrorReport> &reports)
{
    // A preset without speaker metadata gets no report about its ids.
    const TIAddr meta{DeviceTag, SpeakerMetaTag};
    if (!preset->hasAddress(meta))
        return;
    const struct
    {
        const Zan::Tag &tag;
        Amp2::IdType kind;
    } ids[] = {
        {Zan::ProductLineIdTag, Amp2::ProductLineId},
        {Zan::SpeakerComponentIdTag, Amp2::SpeakerComponentShortId},
        {Zan::PresetIdTag, Amp2::PresetId},
    };
    for (const auto &id : ids) {
        const TIAddr address = meta.child(id.tag);
        // Any result other than 0 counts as invalid. Each id gets a report of its own, so one bad
        // id does not hide another.
        if (Amp2::checkIdValidity(preset->readValue(address).toString(), id.kind) != 0)
            reports.append({PresetErrorReport::Inconsistency, {address}});
    }
}

// A crossover entry joins two outputs, so it must name both; a channel map may leave a channel
// unmapped (-1).
void appendOutputMapReports(const Zan::DPreset *preset, QList<PresetErrorReport> &reports)
{
    const int nOutputs = Zan::TreeItemAddressHelper::nOutputs(preset);
    const struct
    {
        Zan::TIBAddr maps;
        int lowest;
    } kinds[] = {
        {{DeviceTag, XoverLockTag, Zan::TIBAddr::Wildcard{}, OutputMapTag, Zan::TIBAddr::Wildcard{}}, 0},
        {{DeviceTag, OutputMapTag, Zan::TIBAddr::Wildcard{}}, -1},
    };
    for (const auto &kind : kinds) {
        for (const TIAddr &address : preset->compileAddrs(kind.maps)) {
            const int output = preset->readValue(address).toInt();
            // With 4 outputs a crossover entry may hold 0 to 3 and a channel map -1 to 3; a 4 is
            // reported in both, a -1 only in the crossover entry.
            if (output < kind.lowest || output >= nOutputs)
                reports.append({PresetErrorReport::DanglingReference, {address}});
        }
    }
}

void appendSoftRangeReports(const Zan::DPreset *preset, QList<PresetErrorReport> &reports)
{
    for (const TIAddr &address : preset->compileAddrs(DeveloperPresetDescription::SoftRangedItems)) {
        const Zan::PresetDescription::Range range = preset->recommendedRange(address);
        const double value = preset->readValue(address).toDouble();
        // Both ends are still allowed values. An empty range such as 12 to 10 reports whatever
        // value is stored, because no number satisfies both comparisons.
        if (range.first > value || value > range.second)
            reports.append({PresetErrorReport::SoftRangeViolation, {address}});
    }
}

// The microphone cannot stand farther than the sound of any compensated output has travelled.
void appendMicDistanceReports(const Zan::DPreset *preset, QList<PresetErrorReport> &reports)
{
    const TIAddr distance{DeviceTag, MeasurementMicDistanceTag};
    if (!preset->hasAddress(distance))
        return;
    const int n = Zan::TreeItemAddressHelper::nOutputs(preset);
    for (int i = 0; i < n; ++i) {
        // Each failing output adds its own report, which pairs the shared distance with that
        // output's measurement id, so the distance can appear in several reports.
        if (micDistanceExceedsMeasuredDelay(preset, i))
            reports.append({PresetErrorReport::SoftRangeViolation, {distance, TIAddr{DeviceTag, OutputTag, i, MeasurementIdTag}}});
    }
}

} // namespace

bool checkXoverTypeConsistency(const Zan::DPreset *preset)
{
    const int type = preset->readValue(TIAddr{DeviceTag, XoverTypeTag}).toInt();
    // This test relies on XoverOff and XoverCustom being the lowest and highest type numbers, and
    // has to come before fitsType, whose default case accepts everything.
    if (type < Jov::XoverOff || type > Jov::XoverCustom) {
        qCCritical(Zan::lcPreset) << "Unknown xoverType" << type;
        return false;
    }
    const TreeItem *device = preset->itemForAddress(TIAddr{DeviceTag});
    // The first output that does not fit settles the result. A device without outputs is
    // consistent with every known type.
    for (const TreeItem *output : device->childrenByXmlTag(OutputTag)) {
        if (!fitsType(preset, output, type))
            return false;
    }
    return true;
}

QList<Zan::PresetErrorReport> DeveloperPresetDescription::buildErrorReports(const Zan::DPreset *preset) const
{
    QList<PresetErrorReport> reports = Zan::PresetDescription::buildErrorReports(preset);
    // One report on the type stands for all outputs that do not fit; it does not say which ones
    // they are.
    if (!checkXoverTypeConsistency(preset))
        reports.append({PresetErrorReport::Inconsistency, {TIAddr{DeviceTag, XoverTypeTag}}});
    appendSpeakerMetaReports(preset, reports);
    reports << outputErrorReports(preset);
    reports << inputTypeErrorReports(preset);
    appendOutputMapReports(preset, reports);
    reports << xoverLockErrorReports(preset);
    appendSoftRangeReports(preset, reports);
    appendMicDistanceReports(preset, reports);
    reports << checkAmplifierCharacteristicConsistency(preset);
    return reports;
}

} // namespace Qel
