/*
 * Fills the output, input and limiter items of a preset tree from filter stacks and speaker
 * descriptions. saveBeamFiltersToPreset() passes a stack straight to
 * syncChannelFilterStackToVykOutputItem(), or first through firize() when needsFirForm() finds
 * something that writer cannot carry. testBuildDummyPresetForDsp() runs the input, filter and
 * limiter writers on a preset it discards, so that a definition that does not fit shows up as an
 * exception. What an item may hold is read from its tree description, so the same writers serve
 * outputs with different children and counts.
 */
#include "qel/speakers/presetwriters.h"

#include "qel/beam/beamsteeringarray.h"
#include "qel/beam/channelfilterstack.h"
#include "qel/beam/firize.h"
#include "qel/logging.h"
#include "qel/speakers/speakerlibrary.h"
#include "qel/speakers/speakerlimiter.h"
#include "zan/binary/mappertreehelpers.h"
#include "zan/common/exception.h"
#include "zan/filters/biquadfilter.h"
#include "zan/filters/firfilter.h"
#include "zan/filters/iirfilter.h"
#include "zan/preset/deviceconfigrepo.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/floatvector.h"
#include "zan/preset/presetfilters.h"
#include "zan/preset/tibaddr.h"
#include "zan/preset/treefunctions.h"
#include "zan/preset/treeitemdescription.h"
#include "zan/preset/treetags.h"
#include "zan/response/samplingmetadata.h"

#include <cmath>
#include <iterator>

using namespace Zan::Tags;

