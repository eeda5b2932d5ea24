/*
 * Translates the channel items of a preset tree into filter stacks and limiter records that the
 * acoustic model can evaluate. Filters, delay, gain and polarity of one item come from a shared
 * builder; the two public routes then lay the level-dependent parts on top. One route takes the
 * gain structure, input gain, mute and solo from the same preset. The other starts from a copy of
 * a finished channel stack and takes gain structure and mute from a second, global preset.
 * Limiters are read separately and do not touch the stacks.
 */
#include "qel/simulation/channelfilterbuilders.h"

#include "qel/beam/channelfilterstack.h"
#include "qel/logging.h"
#include "qel/preset/devamplifier.h"
#include "qel/preset/inputtypes.h"
#include "qel/preset/logicalchannels.h"
#include "qel/scenario/portids.h"

#include "zan/acoustics/bandlimiter.h"
#include "zan/binary/mappertreehelpers.h"
#include "zan/common/decibel.h"
#include "zan/filters/biquadfilter.h"
#include "zan/filters/iirfilter.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/presetfilters.h"
#include "zan/preset/tiaddr.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treetags.h"
#include "zan/response/gaindelayphasefilter.h"
#include "zan/response/samplingmetadata.h"

#include <algorithm>
#include <cmath>

namespace Qel {

namespace {

// The converter level digital inputs are taken at: 0 dBFS of a digital input counts as this many dBu.
constexpr double DigitalAdcIn_dBu = 2.218487487657987;
// The 192 kHz delay child counts in these units whatever the preset's own rate is, so 192 units
// are 1 ms.
constexpr double DelayUnitsPerSecond = 192000.0;
// A missing "maxw" does not limit the power.
constexpr double UnlimitedPowerW = 1e9;

// One search of the children each: a read back looks up some twenty children per channel.
bool childIsTrue(const Zan::TreeItem *item, const QString &tag)
{
    const Zan::TreeItem *child = item->childOrNull(tag, 0);
    // A missing child counts as false, so optional switches such as bypass, mute and polarity may
    // be left out of the tree.
    return child && child->data().toBool();
}

// The fallback stands in only for a missing child: a stored 0 stays 0 and is not replaced.
double childDoubleOr(const Zan::TreeItem *item, const QString &tag, double fallback)
{
    const Zan::TreeItem *child = item->childOrNull(tag, 0);
    return child ? child->data().toDouble() : fallback;
}

// Children of tag whose "active" child is true; a missing "active" throws.
QList<Zan::TreeItem *> activeChildren(const Zan::TreeItem *item, const QString &tag)
{
    QList<Zan::TreeItem *> result;
    for (Zan::TreeItem *child : item->childrenByXmlTag(tag)) {
        if (child->childData(Zan::ActiveTag, 0).toBool())
            result.append(child);
    }
    return result;
}

bool isDigital(Zan::Inputtype type)
{
    return Kep::inputClassForHwi(type) == Kep::InputClass::Digital;
}

// The "device" child holding the device's input gain for an effective input type; empty for the
// types no gain applies to.
QString inputGainTag(Zan::Inputtype type)
{
    using namespace Zan;
    // A sum input shares the tag of its single inputs, so the gain is applied once to the sum.
    switch (type) {
    case InputAnalog1: case InputAnalog2: case InputAnalogSum: case InputAnalogDrc:
    case InputAnalog3: case InputAnalog4: case InputAnalogSum34:
        return AnalogGainTag;
    case InputAes1: case InputAes2: case InputAesSum: case InputAes3: case InputAes4: case InputAesSum34:
        return AesGainTag;
    case InputUltimo1: case InputUltimo2: case InputUltimo3: case InputUltimo4: case InputUltimoSum12:
    case InputUltimoSum34:
        return UltimoGainTag;
    default:
        return QString();
    }
}

// All three gains must be there, or the caller adds none. This check also accepts a null device,
// and it has to run before addInputGain, which dereferences the device and reads the chosen gain
// without a fallback.
bool hasAllInputGains(const Zan::TreeItem *device)
{
    return device && device->hasChild(Zan::AnalogGainTag) && device->hasChild(Zan::AesGainTag)
           && device->hasChild(Zan::UltimoGainTag);
}

// The device's gain for the input's kind, as a further stage (not the channel gain).
void addInputGain(ChannelFilterStack &stack, const Zan::TreeItem *item, const Zan::TreeItem *device,
                  Zan::UserInputType userInput)
{
    const Zan::Inputtype presetType = Zan::inputtypeOfItem(item, 0);
    // The tag follows the type after userInput has been applied, so a user-selected input gets the
    // gain of the kind it resolves to.
    const QString tag = inputGainTag(effectiveItype(presetType, userInput));
    if (tag.isEmpty()) {
        qCDebug(lcSimulation) << "Skipping" << presetType << "(" << int(userInput) << "): No gain tag";
        return;
    }
    const double gain = Zan::gainFactorFor_dB(device->childData(tag, 0).toDouble());
    stack.addFilter(std::make_shared<Zan::GainDelayPhaseFilter>(Zan::StandardGrid, 0.0, gain, 0.0));
}

// An input muted by a solo elsewhere: some input of the device has solo on and this one has not.
bool isSoloMuted(const Zan::TreeItem *item, const Zan::TreeItem *device)
{
    // An input with its own solo on is never muted by this rule. The item's solo child is read
    // without a fallback, so the caller checks that it exists first.
    if (item->childData(Zan::SoloTag, 0).toBool() || !device)
        return false;
    const QList<Zan::TreeItem *> inputs = device->childrenByXmlTag(Zan::InputTag);
    // With solo on at input 1 only, inputs 2 and 3 are muted and input 1 plays; with no solo on
    // anywhere, nothing is muted. Inputs lacking a solo child count as off.
    return std::any_of(inputs.begin(), inputs.end(),
                       [](const Zan::TreeItem *input) { return childIsTrue(input, Zan::SoloTag); });
}

void setGainStructure(ChannelFilterStack &stack, double dacOut_dBu, double adcIn_dBu, double ampGain_dB)
{
    // Each setter keeps the channel gain; the order is the device's.
    stack.setDacOut(dacOut_dBu);
    stack.setAdcIn(adcIn_dBu);
    stack.setAmpGain(ampGain_dB);
}

} // namespace

std::unique_ptr<ChannelFilterStack> buildChannelFilterStack(const Zan::TreeItem *item, bool withFilters,
                                                            double sampleRateHz)
{
    Q_ASSERT(item);
    // The stack and its gain stage live on the standard grid whatever the preset's rate; only the
    // filters are designed at the preset's rate.
    auto stack = std::make_unique<ChannelFilterStack>(Zan::StandardGrid);
    if (withFilters) {
        // The bypass drops the EQs only; crossover filters and the FIR below still apply.
        if (!childIsTrue(item, Zan::BypassEqTag)) {
            for (const Zan::TreeItem *eq : activeChildren(item, Zan::EqTag))
                stack->addEq(Zan::buildFilterFromEqItem(eq, sampleRateHz));
        }
        for (const Zan::TreeItem *filter : activeChildren(item, Zan::FilterTag))
            stack->addIirFilter(Zan::buildFilterFromFilterItem(filter, sampleRateHz));
        if (const Zan::TreeItem *fir = item->childOrNull(Zan::FirTag, 0)) {
            // Input FIRs carry no reference delay; output FIRs are centred on half their taps.
            const auto phase = item->xmlTag() == Zan::InputTag ? Zan::FirFilter::MinimumPhase : Zan::FirFilter::LinearPhase;
            stack->setFirFilter(Zan::buildFirFilterFromCoeffsItem(
                fir, Zan::SamplingMetaData(sampleRateHz, Zan::StandardGridBins), phase));
        }
    }
    if (!childIsTrue(item, Zan::BypassDelayTag)) {
        const double samples = childDoubleOr(item, Zan::DelayTag, 0.0);
        const double units192 = childDoubleOr(item, Zan::Delay192Tag, 0.0);
        // A non-zero 192 kHz value wins over the plain sample count and is rounded down to whole
        // samples of the preset's rate. At 48000 Hz, 1001 units give 250.25, so 250 samples, which
        // the next line turns into about 5.208 ms.
        const double delaySamples = units192 != 0.0 ? std::floor(units192 * sampleRateHz / DelayUnitsPerSecond) : samples;
        stack->setDelay(delaySamples / sampleRateHz);
    }
    // A missing gain counts as 0 dB, which leaves the fresh stack's gain as it is.
    const double gain_dB = childDoubleOr(item, Zan::GainTag, 0.0);
    if (gain_dB != 0.0)
        stack->setGainInternal(gain_dB);
    if (childIsTrue(item, Zan::PhaseInversionTag))
        stack->setInverted(true);
    return stack;
}

std::unique_ptr<ChannelFilterStack> buildFilterFromChannelItem(const Zan::DPreset *preset, const Zan::TIAddr &channel,
                                                               bool withFilters, Zan::UserInputType userInput)
{
    const Zan::TreeItem *item = preset->itemForAddress(channel);
    auto stack = buildChannelFilterStack(item, withFilters, Zan::readSamplerate(preset));

    if (item->hasChild(Zan::MaxVTag)) {
        // The preset's level holds unless the item names an input type that resolves to a digital
        // one; an item without an input type keeps it.
        double adcIn_dBu = Dev::readAdcIn_dBu(preset);
        if (item->hasChild(Zan::InputTypeTag) && isDigital(effectiveItype(Zan::inputtypeOfItem(item, 0), userInput)))
            adcIn_dBu = DigitalAdcIn_dBu;
        setGainStructure(*stack, Dev::readDacOut_dBu(preset, channel), adcIn_dBu,
                         item->childData(Zan::ExtGainTag, 0).toDouble());
    }

    const bool isInput = item->xmlTag() == Zan::InputTag;
    // This may be null; both the input gain check and the solo rule accept that and then do
    // nothing.
    const Zan::TreeItem *device = preset->rootItem()->childOrNull(Zan::DeviceTag, 0);
    if (isInput && item->hasChild(Zan::InputTypeTag) && hasAllInputGains(device))
        addInputGain(*stack, item, device, userInput);

    bool muted = childIsTrue(item, Zan::MuteTag);
    // Solo can only add a mute: a soloed input whose own mute is on stays muted.
    if (isInput && item->hasChild(Zan::SoloTag))
        muted = muted || isSoloMuted(item, device);
    if (muted)
        stack->mute();
    return stack;
}

std::unique_ptr<ChannelFilterStack> buildFilterFromOutItemAmp2(const Zan::DPreset *channelPreset,
                                                               const Zan::TIAddr &channel,
                                                               const Zan::DPreset *globalPreset,
                                                               const Zan::TIAddr &output)
{
    // Builds the channel's filters anew on each call; for several outputs on one channel, the
    // overload below avoids repeating that.
    return buildFilterFromOutItemAmp2(
        *buildChannelFilterStack(channelPreset->itemForAddress(channel), true, Zan::readSamplerate(channelPreset)),
        globalPreset, output);
}

std::unique_ptr<ChannelFilterStack> buildFilterFromOutItemAmp2(const ChannelFilterStack &channelStack,
                                                               const Zan::DPreset *globalPreset,
                                                               const Zan::TIAddr &output)
{
    // Works on a copy, so one output's gain structure and mute do not reach the other outputs
    // built from the same channel stack.
    auto stack = std::make_unique<ChannelFilterStack>(channelStack);
    const Zan::TreeItem *outItem = globalPreset->itemForAddress(output);

    // The input the output refers to decides the converter level. Its type is used as stored, with
    // no user input type to resolve it.
    const Zan::TreeItem *input = globalPreset->itemForAddress(Amp2::readInRef(globalPreset, output));
    const double adcIn_dBu = isDigital(Zan::inputtypeOfItem(input, 0))
                                 ? DigitalAdcIn_dBu
                                 : globalPreset->readValue(Zan::TIAddr{Zan::ContextTag, Zan::AdcInDbuTag}).toDouble();
    const Zan::TIAddr amplifier = Amp2::readAmpCtxRef(globalPreset, output);
    setGainStructure(*stack, globalPreset->readValue(amplifier.child(Zan::DacOutDbuTag)).toDouble(), adcIn_dBu,
                     globalPreset->readValue(amplifier.child(Zan::ExtGainTag)).toDouble());

    // Only the output's mute counts here: the shared builder does not read the channel item's mute
    // or solo.
    if (childIsTrue(outItem, Zan::MuteTag))
        stack->mute();
    return stack;
}

std::vector<Zan::BandLimiter> buildLimitersFromChannelItem(const Zan::DPreset *preset, const Zan::TIAddr &channel)
{
    const Zan::TreeItem *item = preset->itemForAddress(channel);
    const double impedanceOhm = item->childData(Zan::ImpedanceTag, 0).toDouble();
    const double maxPowerW = childDoubleOr(item, Zan::MaxWTag, UnlimitedPowerW);
    const double sampleRateHz = Zan::readSamplerate(preset);

    std::vector<Zan::BandLimiter> limiters;
    for (const Zan::TreeItem *limiter : item->childrenByXmlTag(Zan::BandPeakLimiterTag)) {
        // The lower of this and the channel's maximum power sets the limit. With 100 W here, a
        // maximum of 80 W and 8 ohms, limitV2 becomes 80 * 2 * 8 = 1280, a peak of about 35.8 V.
        const double thresholdW = limiter->childData(Zan::PowerThresholdTag, 0).toDouble();
        auto band = std::make_shared<Zan::SerialFilter>(Zan::StandardGrid);
        for (const Zan::TreeItem *eq : activeChildren(limiter, Zan::EqTag))
            band->addFilter(Zan::buildFilterFromItem(eq, sampleRateHz));
        Zan::BandLimiter record;
        // An inactive limiter still gets its record, so the records match the children one for
        // one.
        record.active = limiter->childData(Zan::ActiveTag, 0).toBool();
        // The squared peak voltage of a sine at the limit's power on the output's load.
        record.limitV2 = std::min(maxPowerW, thresholdW) * 2.0 * impedanceOhm;
        record.bandFilter = std::move(band);
        limiters.push_back(std::move(record));
    }
    return limiters;
}

} // namespace Qel
