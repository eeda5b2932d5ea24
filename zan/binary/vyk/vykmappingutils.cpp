/*
 * Holds the tree-to-record code shared by the mappers of the Vyk layout, which pass in their input
 * type tag and a callback for tags not covered here. Writing walks the children of an item and
 * sends each to a table of setters, a table of flag bits, a special case or the callback. Reading
 * goes through the records in order and creates an item for each channel in use. The two
 * directions must agree on offsets, bits and codes. The complete flag links them: it is set as the
 * last step of writing and demanded as the first step of reading.
 */
#include "zan/binary/vyk/vykmappingutils.h"

#include "zan/binary/bandlimiterblock.h"
#include "zan/binary/blockcodecs.h"
#include "zan/binary/fileblock.h"
#include "zan/binary/mappertreehelpers.h"
#include "zan/binary/vyk/inputblock.h"
#include "zan/binary/vyk/outputblock.h"
#include "zan/common/exception.h"
#include "zan/common/logging.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/floatvector.h"
#include "zan/preset/presetdescription.h"
#include "zan/preset/treefunctions.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treeitemdescription.h"
#include "zan/preset/treetags.h"

#include <QDebug>
#include <QHash>

namespace VykBin {

using namespace Zan::Tags;
using Zan::TreeItem;

namespace {

// Lower bound for the 16-bit word at byte 4 of a biquad slot; readEqs takes a slot for an EQ from
// this value upwards.
constexpr quint16 ValidEq = 0xC000;

// Hardware input flags.
constexpr int HwActive = 0;
constexpr int HwAesSpdifSwitch = 1;
constexpr int HwRight = 2;
constexpr int HwLeftRight = 3;
// A value of the stereo channel item in the tree, not a bit number like the constants above; that
// HwRight is also 2 has no meaning.
constexpr int StereoLeftRight = 2;

// The first slot after the filter sections; refuses EQs beyond the record's slots.
int firstFreeSlot(const TreeItem *item, int nBiquads)
{
    // With 3 filter biquads and 10 EQs the sum is 13, so a record of 12 slots is refused before an
    // EQ is written. The later slot++ relies on this check and makes none of its own.
    const int first = Zan::Bin::countFilterBiquads(item);
    const int needed = first + item->childCountByXmlTag(EqTag);
    if (needed > nBiquads)
        throw Zan::TreeExportFailure(
            QStringLiteral("%1 needs %2 biquads but its record has %3").arg(item->xmlTag()).arg(needed).arg(nBiquads));
    return first;
}

// Pointer to a setter taking a 16-bit code. It lets one template serve input and output blocks,
// each with its own table.
template <typename Block>
using CodeSetter = void (Block::*)(quint16);

const QHash<QString, CodeSetter<InputBlock>> &inputCodes()
{
    // Built on the first call, so it does not depend on the order in which static objects of other
    // source files are constructed.
    static const QHash<QString, CodeSetter<InputBlock>> codes = {
        {DelayTag, &InputBlock::setDelay},
        {GainTag, &InputBlock::setGain},
    };
    return codes;
}

const QHash<QString, int> &inputBits()
{
    // Tags whose value is stored as a single bit of the flags word. Pilot activity is not listed
    // here, since writeInput handles it in its callback.
    static const QHash<QString, int> bits = {
        {MuteTag, BitMute},
        {PhaseInversionTag, BitPhaseInversion},
        {PhantomPowerTag, BitPhantomPower},
        {HighpassTag, BitHighpass},
        {AttenuateTag, BitAttenuate},
    };
    return bits;
}

const QHash<QString, CodeSetter<OutputBlock>> &outputCodes()
{
    // These setters take the code as the tree delivers it; scaling is no concern of this table.
    // readOutputs must fetch the same fields again.
    static const QHash<QString, CodeSetter<OutputBlock>> codes = {
        {DelayTag, &OutputBlock::setDelay},         {GainTag, &OutputBlock::setGain},
        {ExtGainTag, &OutputBlock::setExtGain},     {MaxVTag, &OutputBlock::setMaxV},
        {ImpedanceTag, &OutputBlock::setImpedance}, {MaxWTag, &OutputBlock::setMaxW},
    };
    return codes;
}

const QHash<QString, int> &outputBits()
{
    static const QHash<QString, int> bits = {
        {MuteTag, BitMute},
        {PhaseInversionTag, BitPhaseInversion},
        {IgnoredByPowerLimiterTag, BitIgnoredByPowerLimiter},
    };
    return bits;
}

// Codes, flag bits, EQs and "nr" of one channel; false for a tag none of these covers.
template <typename Block>
bool writeCommonChild(const QString &tag, const TreeItem *child, Block &block, int &slot,
                      const QHash<QString, CodeSetter<Block>> &codes, const QHash<QString, int> &bits)
{
    // The code table is searched first, so a tag present in both tables would never reach the flag
    // bits.
    const auto code = codes.constFind(tag);
    if (code != codes.constEnd()) {
        (block.*(*code))(quint16(child->binaryValue()));
    } else if (bits.contains(tag)) {
        block.setFlag(bits.value(tag), child->data().toBool());
    } else if (tag == EqTag) {
        // EQs fill consecutive slots in tree order, and the caller's counter moves on with each
        // one.
        Zan::Bin::writeEQ(child, block.rawBiquad(slot++));
    } else if (tag != NrTag) {
        // "nr" does not get here: it counts as handled although nothing is stored, because the
        // record is chosen by the item's position.
        return false;
    }
    return true;
}

template <typename Block>
void readEqs(int count, const Block &block, TreeItem *item)
{
    // The first function decides whether slot i holds an EQ, the second fills the item made for
    // it. Filter slots lie in the same range, so the test is what keeps them from being read as
    // EQs.
    Zan::readIntoFreshChildren(
        item, EqTag, count, [&block](int i) { return Zan::Rec::get<quint16, 4>(block.rawBiquad(i)) >= ValidEq; },
        [&block](TreeItem *eq, int i) { Zan::Bin::readEQ(eq, block.rawBiquad(i)); });
}

} // namespace

void writeInputItem(const TreeItem *item, InputBlock &block, int nBiquads, const ChildCallback &callback)
{
    // readInputs skips records without this bit, so a written input would otherwise be lost on
    // reading.
    block.setFlag(BitInUse, true);
    int slot = firstFreeSlot(item, nBiquads);
    for (const TreeItem *child : item->childItems()) {
        const QString tag = child->xmlTag();
        // The order matters: the callback sees a tag only after the common tables have declined
        // it, and the warning appears only if both have.
        if (!writeCommonChild(tag, child, block, slot, inputCodes(), inputBits()) && !callback(tag, child))
            qCWarning(Zan::lcBinary) << "Ignoring item with tag" << tag << "(child of input)";
    }
}

// Works like writeInputItem but takes the name itself, as only output blocks get one here. A tag
// nobody handles is logged at debug level instead of as a warning.
void writeOutputItem(const TreeItem *item, OutputBlock &block, int nBiquads, const ChildCallback &callback)
{
    block.setFlag(BitInUse, true);
    int slot = firstFreeSlot(item, nBiquads);
    for (const TreeItem *child : item->childItems()) {
        const QString tag = child->xmlTag();
        if (tag == NameTag)
            block.setName(child->data().toString());
        else if (!writeCommonChild(tag, child, block, slot, outputCodes(), outputBits()) && !callback(tag, child))
            qCDebug(Zan::lcBinary) << "Ignoring item with tag" << tag << "(child of output)";
    }
}

// The two overloads give other files access to readEqs while the template stays private to this
// one.
void readEqItems(int count, const InputBlock &block, TreeItem *item)
{
    readEqs(count, block, item);
}

void readEqItems(int count, const OutputBlock &block, TreeItem *item)
{
    readEqs(count, block, item);
}

void requireRecord(int position, int count, const QString &tag)
{
    // Positions count from 0, so with 4 records position 3 is the last one accepted and position 4
    // throws.
    if (position >= count)
        throw Zan::TreeExportFailure(
            QStringLiteral("No record for %1[%2]: the image holds %3").arg(tag).arg(position).arg(count));
}

// Nothing in the preset changes until both flag checks and the builder have succeeded, so an
// exception from any of them leaves the old device item in place.
void readImageIntoPreset(Zan::DPreset *preset, const VykFile &file, const TreeBuilder &build)
{
    const Zan::FileBlock header = file.fileBlock();
    // writeDeviceItem sets this flag last, so an image whose writing broke off does not pass for a
    // finished one.
    if (!(header.flags() & Zan::FileBlock::FlagComplete))
        throw Zan::TreeImportFailure(QStringLiteral("File not valid"));
    if (header.flags() & Zan::FileBlock::FlagBiquadsCalculated)
        throw Zan::TreeImportFailure(QStringLiteral("Biquads already calculated"));
    TreeItem *device = build(header, file.deviceBlock());
    if (!device)
        throw Zan::TreeImportFailure(QStringLiteral("Subtree root not found"));
    preset->replaceDeviceItem(device);
    preset->setPresetTypeId(header.presetTypeId());
}

TreeItem *newDeviceItem(const Zan::PresetDescription *description)
{
    const Zan::TreeItemDescription *device = description->itemDescriptionByXmlTag(DeviceTag);
    // Null tells the caller that the description has no device item; it must be checked before
    // use.
    return device ? new TreeItem(device, true) : nullptr;
}

namespace {

void readHardwareInputs(TreeItem *device, const DeviceBlock &record, const QString &inputTypeTag)
{
    // Items already present under this tag would otherwise remain beside those read from the
    // image.
    Zan::deleteChildrenWithTag(device, XHardwareInputTag);
    for (int k = 0; k < record.nHardwareInputs(); ++k) {
        const Zan::tHardwareInput *hw = record.hardwareInput(k);
        TreeItem *item = device->createChild(XHardwareInputTag);
        // Gain is the 16-bit word at byte 0, the flags start at byte 2 and the input type is the
        // byte at 4. writeHardwareInputRecord uses the same offsets, so both must change together.
        item->setChildDataFromBinaryImported(GainTag, Zan::Rec::get<quint16, 0>(hw));
        item->setChildDataFromBinaryImported(inputTypeTag, Zan::Rec::get<quint8, 4>(hw));
        item->setChildData(ActiveTag, Flags::get<2>(hw, HwActive));
        item->setChildData(AesSpdifSwitchTag, Flags::get<2>(hw, HwAesSpdifSwitch));
        // The left/right bit wins over the right bit: if it is set the code is 2, otherwise the
        // right bit itself gives 0 or 1.
        item->setChildDataFromBinaryImported(
            StereoChannelTag, Flags::get<2>(hw, HwLeftRight) ? StereoLeftRight : int(Flags::get<2>(hw, HwRight)));
    }
}

void readInputs(TreeItem *device, const Zan::FileBlock &header, const DeviceBlock &record)
{
    Zan::deleteChildrenWithTag(device, InputTag);
    for (int i = 0; i < header.nInputs(); ++i) {
        const InputBlock input = record.input(i);
        // Unused records leave no gap in the tree. With records 0 and 2 in use the device gets two
        // inputs, and the record number 2 is not kept.
        if (!input.flag(BitInUse))
            continue;
        TreeItem *item = device->createChild(InputTag);
        item->setChildDataFromBinaryImported(DelayTag, input.delay());
        item->setChildDataFromBinaryImported(GainTag, input.gain());
        item->setChildData(MuteTag, input.flag(BitMute));
        item->setChildData(PhaseInversionTag, input.flag(BitPhaseInversion));
        item->setChildData(AttenuateTag, input.flag(BitAttenuate));
        item->setChildData(FirTag, input.fir());
        // Images of versions 0 and 1 leave the pilot items as createChild made them. The writer
        // stores version 2, so its images take this branch.
        if (header.fileVersion() >= 2) {
            item->setChildData(PilotActiveTag, input.flag(BitPilotActive));
            item->setChildDataFromBinaryImported(PilotFrequencyTag, input.pilotFrequency());
            item->setChildDataFromBinaryImported(PilotThresholdTag, input.pilotThreshold());
        }
        readEqItems(header.nBiquadsInput(), input, item);
    }
}

void readBandLimiters(TreeItem *item, const OutputBlock &block, int nLimiters, int nBiquads)
{
    // Peak and RMS limiters share the slots of the record but are numbered separately in the tree.
    // Slots of type peak, RMS, peak become peak 0, RMS 0 and peak 1.
    int peak = 0;
    int rms = 0;
    for (int k = 0; k < nLimiters; ++k) {
        Zan::BandLimiterBlock limiter = block.bandLimiter(k);
        TreeItem *target = nullptr;
        if (limiter.limiterType() == Zan::BandLimiterBlock::Peak) {
            target = item->child(BandPeakLimiterTag, peak++);
        } else if (limiter.limiterType() == Zan::BandLimiterBlock::Rms) {
            target = item->child(BandRmsLimiterTag, rms++);
        } else {
            qCWarning(Zan::lcBinary) << "Could not identify type of limiter! I will skip this outputItem!";
            // Only this slot is passed over; neither counter moves and the remaining limiters of
            // the output are still read.
            continue;
        }
        Zan::Bin::readBandLimiter(target, limiter, nBiquads);
    }
}

void readOutputs(TreeItem *device, const Zan::FileBlock &header, const DeviceBlock &record)
{
    Zan::deleteChildrenWithTag(device, OutputTag);
    for (int o = 0; o < header.nOutputs(); ++o) {
        const OutputBlock output = record.output(o);
        if (!output.flag(BitInUse))
            continue;
        TreeItem *item = device->createChild(OutputTag);
        // Output descriptions can differ in the children they allow, so the optional fields below
        // are set only where the description has them.
        const Zan::TreeItemDescription *kind = item->description();
        item->setChildData(NameTag, output.name());
        item->setChildDataFromBinaryImported(DelayTag, output.delay());
        if (kind->hasChild(GainTag))
            item->setChildDataFromBinaryImported(GainTag, output.gain());
        item->setChildDataFromBinaryImported(MaxWTag, output.maxW());
        item->setChildDataFromBinaryImported(MaxVTag, output.maxV());
        item->setChildDataFromBinaryImported(ImpedanceTag, output.impedance());
        if (kind->hasChild(ExtGainTag))
            item->setChildDataFromBinaryImported(ExtGainTag, output.extGain());
        item->setChildData(MuteTag, output.flag(BitMute));
        if (kind->hasChild(PhaseInversionTag))
            item->setChildData(PhaseInversionTag, output.flag(BitPhaseInversion));
        // The writer stores this bit; restoring it keeps a read-back preset equal to the one written.
        if (kind->hasChild(IgnoredByPowerLimiterTag))
            item->setChildData(IgnoredByPowerLimiterTag, output.flag(BitIgnoredByPowerLimiter));
        item->setChildData(FirTag, output.fir());
        readEqItems(header.nBiquadsOutput(), output, item);
        // Version 0 images skip this step, so their limiter records are not interpreted.
        if (header.fileVersion() != 0)
            readBandLimiters(item, output, header.nLimiterOutput(), record.nBiquadsBandLimiterOutput());
    }
}

void writeInput(const TreeItem *child, const Zan::FileBlock &header, DeviceBlock &record)
{
    // Must precede the record lookup, because the item's position is used directly as the record
    // index.
    requireRecord(child->position(), header.nInputs(), InputTag);
    InputBlock block = record.input(child->position());
    int limiters = 0;
    // The callback writes through the same block that writeInputItem fills, so both must refer to
    // one object. It covers the tags that only inputs have as well as the FIR data.
    writeInputItem(child, block, header.nBiquadsInput(), [&block, &limiters](const QString &t, const TreeItem *c) {
        if (t == FirTag)
            block.setFir(Zan::variantToFloatVector(c->data()));
        else if (t == PilotActiveTag)
            block.setFlag(BitPilotActive, c->data().toBool());
        else if (t == PilotFrequencyTag)
            block.setPilotFrequency(quint16(c->binaryValue()));
        else if (t == PilotThresholdTag)
            block.setPilotThreshold(quint8(c->binaryValue()));
        else if (t == PeakLimiterTag || t == RmsLimiterTag)
            // The layout has no input limiter records: counted, not stored.
            qCWarning(Zan::lcBinary) << "Input limiter" << limiters++ << "has no room in the image; not stored";
        else
            return false;
        // Input limiters also end here, which spares them a second message about an ignored tag.
        return true;
    });
}

void writeOutput(const TreeItem *child, const Zan::FileBlock &header, DeviceBlock &record)
{
    requireRecord(child->position(), header.nOutputs(), OutputTag);
    OutputBlock block = record.output(child->position());
    // One counter serves both limiter kinds, so they fill the slots in tree order; on reading, the
    // type of each limiter tells them apart.
    int slot = 0;
    writeOutputItem(child, block, header.nBiquadsOutput(), [&block, &slot](const QString &t, const TreeItem *c) {
        if (t == FirTag) {
            block.setFir(Zan::variantToFloatVector(c->data()));
        } else if (t == BandPeakLimiterTag || t == BandRmsLimiterTag) {
            // More limiters than slots would overwrite the next output's.
            requireRecord(slot, AddressSchemer::BandLimitersPerOutput, t);
            // The slot advances only for limiters that passed the check. With n slots, limiter n +
            // 1 throws before it touches memory.
            Zan::BandLimiterBlock limiter = block.bandLimiter(slot++);
            Zan::Bin::writeBandLimiter(c, limiter);
        } else {
            return false;
        }
        return true;
    });
}

} // namespace

// Each step first removes the device's items of its own tag, so the device item may already have
// children. The hardware input count comes from the device record, the other two from the header.
void readChannels(TreeItem *device, const Zan::FileBlock &header, const DeviceBlock &record, const QString &inputTypeTag)
{
    readHardwareInputs(device, record, inputTypeTag);
    readInputs(device, header, record);
    readOutputs(device, header, record);
}

// The image must already have been laid out with enough records for the preset: this function does
// not enlarge it, and a channel without a record ends in a TreeExportFailure.
void writeDeviceItem(const Zan::DPreset *preset, VykFile &file, const QString &inputTypeTag, const ChildCallback &callback)
{
    Zan::FileBlock header = file.fileBlock();
    header.setPresetTypeId(preset->presetTypeId());
    // The version decides what a reader looks for: 2 is what makes it fetch the pilot fields and
    // the band limiters.
    header.setFileVersion(WrittenFileVersion);
    DeviceBlock record = file.deviceBlock();

    for (const TreeItem *child : preset->deviceItem()->childItems()) {
        const QString tag = child->xmlTag();
        if (tag == InputTag) {
            writeInput(child, header, record);
        } else if (tag == OutputTag) {
            writeOutput(child, header, record);
        } else if (tag == XHardwareInputTag) {
            // The limit is the device record's own count, as the header is used only for inputs
            // and outputs.
            requireRecord(child->position(), record.nHardwareInputs(), tag);
            writeHardwareInputRecord(child, record.hardwareInput(child->position()), inputTypeTag);
        } else if (tag == NameTag) {
            record.setName(child->data().toString());
        } else if (tag == SampleRateTag) {
            // Sample rate, algorithm id and algorithm version are one byte each, so only the low 8
            // bits of the code are kept.
            record.setSampleRate(quint8(child->binaryValue()));
        } else if (tag == AlgorithmIdTag) {
            record.setAlgorithmId(quint8(child->binaryValue()));
        } else if (tag == AlgorithmVersionTag) {
            record.setAlgorithmVersion(quint8(child->binaryValue()));
        } else if (tag == PowerLimiterTag) {
            // The callback comes last, so a mapper cannot override a tag handled above; it can
            // only add ones such as the beam blob.
            Zan::Bin::writeLimiter(child, record.rawLimiter());
        } else if (!callback(tag, child)) {
            qCDebug(Zan::lcBinary) << "Ignoring item with tag" << tag << "(child of device)";
        }
    }
    // Must stay after the loop: if a child throws, this call has not marked the image complete.
    // The OR keeps the other header flags.
    header.setFlags(quint16(header.flags() | Zan::FileBlock::FlagComplete));
}

// Absent children are written as 0 or false, so every field handled here gets a defined value
// whatever the record held before.
void writeHardwareInputRecord(const TreeItem *item, Zan::tHardwareInput *record, const QString &inputTypeTag)
{
    Flags::set<2>(record, HwActive, item->childData(ActiveTag, 0).toBool());
    Flags::set<2>(record, HwAesSpdifSwitch, item->childData(AesSpdifSwitchTag, 0).toBool());
    // Code 1 sets only the right bit, code 2 only the left/right bit, and any other value clears
    // both. A missing item counts as 0, which readHardwareInputs returns as 0 again.
    const int stereo = item->childBinaryValue(StereoChannelTag, 0);
    Flags::set<2>(record, HwRight, stereo == 1);
    Flags::set<2>(record, HwLeftRight, stereo == StereoLeftRight);
    Zan::Rec::set<quint16, 0>(record, quint16(item->childBinaryValue(GainTag, 0)));
    Zan::Rec::set<quint8, 4>(record, quint8(item->childBinaryValue(inputTypeTag, 0)));
}

} // namespace VykBin