namespace Qel {
namespace Kep {

namespace {

constexpr std::size_t PassThroughFirTaps = 1024;

// The hardware inputs a device gets by default, in slot order: Dante, AES/EBU, analog.
constexpr int DefaultHardwareInputTypes[] = {2, 1, 0};

bool allowsChildren(const Zan::TreeItemDescription *description, const QString &tag)
{
    // A connection without a child type means that this kind of item cannot hold the tag; callers
    // use this to skip parts a device type lacks.
    return description->connectionTo(tag).child != nullptr;
}

void checkCount(const Zan::TreeItem *item, const QString &tag, int count)
{
    const Zan::TreeItemConnection connection = item->description()->connectionTo(tag);
    // Both limits are inclusive: with 0 to 16 allowed, 16 passes and 17 throws.
    if (count < connection.minElements || count > connection.maxElements)
        throw Zan::IllegalChildArraySizeError(count, item->xmlTag(), tag, connection.minElements,
                                              connection.maxElements);
}

// The unit impulse as setItemCoeffsFromFirFilter stores a bypass filter's taps (last tap first), without
// building the filter: its spectrum, an FFT a preset write would pay for, is not stored.
void writePassThroughFir(Zan::TreeItem *firItem)
{
    FloatVector stored(static_cast<int>(PassThroughFirTaps), 0.0f);
    // The last tap comes first in storage, so the impulse's leading 1 lands at index 1023 and the
    // other taps stay 0.
    stored.back() = 1.0f;
    firItem->setData(Zan::variantFromFloatVector(stored));
}

// The findings that keep the outputs from carrying the stack as it is; each is logged.
bool needsFirForm(const ChannelFilterStack &stack)
{
    bool needed = false;
    if (!stack.firFilter()) {
        qCCritical(lcSpeakers) << "output CFS doesn't have FIR defined";
        needed = true;
    }
    // The output writer leaves this gain out. A deviation of up to 0.05 dB either way is accepted
    // as zero; 0.1 dB or -0.1 dB is not.
    if (std::abs(stack.gain_dB()) > 0.05) {
        qCCritical(lcSpeakers).nospace() << "output CFS has a non-zero gain (" << stack.gain_dB()
                                         << " dB) defined (not supported)";
        needed = true;
    }
    if (stack.isInverted()) {
        qCCritical(lcSpeakers) << "output CFS is phase inverted (not supported)";
        needed = true;
    }
    const double delaySamples = stack.delay() * stack.samplingMetaData().sampleRate();
    // The output stores whole samples. A product of 96.004 passes as 96, while 96.3 would lose 0.3
    // samples to rounding and so asks for the FIR form.
    if (std::abs(delaySamples - std::round(delaySamples)) > 0.01) {
        qCWarning(lcSpeakers) << "output CFS has subsample delay:" << delaySamples;
        needed = true;
    }
    return needed;
}

// The band's EQs into the first "eq" children of a limiter band, the others switched off.
void writeBandEqs(const QVector<std::shared_ptr<Zan::BiquadFilter>> &eqs, Zan::TreeItem *bandItem)
{
    Zan::setNActiveChildItems(bandItem, EqTag, eqs.size());
    for (int j = 0; j < eqs.size(); ++j)
        Zan::writeBiquadFilterToItem(*eqs.at(j), bandItem->child(EqTag, j));
}

} // namespace

void syncChannelFilterStackToVykOutputItem(const ChannelFilterStack *stack, Zan::TreeItem *outputItem)
{
    Q_ASSERT(stack && outputItem);
    const Zan::TreeItemDescription *output = outputItem->description();
    const std::vector<const Zan::IirFilter *> iirs = stack->iirFilters();
    const std::vector<const Zan::BiquadFilter *> eqs = stack->eqs();
    const bool filterChildren = allowsChildren(output, FilterTag);

    // Every count is checked before the first change, so a stack that does not fit leaves the output
    // as it was and the caller can report the definition as incompatible.
    int nEqBands = static_cast<int>(eqs.size());
    // nEqBands starts with the EQs. Where the output has no "filter" children, every IIR section
    // needs a band of its own too: 2 EQs and an IIR of 3 sections make 5 bands.
    if (filterChildren) {
        checkCount(outputItem, FilterTag, static_cast<int>(iirs.size()));
    } else {
        for (const Zan::IirFilter *iir : iirs)
            nEqBands += static_cast<int>(iir->sections().size());
    }
    const Zan::TreeItemConnection eqConnection = output->connectionTo(EqTag);
    // Only the upper limit matters at this point, because missing bands are added further down;
    // checkCount() alone would also reject a stack with too few.
    if (nEqBands > eqConnection.maxElements)
        checkCount(outputItem, EqTag, nEqBands);
    Zan::TreeItem *firItem = outputItem->child(FirTag, 0);

    Zan::setItemCoeffsFromFirFilter(stack->firFilter().get(), firItem);

    // Old bands are removed rather than reused, so no value of the previous filter survives in a
    // band that the section loop sets only in part.
    outputItem->removeAllChildrenWithTag(EqTag);
    if (filterChildren) {
        outputItem->resizeChildArray(FilterTag, static_cast<int>(iirs.size()));
        for (std::size_t k = 0; k < iirs.size(); ++k)
            Zan::writeIirFilterToItem(*iirs[k], outputItem->child(FilterTag, static_cast<int>(k)));
    } else {
        for (const Zan::IirFilter *iir : iirs) {
            for (const Zan::BiquadFilter &section : iir->sections()) {
                // IIR sections come before the EQs in the band list, and each is switched on
                // explicitly rather than relying on a new band's default.
                Zan::TreeItem *band = outputItem->createChildInternal(eqConnection.child);
                band->setChildData(ActiveTag, true);
                band->setChildData(EqTypeTag, static_cast<int>(section.type()));
                band->setChildData(FrequencyTag, section.freq());
                band->setChildData(QualityTag, section.q());
            }
        }
    }
    for (const Zan::BiquadFilter *eq : eqs)
        Zan::writeBiquadFilterToItem(*eq, outputItem->createChildInternal(eqConnection.child));
    // Pads the list to the description's minimum with bands left as created: 4 written bands and a
    // minimum of 10 add 6.
    for (int n = outputItem->childCountByXmlTag(EqTag); n < eqConnection.minElements; ++n)
        outputItem->createChildInternal(eqConnection.child);
    // Announced after removal, refill and padding, when the band list has its final length.
    outputItem->notifyStructureChange(outputItem, Zan::ChangeType::Other, EqTag, -1);

    // std::lround rounds halves away from zero.
    const double delaySamples = stack->delay() * stack->samplingMetaData().sampleRate();
    // A delay in seconds times the sample rate gives samples: 0.002 s at 48000 Hz is 96.
    outputItem->setChildData(DelayTag, static_cast<int>(std::lround(delaySamples)));
    // This is the stack's amplifier gain, not its gain_dB(), which needsFirForm() tests.
    outputItem->setChildData(ExtGainTag, stack->ampGain_dB());
    outputItem->setChildData(MaxVTag, stack->dacOut_V());
}

void syncLimiterToVykOutputItem(const SpeakerComponentDescription::Limiter *limiter, Zan::TreeItem *outputItem)
{
    Q_ASSERT(limiter && outputItem);
    outputItem->setChildData(ImpedanceTag, limiter->speakerImpedance);
    outputItem->setChildData(MaxWTag, limiter->ampMaxPower);

    // Extra bands only cause a warning, unlike surplus filters, which throw: the loops below run
    // over the output's own limiter items, so bands beyond those are not reached.
    const int maxPeak = outputItem->description()->connectionTo(BandPeakLimiterTag).maxElements;
    if (limiter->bands.size() > maxPeak)
        qCWarning(lcSpeakers) << "DSD defines too many peak limiters:" << limiter->bands.size() << "defined" << maxPeak
                              << "allowed";
    const int maxRms = outputItem->description()->connectionTo(BandRmsLimiterTag).maxElements;
    if (limiter->rmsBands.size() > maxRms)
        qCWarning(lcSpeakers) << "DSD defines too many RMS limiters:" << limiter->rmsBands.size() << "defined" << maxRms
                              << "allowed";

    const QList<Zan::TreeItem *> peakItems = outputItem->childrenByXmlTag(BandPeakLimiterTag);
    // With 3 peak items and 2 bands, items 0 and 1 are filled and item 2 is switched off; only its
    // active flag is written, so its EQs and threshold stay as they were.
    for (int k = 0; k < peakItems.size(); ++k) {
        if (k < limiter->bands.size()) {
            const SpeakerLimiter::Band &band = limiter->bands.at(k);
            writeBandEqs(band.eqs, peakItems[k]);
            peakItems[k]->setChildData(ActiveTag, true);
            peakItems[k]->setChildData(PowerThresholdTag, band.powerThreshold);
        } else {
            peakItems[k]->setChildData(ActiveTag, false);
        }
    }
    const QList<Zan::TreeItem *> rmsItems = outputItem->childrenByXmlTag(BandRmsLimiterTag);
    for (int k = 0; k < rmsItems.size(); ++k) {
        if (k < limiter->rmsBands.size()) {
            const SpeakerLimiter::RmsBand &band = limiter->rmsBands.at(k);
            writeBandEqs(band.eqs, rmsItems[k]);
            rmsItems[k]->setChildData(ActiveTag, true);
            rmsItems[k]->setChildData(PowerThresholdTag, band.powerThreshold);
            rmsItems[k]->setChildData(ReleaseRateTag, band.releaseRate);
            rmsItems[k]->setChildData(TimeConstantTag, band.timeConstant);
        } else {
            rmsItems[k]->setChildData(ActiveTag, false);
        }
    }
}

void writeDefaultInputParametersToPreset(Zan::DPreset *preset)
{
    Q_ASSERT(preset);
    const Zan::TreeItemDescription *device = preset->itemDescriptionByTag(DeviceTag);
    const Zan::TIAddr deviceAddress{DeviceTag};
    // A device type without hardware-input items skips this block; the input FIR at the end is
    // written regardless.
    if (allowsChildren(device, XHardwareInputTag)) {
        const int count = static_cast<int>(std::size(DefaultHardwareInputTypes));
        preset->setNChildren(deviceAddress, XHardwareInputTag, count);
        for (int i = 0; i < count; ++i) {
            const Zan::TIAddr input = deviceAddress.child(XHardwareInputTag, i);
            preset->writeValue(input.child(ActiveTag), true, false);
            preset->writeValue(input.child(VykInputTypeTag), DefaultHardwareInputTypes[i], false);
        }
    }
    // The count comes from the description, so it follows the device type.
    if (allowsChildren(device, HardwareOutputTag))
        preset->setNChildren(deviceAddress, HardwareOutputTag, device->connectionTo(HardwareOutputTag).maxElements);
    writePassThroughFir(preset->itemForAddress(deviceAddress.child(InputTag).child(FirTag)));
}

void resetFirFilter(Zan::DPreset *preset, const Zan::TIAddr &firAddress)
{
    Q_ASSERT(preset);
    writePassThroughFir(preset->itemForAddress(firAddress));
}

void saveBeamFiltersToPreset(const BeamsteeringArray *array, Zan::DPreset *preset)
{
    Q_ASSERT(array && preset);
    const ConstStackVector stacks = array->currentFilters();
    qCDebug(lcSpeakers) << "Transferring" << stacks.size() << "FIRs...";
    // Stack i belongs to output i. The outputs are not created here, so the preset must already
    // have at least as many as there are stacks.
    for (std::size_t i = 0; i < stacks.size(); ++i) {
        Zan::TreeItem *output = preset->itemForAddress(Zan::outputItemAddress(static_cast<int>(i)));
        // firize() takes a list, so the one stack is wrapped and the first result used. The raw
        // pointer is consumed within the same statement, so a temporary result still lives during
        // the write.
        if (needsFirForm(*stacks[i]))
            syncChannelFilterStackToVykOutputItem(firize({stacks[i]}).front().get(), output);
        else
            syncChannelFilterStackToVykOutputItem(stacks[i].get(), output);
    }
}

void testBuildDummyPresetForDsp(const SpeakerComponentDescription::Dsp &dsp, const Zan::DeviceConfigRepo *repo,
                                const SpeakerLibrary *library, const DsdId::IdType<DsdId::FiltersetPhantom> &filtersetId,
                                Zan::PresetTypeId presetType)
{
    Q_ASSERT(repo && library);
    // The unique_ptr frees the trial preset on return and also when a step below throws.
    const std::unique_ptr<Zan::DPreset> preset(repo->createEmptyPreset(presetType));
    writeDefaultInputParametersToPreset(preset.get());
    const QVector<DsdId::Filter> filterIds = dsp.filterIds();
    const Zan::TIAddr device{DeviceTag};
    // The system-design presets of some families carry no filterset id; the filters are resolved
    // through the filterset all the same, so its absence must not fail the trial build.
    const Zan::TIAddr filtersetAddress = device.child(FiltersetIdTag);
    if (!filtersetId.isEmpty() && preset->hasAddress(filtersetAddress))
        preset->writeValue(filtersetAddress, filtersetId.toString(), false);
    // Sized before the items are fetched, so that outputs.at(i) has an entry for every filter id.
    preset->setNChildren(device, OutputTag, filterIds.size());
    const QList<Zan::TreeItem *> outputs = preset->itemsForAddress(Zan::everyOutput());
    for (int i = 0; i < filterIds.size(); ++i) {
        const std::shared_ptr<const ChannelFilterStack> stack = library->dspFilter(dsp.dsdId, filterIds.at(i), filtersetId);
        // The writer only asserts on a null stack, and Q_ASSERT does nothing in an ordinary
        // release build, so an unresolved filter has to become an error here.
        if (!stack)
            throw Zan::ConfigurationError(QStringLiteral("filter"),
                                          QStringLiteral("Referenced filter %1 is undefined in %2 for filterset %3")
                                              .arg(filterIds.at(i), dsp.dsdId.toString(), filtersetId.toString()));
        syncChannelFilterStackToVykOutputItem(stack.get(), outputs.at(i));
        // Filter ids and channels are parallel lists: filter i and the limiter of channel i go to
        // output i.
        const SpeakerComponentDescription::Limiter *limiter = dsp.channels.at(i).limiter.get();
        if (!limiter)
            throw Zan::ConfigurationError(QStringLiteral("limiter"),
                                          QStringLiteral("DSP channel %1 of %2 has no limiter").arg(i).arg(dsp.dsdId.toString()));
        syncLimiterToVykOutputItem(limiter, outputs.at(i));
    }
}

} // namespace Kep
} // namespace Qel
