/*
 * Keeps a developer preset consistent when a single value is written. writeValue first lets
 * checkWrite refuse the write, then adapts dependent parts of the preset, spreads the value to
 * whatever a set lock ties to it, stores it, and finally applies the follow-up rules. This order
 * matters: the adaptations still read the old value from the preset, while the follow-up rules
 * read the new one. The lock flags stored in the preset decide how far a write spreads, and the
 * functions named below link level write without consulting them. Resizing the outputs takes a
 * separate path that also rebuilds the crossover locks.
 */
#include "qel/preset/developerpresetdescription.h"

#include "qel/preset/devamplifier.h"
#include "qel/preset/devinputtypes.h"
#include "qel/preset/firtiming.h"
#include "qel/preset/xoverlocks.h"
#include "zan/common/exception.h"
#include "zan/common/logging.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/routingmatrix.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treeitemaddresshelper.h"
#include "zan/preset/treeitemdescription.h"
#include "zan/preset/treetags.h"
#include "zan/preset/treeaddresses.h"

#include <QDebug>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace Qel {

namespace {

namespace Helper = Zan::TreeItemAddressHelper;
using namespace Zan::Tags;
using Zan::TIAddr;
using Zan::TIBAddr;

const TIAddr DeviceAddress{DeviceTag};
const TIAddr AutoPreDelayAddress{DeviceTag, AutoPreDelayTag};

// Two flags belong to the device as a whole and three to each crossover lock entry. The wildcard
// leaves the number of entries open, so compileAddrs finds the flags anew after the entries are
// rebuilt.
TIBAddr buildLocks()
{
    TIBAddr locks;
    locks << TIAddr{DeviceTag, DelayLockedTag}
          << TIAddr{DeviceTag, SplLockedTag}
          << TIBAddr{DeviceTag, XoverLockTag, TIBAddr::Wildcard{}, FrequencyLockedTag}
          << TIBAddr{DeviceTag, XoverLockTag, TIBAddr::Wildcard{}, OrderLockedTag}
          << TIBAddr{DeviceTag, XoverLockTag, TIBAddr::Wildcard{}, CharacteristicLockedTag};
    return locks;
}

// The tag one step above the last. For an address of DeviceTag, OutputTag, CrossoverFirTag,
// ActiveTag this is CrossoverFirTag, which tells that active flag from those of filters or
// limiters. A single step has no parent and gives an empty string.
QString parentTag(const TIAddr &address)
{
    return address.level() >= 2 ? address.at(address.level() - 2).first : QString();
}

// The index of the address's output step, -1 without one.
int outputIndex(const TIAddr &address)
{
    const int level = address.positionOf(OutputTag);
    return level < 0 ? -1 : address.at(level).second;
}

bool isOneOf(const QString &tag, std::initializer_list<const char *> tags)
{
    return std::any_of(tags.begin(), tags.end(), [&tag](const char *t) { return tag == QLatin1String(t); });
}

// Taps and delays are always even; computed wide, so that the largest int does not wrap.
QVariant evenAdjusted(const QString &tag, const QVariant &value)
{
    if (tag != TapsTag && tag != DelayTag)
        return value;
    // A value that is no integer passes through unchanged and is left to the legality check. 4097
    // becomes 4098, while 4096 stays.
    bool ok = false;
    const qlonglong n = value.toLongLong(&ok);
    if (!ok || n % 2 == 0)
        return value;
    const qlonglong even = n + 1;
    // No item takes a count beyond int: the invalid value fails every legality check.
    return even > std::numeric_limits<int>::max() ? QVariant() : QVariant(int(even));
}

// A preset without the item counts as having the automatic pre-delay off.
bool isAutoPreDelay(const Zan::DPreset *preset)
{
    return preset->hasAddress(AutoPreDelayAddress) && preset->readValue(AutoPreDelayAddress).toBool();
}

// The order is relied on: adaptToLimiterType takes index 0 as the peak limiter and index 1 as the
// RMS limiter.
const QStringList BandLimiterTags = {BandPeakLimiterTag, BandRmsLimiterTag};

// The union of the single input types the outputs need, ascending, with the written output's
// type replaced.
QVector<Zan::Inputtype> requiredInputTypes(const Zan::DPreset *preset, const TIAddr &written, int type,
                                           QList<Zan::Inputtype> *outputTypes)
{
    QSet<Zan::Inputtype> required;
    const TIBAddr outputs = Zan::everyOutput({InputTypeTag});
    for (const TIAddr &address : preset->compileAddrs(outputs)) {
        // The write has not happened yet, so the new type stands in for the stored one. This lets
        // checkWrite judge the result before anything changes. The optional outputTypes list gets
        // one entry per output, duplicates included, unlike the set.
        const auto t = Zan::Inputtype(address == written ? type : preset->readValue(address).toInt());
        required.unite(Dev::inputItypesRequiredByOutputItype(t));
        if (outputTypes)
            outputTypes->append(t);
    }
    // A set has no defined order; sorting makes the result comparable with the device's list of
    // inputs and fixes the order of rebuilt ones.
    QVector<Zan::Inputtype> sorted(required.cbegin(), required.cend());
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

} // namespace

const TIBAddr DeveloperPresetDescription::Locks = buildLocks();
const TIBAddr DeveloperPresetDescription::SoftRangedItems =
    Zan::everyOutput({CrossoverFirTag, TargetDelayTag});

DeveloperPresetDescription::DeveloperPresetDescription(const Zan::ModelConfigRepo *modelConfigRepo)
    : Zan::PresetDescription(modelConfigRepo)
{
}

DeveloperPresetDescription::~DeveloperPresetDescription() = default;

bool DeveloperPresetDescription::writeValue(Zan::DPreset *preset, const TIAddr &address,
                                            const QVariant &value) const
{
    Q_ASSERT(!address.isEmpty());
    // Throws before the preset is touched, so a refused write leaves no half-done adaptation
    // behind.
    checkWrite(preset, address, value);
    const QString tag = address.last().first;
    bool changed = false;

    // Adaptations before the write.
    if (tag == LimiterTypeTag) {
        // Passes the parent address, since the limiters to adapt are siblings of the limiter type
        // under the same output.
        adaptToLimiterType(preset, address.parent(), value.toInt());
    } else if (tag == XoverTypeTag) {
        adaptPresetToXoverType(preset, Jov::XoverType(value.toInt()));
    } else if (tag == InputTypeTag && address.contains(OutputTag)) {
        // Only an output's input type changes which inputs the device needs; the input type of an
        // input itself skips this.
        adaptToOutputInputType(preset, address, value.toInt());
    } else if (tag == SampleRateTag) {
        // Must come before the write, because the old rate is read from the preset to form the
        // ratio.
        rescaleDelays(preset, value.toDouble());
    } else if (tag == FirLatencyTag) {
        // The latency is shared by the outputs, so writing it at one of them writes it at each.
        // The result is kept, since the later write of the same value may find nothing left to
        // change.
        changed = preset->writeValuesRaw(Zan::everyOutput({FirLatencyTag}), value);
    }

    // The write, spread to every value a set lock ties to it.
    for (const TIAddr &lockFlag : preset->compileAddrs(Locks)) {
        // The written address can be a lock flag being set or a value tied by a lock; syncIfNeeded
        // tells the two apart and returns false for a lock that is not concerned.
        const bool synced = syncIfNeeded(preset, address, lockFlag, value);
        // A spread value reaches outputs other than the written one, so invalidating the FIR of
        // the written output would not be enough.
        if (synced)
            invalidateGeneratedFirs(preset);
        changed = synced || changed;
    }
    // The call stands left of the ||, so the value is written even when a lock already changed
    // something.
    changed = writeValueBelowLinkLevel(preset, address, value) || changed;

    applyFollowUpRules(preset, address, value, changed);
    return changed;
}

void DeveloperPresetDescription::checkWrite(const Zan::DPreset *preset, const TIAddr &address,
                                            const QVariant &value) const
{
    const QString tag = address.last().first;
    const Zan::TreeItem *item = preset->itemForAddress(address);
    // Tested in the form in which writeValueBelowLinkLevel stores it, so an odd count is judged by
    // its even successor.
    const QVariant written = evenAdjusted(tag, value);
    if (!item->description()->isLegalValue(written))
        throw Zan::IllegalItemData(item->description()->illegalValueText(written));
    // The item itself has no upper bound: the device and the FIR design set it. Both limits are
    // even, so an odd count that fits still fits once made even.
    if (tag == TapsTag) {
        // On a device limited to 2048 taps, 2047 becomes 2048 and is accepted, while 2049 becomes
        // 2050 and is refused. The message quotes the value as it was given.
        const qlonglong mostTaps = std::min<qlonglong>(Dev::nMaxFirTapsForPreset(preset), Dev::MaxDesignableFirTaps);
        if (written.toLongLong() > mostTaps)
            throw Zan::IllegalItemData(QStringLiteral("%1 can be at most %2 on this device; %3 is more.")
                                           .arg(item->description()->quotedName(), QString::number(mostTaps),
                                                value.toString()));
    }

    if (tag == LimiterTypeTag) {
        const Zan::TreeItem *output = item->parentItem();
        // Looks up the four band limiters that adaptToLimiterType dereferences, ahead of any
        // change to the preset.
        for (const QString &limiter : BandLimiterTags) {
            output->child(limiter, 0);
            output->child(limiter, 1);
        }
    } else if (tag == InputTypeTag && address.contains(OutputTag)) {
        // Counts the inputs the device would have after the write. Outputs that share an input
        // type need it once, so this number can be smaller than the number of outputs.
        const int n = requiredInputTypes(preset, address, value.toInt(), nullptr).size();
        const Zan::TreeItem *device = preset->itemForAddress(DeviceAddress);
        const Zan::TreeItemConnection inputs = device->description()->connectionTo(InputTag);
        if (n < inputs.minElements || n > inputs.maxElements)
            throw Zan::IllegalChildArraySizeError(n, device->xmlTag(), InputTag, inputs.minElements,
                                                  inputs.maxElements);
    }
}

void DeveloperPresetDescription::adaptToLimiterType(Zan::DPreset *preset, const TIAddr &output, int type) const
{
    Zan::TreeItem *o = preset->itemForAddress(output);
    // In both arrays index 0 is the lower or single band and index 1 the upper band. The pointers
    // stay usable throughout, since only the eqs below the limiters are resized.
    Zan::TreeItem *peak[2] = {o->child(BandLimiterTags.at(0), 0), o->child(BandLimiterTags.at(0), 1)};
    Zan::TreeItem *rms[2] = {o->child(BandLimiterTags.at(1), 0), o->child(BandLimiterTags.at(1), 1)};
    const TIAddr configurable = output.child(LimiterConfigurableTag);
    const TIAddr name{DeviceTag, NameTag};
    qCDebug(Zan::lcPreset) << "Adapting preset"
                           << (preset->hasAddress(name) ? preset->readValue(name).toString() : QString())
                           << output.toString() << "to limiter type" << type;

    switch (type) {
    case LimiterSimple:
        // One band covers the whole range: the first peak and RMS limiters run with their eqs
        // switched off, and the second pair is switched off. Unlike the other cases, this one
        // leaves the configurable flag as it is.
        for (Zan::TreeItem *limiter : {peak[0], rms[0]}) {
            limiter->setChildData(ActiveTag, true);
            for (Zan::TreeItem *eq : limiter->childrenByXmlTag(EqTag))
                eq->setChildData(ActiveTag, false);
        }
        peak[1]->setChildData(ActiveTag, false);
        rms[1]->setChildData(ActiveTag, false);
        break;
    case LimiterTwoBand: {
        // The lower band limits below the crossover, the upper band above it.
        const struct
        {
            Zan::TreeItem *limiter;
            int eqtype;
        } bands[] = {{peak[0], Zan::EqLowPass12}, {rms[0], Zan::EqLowPass12},
                     {peak[1], Zan::EqHighPass12}, {rms[1], Zan::EqHighPass12}};
        for (const auto &band : bands) {
            // Exactly one eq must exist before child 0 is fetched and turned into the band's
            // filter. Its type and active flag are set here; its other settings stay as they are.
            band.limiter->resizeChildArray(EqTag, 1);
            band.limiter->setChildData(ActiveTag, true);
            Zan::TreeItem *eq = band.limiter->child(EqTag, 0);
            eq->setChildData(ActiveTag, true);
            eq->setChildDataFromBinaryImported(EqTypeTag, band.eqtype);
        }
        Helper::tryWrite(preset, configurable, false);
        break;
    }
    // The limiters keep their present settings as the starting point for the custom ones.
    case LimiterCustom:
        Helper::tryWrite(preset, configurable, false);
        break;
    case LimiterOff:
        for (Zan::TreeItem *limiter : {peak[0], peak[1], rms[0], rms[1]})
            limiter->setChildData(ActiveTag, false);
        Helper::tryWrite(preset, configurable, false);
        break;
    default:
        break;
    }
}

void DeveloperPresetDescription::adaptToOutputInputType(Zan::DPreset *preset, const TIAddr &address,
                                                        int type) const
{
    QList<Zan::Inputtype> outputTypes;
    // Called before the write, so the pending type is passed in; the same call in checkWrite has
    // already shown that the number of inputs is allowed.
    const QVector<Zan::Inputtype> required = requiredInputTypes(preset, address, type, &outputTypes);

    // Each input keeps its own settings: an input of a type still needed stays (in type order), an
    // input no longer needed goes, and a newly needed type gets a fresh input.
    Zan::TreeItem *device = preset->itemForAddress(DeviceAddress);
    const QList<Zan::TreeItem *> current = device->childrenByXmlTag(InputTag);
    QVector<Zan::Inputtype> currentTypes;
    for (const Zan::TreeItem *input : current)
        currentTypes.append(Zan::Inputtype(input->childData(InputTypeTag, 0).toInt()));
    // Compares order as well as content, so inputs with the right types in the wrong order are
    // rearranged too. With current types A, C and required A, B, the input of A is kept, C is
    // dropped and B is created.
    if (currentTypes != required) {
        const Zan::TreeItemDescription *inputKind = device->description()->childDescriptionByXmlTag(InputTag);
        std::vector<std::unique_ptr<Zan::TreeItem>> fresh;
        QList<Zan::TreeItem *> inputs;
        QVector<bool> used(current.size(), false);
        for (const Zan::Inputtype t : required) {
            int found = -1;
            for (int i = 0; i < current.size() && found < 0; ++i) {
                // Takes the first unused match. The required types are distinct, so of two current
                // inputs with the same type the first is kept and the other goes.
                if (!used.at(i) && currentTypes.at(i) == t)
                    found = i;
            }
            if (found >= 0) {
                used[found] = true;
                inputs.append(current.at(found));
            } else {
                // fresh owns the new items while inputs merely points at old and new ones alike;
                // it has to live until the device has taken its copies.
                fresh.push_back(std::make_unique<Zan::TreeItem>(inputKind, true));
                fresh.back()->setChildDataFromBinaryImported(InputTypeTag, t);
                inputs.append(fresh.back().get());
            }
        }
        device->replaceItemsOfTagWithCopiesOf(InputTag, inputs);
        // The matrix has to follow a change in the number of inputs, so it is adapted after the
        // replacement and not before.
        if (hasRoutingMatrix())
            preset->routingMatrix()->adaptDimensionsToDeviceItem(device);
    }

    // Runs even when the inputs stayed the same, since another output type can still change the
    // crossover entries. It precedes the loop, which looks up the flags of the rebuilt entries.
    rebuildXoverLocks(preset, outputTypes);
    for (const TIAddr &lockFlag : preset->compileAddrs(Locks)) {
        Zan::TreeItem *flag = preset->itemForAddress(lockFlag);
        // A lock whose condition is no longer met is released, so that later writes are not spread
        // through it. setData changes the flag directly, without passing through writeValue and
        // its lock handling.
        if (flag->data().toBool() && !doesLockHold(preset, lockFlag))
            flag->setData(false);
    }
}

void DeveloperPresetDescription::rescaleDelays(Zan::DPreset *preset, double newRate) const
{
    const double oldRate = preset->readValue(TIAddr{DeviceTag, SampleRateTag}).toDouble();
    // Rates that differ by no more than one part in 10^12 count as equal, about 0.00000005 Hz at
    // 48000. Without this, rounding noise in the rate could make the floor below take a sample off
    // a delay.
    if (std::abs(newRate - oldRate) * 1e12 <= std::min(std::abs(newRate), std::abs(oldRate)))
        return;
    // Delays are stored in samples, so they scale with the rate to keep their duration. From 96000
    // to 48000 the ratio is 0.5, and 101 samples become 50.5, rounded down to 50.
    const double ratio = newRate / oldRate;
    QStringList scaled{PostFirDelayTag};
    // With the automatic pre-delay on, applyFollowUpRules recomputes the pre-FIR delays after the
    // new rate is stored, so scaling them here would be wasted.
    if (!isAutoPreDelay(preset))
        scaled << PreFirDelayTag;
    const int n = Helper::nOutputs(preset);
    for (int i = 0; i < n; ++i) {
        Zan::TreeItem *output = preset->itemForAddress(Zan::outputItemAddress(i));
        for (const QString &tag : scaled) {
            Zan::TreeItem *delay = output->child(tag, 0);
            // A delay the new rate cannot hold gets the longest it can.
            const double samples = std::floor(delay->data().toDouble() * ratio);
            delay->setData(int(std::clamp(samples, delay->description()->min(), delay->description()->max())));
        }
    }
    // The delays above were set directly on their items, bypassing the follow-up rule that
    // normally calls this after a delay is written.
    for (int i = 0; i < n; ++i)
        updateOutputDelay(preset, i);
}

void DeveloperPresetDescription::applyFollowUpRules(Zan::DPreset *preset, const TIAddr &address,
                                                    const QVariant &value, bool changed) const
{
    const QString tag = address.last().first;
    const QString parent = parentTag(address);
    const int output = outputIndex(address);
    const bool underFir = address.contains(CrossoverFirTag);

    // Generated FIRs whose parameters changed.
    if (changed) {
        // Parameters shared by the device invalidate the generated FIRs as a whole, those of one
        // output just the FIR of that output. Under the FIR, the algorithm id is left out of this.
        if (isOneOf(tag, {"measurement-mic-distance", "xover-type", "overlap-active", "overlap-ratio"}))
            invalidateGeneratedFirs(preset);
        else if (tag == ActiveTag && parent == CrossoverFirTag)
            invalidateFir(preset, output, true);
        else if (output >= 0
                 && ((underFir && tag != AlgorithmIdTag)
                     || isOneOf(tag, {"pre-fir-delay", "measurement-id", "extgain", "maxv"})))
            invalidateFir(preset, output, false);
    }

    // Pre-FIR delays that follow the target delays.
    if (isAutoPreDelay(preset)) {
        // By now the new value is stored, so switching the automatic pre-delay on fills in the
        // delays at once, while switching it off skips this block and leaves the last delays
        // standing. The tags listed here update each output, even when written at one.
        if (isOneOf(tag, {"measurement-mic-distance", "samplerate", "auto-pre-delay", "target-delay", "delay-locked",
                          "xover-type", "algorithm-id"})) {
            const int n = preset->nChildren(DeviceAddress, OutputTag);
            for (int i = 0; i < n; ++i)
                updateAutoPreFirDelay(preset, i);
        } else if (output >= 0
                   && (tag == MeasurementIdTag
                       || (underFir && isOneOf(tag, {"taps", "active"})))) {
            updateAutoPreFirDelay(preset, output);
        }
    }

    // Values tied to the written one.
    const auto write = [preset](const TIAddr &target, const QVariant &v) { preset->writeValue(target, v, false); };
    // A special filter's maximum order must not lie below its order. Order 5 with a maximum of 4
    // raises the maximum to 6, because order + (order & 1) rounds up to even. An order without a
    // special flag beside it is left alone.
    if (tag == OrderTag || (tag == IsSpecialTag && parent == FilterTag)) {
        const TIAddr f = address.parent();
        const TIAddr special = f.child(IsSpecialTag);
        if (preset->hasAddress(special) && preset->readValue(special).toBool()) {
            const int order = preset->readValue(f.child(OrderTag)).toInt();
            if (preset->readValue(f.child(MaxOrderTag)).toInt() < order)
                write(f.child(MaxOrderTag), order + (order & 1));
        }
    } else if (tag == MaxOrderTag) {
        // The opposite direction: the value just written wins. Lowering the maximum to 4 on a
        // special filter of order 6 brings the order down to 4.
        const TIAddr f = address.parent();
        const int maxOrder = value.toInt();
        if (preset->readValue(f.child(IsSpecialTag)).toBool()
            && maxOrder < preset->readValue(f.child(OrderTag)).toInt())
            write(f.child(OrderTag), maxOrder);
    } else if (tag == ActiveTag && parent == CrossoverFirTag) {
        // An output without an active FIR keeps no pre-FIR delay. This comes after the automatic
        // update above, so the zero is what remains.
        if (!value.toBool())
            write(TIAddr{DeviceTag, OutputTag, output, PreFirDelayTag}, 0);
    } else if (tag == IsSpecialTag && parent == OutputTag) {
        // An output that stops being special loses both configurable flags; becoming special does
        // not set them.
        if (!value.toBool()) {
            Helper::tryWrite(preset, address.parent().child(IirsConfigurableTag), false);
            Helper::tryWrite(preset, address.parent().child(LimiterConfigurableTag), false);
        }
    } else if (tag == IirsConfigurableTag) {
        // The special flags of the output's eqs and filters follow this flag in both directions,
        // on and off.
        const TIAddr o = address.parent();
        TIBAddr specials;
        specials << o.child(EqTag, -1).child(IsSpecialTag)
                 << o.child(FilterTag, -1).child(IsSpecialTag);
        Helper::writeBatch(preset, specials, value.toBool());
    }

    if (output >= 0 && isOneOf(tag, {"pre-fir-delay", "post-fir-delay"}))
        updateOutputDelay(preset, output);
}

void DeveloperPresetDescription::resizeChildArray(Zan::DPreset *preset, const TIAddr &address, const QString &tag,
                                                  int count) const
{
    // Applies to descriptions whose inputs have no input type. There the crossover entries depend
    // on the number of outputs alone, so they are rebuilt here instead of in
    // adaptToOutputInputType.
    if (tag == OutputTag && !hasAddress(Zan::TIAddr{DeviceTag, InputTag, InputTypeTag})) {
        // Checked first: the crossover entries must not change for a size that is refused.
        const Zan::TreeItem *parent = preset->itemForAddress(address);
        const Zan::TreeItemConnection outputs = parent->description()->connectionTo(tag);
        if (count < outputs.minElements || count > outputs.maxElements)
            throw Zan::IllegalChildArraySizeError(count, parent->xmlTag(), tag, outputs.minElements,
                                                  outputs.maxElements);
        // Stands in for the missing types: each output gets the same one, so a count of 3 gives
        // three equal entries and the outputs are treated as fed by one input.
        QList<Zan::Inputtype> oneType;
        for (int i = 0; i < count; ++i)
            oneType.append(Zan::InputUser1);
        rebuildXoverLocks(preset, oneType);
    }
    Zan::PresetDescription::resizeChildArray(preset, address, tag, count);
}

// Brings each output in line with a crossover type that is about to be written. The FIR types
// switch the FIR on and the IIR filters off, XoverOff switches both off, and XoverIir switches off
// just the FIR and leaves the filters as they are.
void DeveloperPresetDescription::adaptPresetToXoverType(Zan::DPreset *preset, Jov::XoverType type) const
{
    const QList<Zan::TreeItem *> outputs = preset->itemForAddress(DeviceAddress)->childrenByXmlTag(OutputTag);
    for (int i = 0; i < outputs.size(); ++i) {
        const TIAddr o{DeviceTag, OutputTag, i};
        const TIAddr c = o.child(CrossoverFirTag);
        const TIAddr iirsConfigurable = o.child(IirsConfigurableTag);
        const auto setFiltersInactive = [&] {
            for (Zan::TreeItem *filter : preset->itemForAddress(o)->childrenByXmlTag(FilterTag))
                filter->setChildData(ActiveTag, false);
        };
        switch (type) {
        case Jov::XoverFirWithoutSpeakerCompensation:
        case Jov::XoverFirWithSpeakerCompensation: {
            preset->writeValue(c.child(ActiveTag), true, false);
            Helper::tryWrite(preset, iirsConfigurable, false);
            setFiltersInactive();
            Zan::TreeItem *fir = preset->itemForAddress(c);
            fir->child(IrWindowingTag, 0)->setDataFromBinaryImported(Zan::IrWindowingAutomatic);
            // The two FIR types differ in this flag alone; the rest of the case is common to both.
            fir->setChildData(EqualizeMeasurementTag, type == Jov::XoverFirWithSpeakerCompensation);
            // Setting the flags directly does not equalise the values they tie, as a write through
            // writeValue would. The loop below does it by hand, copying target SPL and delay from
            // the first output's FIR. Repeating this for each output changes nothing further, as
            // the source stays the same.
            preset->itemForAddress(TIAddr{DeviceTag, SplLockedTag})->setData(true);
            preset->itemForAddress(TIAddr{DeviceTag, DelayLockedTag})->setData(true);
            for (const Zan::Tag &t : {TargetSplTag, TargetDelayTag}) {
                preset->writeValuesRaw(Zan::everyOutput({CrossoverFirTag, t}),
                                       preset->readValue(Zan::TIAddr{Zan::outputFirAddress(0), t}));
            }
            // An imported FIR was not computed from these settings, so it is invalidated
            // separately for its output.
            if (fir->childData(AlgorithmIdTag, 0).toInt() == FirImported)
                invalidateFir(preset, i, true);
            break;
        }
        case Jov::XoverOff:
            preset->writeValue(c.child(ActiveTag), false, false);
            Helper::tryWrite(preset, iirsConfigurable, false);
            setFiltersInactive();
            break;
        case Jov::XoverIir:
            preset->writeValue(c.child(ActiveTag), false, false);
            break;
        default:
            break;
        }
    }
}

bool DeveloperPresetDescription::syncIfNeeded(Zan::DPreset *preset, const TIAddr &address, const TIAddr &lockFlag,
                                              const QVariant &value) const
{
    const TIBAddr tied = lockedAddresses(lockFlag, preset);
    // The flag is just being set, so the tied values may still differ. The first existing one is
    // taken as the common value and written to the rest.
    if (address == lockFlag && value.toBool()) {
        const QList<TIAddr> targets = preset->compileAddrs(tied);
        if (targets.isEmpty()) {
            qCWarning(Zan::lcPreset) << "Lock" << lockFlag.toString() << "ties no existing value";
            // Nothing was changed, but the caller goes on and stores the flag itself.
            return false;
        }
        // The conditions are written before the first tied value is read, so an adjustment they
        // cause is already part of what gets spread.
        for (const LockCondition &condition : lockConditions(lockFlag, preset)) {
            if (preset->hasAddress(condition.first))
                writeValueBelowLinkLevel(preset, condition.first, condition.second);
        }
        return writeValuesBelowLinkLevel(preset, tied, preset->readValue(targets.first()));
    }
    // The lock was set earlier: the new value goes to each tied address, the written one included.
    if (tied.contains(address) && preset->readValue(lockFlag).toBool())
        return writeValuesBelowLinkLevel(preset, tied, value);
    return false;
}

// Stores one value without looking at the locks, which lets the lock code call it for each tied
// address without starting another round of spreading.
bool DeveloperPresetDescription::writeValueBelowLinkLevel(Zan::DPreset *preset, const TIAddr &address,
                                                          const QVariant &value) const
{
    const QString tag = address.last().first;
    if (tag == CharacteristicTag) {
        // The order with the same index as the characteristic belongs to the same filter flank, so
        // it is the one adjusted.
        const TIAddr order = address.parent().child(OrderTag, address.last().second);
        const int current = preset->readValue(order).toInt();
        const int characteristic = value.toInt();
        // The order is made to fit before the characteristic is stored. Bessel goes up to order
        // 10, so 12 becomes 10; Linkwitz-Riley needs an even order, so 3 becomes 4.
        if (characteristic == Zan::CharBessel && current >= 11)
            preset->writeValue(order, 10, false);
        else if (characteristic == Zan::CharLinkwitzRiley && current % 2 != 0)
            preset->writeValue(order, current + 1, false);
    }
    // Rounding up happens here and not in writeValue, so values spread by a lock are made even as
    // well.
    return Zan::PresetDescription::writeValue(preset, address, evenAdjusted(tag, value));
}

bool DeveloperPresetDescription::writeValuesBelowLinkLevel(Zan::DPreset *preset, const TIBAddr &addresses,
                                                           const QVariant &value) const
{
    bool changed = false;
    for (const TIAddr &address : preset->compileAddrs(addresses))
        changed = writeValueBelowLinkLevel(preset, address, value) || changed;
    return changed;
}

// Returns the values in the order itemsForAddress yields the items. Data that does not convert to
// an integer comes out as 0, as QVariant::toInt defines it, and no match gives an empty vector.
QVector<int> readIntValues(const Zan::DPreset *preset, const TIBAddr &addresses)
{
    QVector<int> values;
    for (const Zan::TreeItem *item : preset->itemsForAddress(addresses))
        values.append(item->data().toInt());
    return values;
}

} // namespace Qel
