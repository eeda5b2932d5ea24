/*
 * Copies a device preset between its item tree and a global preset image, in both directions.
 * Export checks the capacities first, then writes the device, outputs, inputs and amplifiers
 * through block wrappers that point into the image, and sets the completion flag last. Import
 * rebuilds the child lists from the image: slots not marked valid are dropped, the rest close up,
 * and output references are renumbered to match. The tag tables drive the export of inputs and
 * outputs, while import names each field explicitly, so a new field needs an entry on both sides.
 */
#include "zan/binary/daglobal/presetbinaryfilemapper.h"

#include "zan/binary/blockcodecs.h"
#include "zan/binary/mappertreehelpers.h"
#include "zan/binary/textfield.h"
#include "zan/common/logging.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/presetdescription.h"
#include "zan/preset/tiaddr.h"
#include "zan/preset/treefunctions.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treeitemaddresshelper.h"
#include "zan/preset/treetags.h"

#include <QDebug>
#include <QHash>
#include <QSet>

namespace DAGlobalBin {

using namespace Zan::Tags;
using Zan::TreeItem;

namespace {

// ValidBit and EqMarkBit are tested in the 16-bit word at offset 4 of a biquad. CompleteFlag has
// the same value as ValidBit but belongs to the flags of the file header.
constexpr quint16 ValidBit = 0x8000;
constexpr quint16 EqMarkBit = 0x4000;
constexpr quint16 CompleteFlag = 0x8000;
// Input reference given to an imported output whose slot is not among the valid ones.
constexpr quint8 NoInput = 255;

// The item must have a child with this tag, since the result of the lookup is used directly.
bool childFlag(const TreeItem *item, const QString &tag)
{
    return item->child(tag, 0)->data().toBool();
}

// The order here is the storage order of the three ids. Export and import both index this array,
// so reordering it changes the image format.
const Zan::Tag *const PresetRefTags[] = {&ProductLineIdTag, &SpeakerComponentIdTag, &PresetIdTag};

using OutputWriter = void (*)(const TreeItem *child, OutputBlock &block);

// Maps a child's tag to the setter that stores it, built once on first use. Flags are taken from
// the item's data, numeric fields from its binary code narrowed to the width of the field.
const QHash<QString, OutputWriter> &outputWriters()
{
    static const QHash<QString, OutputWriter> writers = {
        {MuteTag, [](const TreeItem *c, OutputBlock &b) { b.setMute(c->data().toBool()); }},
        {SoloTag, [](const TreeItem *c, OutputBlock &b) { b.setSolo(c->data().toBool()); }},
        {InputRefTag, [](const TreeItem *c, OutputBlock &b) { b.setInputRef(quint8(c->binaryValue())); }},
        {SpeakerComponentChannelIdTag,
         [](const TreeItem *c, OutputBlock &b) { b.setSpeakerComponentChannelId(quint8(c->binaryValue())); }},
        {AmpRefTag, [](const TreeItem *c, OutputBlock &b) { b.setAmpRef(quint8(c->binaryValue())); }},
        {AmpChannelTag, [](const TreeItem *c, OutputBlock &b) { b.setAmpChannel(quint8(c->binaryValue())); }},
    };
    return writers;
}

using InputWriter = void (*)(const TreeItem *child, InputBlock &block);

// EQ children are absent from this table on purpose: they need a running slot number, which a
// writer of this signature cannot receive, so writeInput handles them itself.
const QHash<QString, InputWriter> &inputWriters()
{
    static const QHash<QString, InputWriter> writers = {
        {NameTag, [](const TreeItem *c, InputBlock &b) { b.setName(c->data().toString()); }},
        {ColourTag, [](const TreeItem *c, InputBlock &b) { b.setColour(quint32(c->binaryValue())); }},
        {GainTag, [](const TreeItem *c, InputBlock &b) { b.setGain(quint16(c->binaryValue())); }},
        {Delay192Tag, [](const TreeItem *c, InputBlock &b) { b.setDelay192(quint32(c->binaryValue())); }},
        {InputTypeTag, [](const TreeItem *c, InputBlock &b) { b.setInputtype(quint8(c->binaryValue())); }},
        {MuteTag, [](const TreeItem *c, InputBlock &b) { b.setMute(c->data().toBool()); }},
        {SoloTag, [](const TreeItem *c, InputBlock &b) { b.setSolo(c->data().toBool()); }},
        {BypassDelayTag, [](const TreeItem *c, InputBlock &b) { b.setBypassDelay(c->data().toBool()); }},
        {BypassEqTag, [](const TreeItem *c, InputBlock &b) { b.setBypassEq(c->data().toBool()); }},
        {PhaseInversionTag, [](const TreeItem *c, InputBlock &b) { b.setPhaseInversion(c->binaryValue() != 0); }},
        {SpeakerPresetRefTag,
         [](const TreeItem *c, InputBlock &b) {
             // The ids go to bytes 0, 16 and 32 of the 52-byte record; its last four bytes are not
             // written here.
             Zan::tSpeakerPresetRef *ref = b.rawSpeakerPresetRef();
             for (int f = 0; f < 3; ++f)
                 Zan::writeZeroTerminatedName(reinterpret_cast<char *>(ref->bytes + f * Zan::tSpeakerPresetRef::IdLength),
                                              Zan::tSpeakerPresetRef::IdLength,
                                              c->childData(*PresetRefTags[f], 0).toString());
         }},
    };
    return writers;
}

// Throws TreeExportFailure when more is needed than available; an exact fit passes. Needing 5 with
// room for 4 throws, 4 with 4 does not.
void requireRoom(int needed, int available, const QString &what)
{
    if (needed > available)
        throw Zan::TreeExportFailure(
            QStringLiteral("Preset needs %1 %2 but the image has %3").arg(needed).arg(what).arg(available));
}

// Writes one input item into its slot. The caller must already have checked that the EQ children
// fit, because the slot number is not bounded here.
void writeInput(const TreeItem *input, InputBlock &block, bool inUse)
{
    // Counts EQ children only, so they fill consecutive biquad slots whatever other children stand
    // between them.
    int eqSlot = 0;
    for (const TreeItem *child : input->childItems()) {
        const QString tag = child->xmlTag();
        const auto writer = inputWriters().constFind(tag);
        if (writer != inputWriters().constEnd())
            (*writer)(child, block);
        else if (tag == EqTag)
            Zan::Bin::writeEQ(child, block.rawBiquad(eqSlot++));
        else
            qCWarning(Zan::lcBinary) << "Ignoring item with tag" << tag << "(child of input)";
    }
    // Import skips slots without the valid bit, so an input written without it would vanish on
    // reading back. The in-use bit is only written here; import does not consult it.
    block.setValid(true);
    block.setInUse(inUse);
}

// Fills a newly created input item from a valid slot. The item must already have its speaker
// preset reference child, which is filled in rather than created.
void readInput(TreeItem *item, const InputBlock &block, int nBiquads)
{
    item->setChildData(NameTag, block.name());
    item->setChildDataFromBinaryImported(ColourTag, qint64(block.colour()));
    item->setChildDataFromBinaryImported(GainTag, block.gain());
    item->setChildDataFromBinaryImported(Delay192Tag, qint64(block.delay192()));
    item->setChildData(MuteTag, block.isMute());
    item->setChildData(SoloTag, block.isSolo());
    item->setChildData(BypassDelayTag, block.isBypassDelay());
    item->setChildData(BypassEqTag, block.isBypassEq());
    item->setChildData(PhaseInversionTag, block.isPhaseInversion());
    item->setChildDataFromBinaryImported(InputTypeTag, block.inputtype());
    TreeItem *ref = item->child(SpeakerPresetRefTag, 0);
    const Zan::tSpeakerPresetRef *record = block.rawSpeakerPresetRef();
    for (int f = 0; f < 3; ++f)
        ref->setChildData(*PresetRefTags[f],
                          Zan::readZeroTerminatedName(
                              reinterpret_cast<const char *>(record->bytes + f * Zan::tSpeakerPresetRef::IdLength),
                              Zan::tSpeakerPresetRef::IdLength, true));
    // Removes EQ children the item already has, so that afterwards it holds just those found in
    // the image.
    Zan::deleteChildrenWithTag(item, EqTag);
    for (int s = 0; s < nBiquads; ++s) {
        const Zan::tBiquad *biquad = block.rawBiquad(s);
        // Both bits must be set: a word of 0xC000 passes, 0x8000 alone does not. Skipped slots
        // leave no gap, so EQs in slots 0 and 2 become EQ children 0 and 1.
        if ((Zan::Rec::get<quint16, 4>(biquad) & (ValidBit | EqMarkBit)) == (ValidBit | EqMarkBit))
            Zan::Bin::readEQ(item->createChild(EqTag), biquad);
    }
}

} // namespace

PresetBinaryFileMapper::PresetBinaryFileMapper(const Zan::PresetDescription *description)
    : Zan::BinaryMapperBase(description)
{
}

// Reserves as many input slots as the description allows, not as many as the preset has, while the
// number of outputs comes from the preset itself.
AddressSchemer PresetBinaryFileMapper::schemerForPreset(const Zan::DPreset *preset) const
{
    const int nSlots = description()->nMaxChildren(DeviceTag, InputTag);
    return AddressSchemer(description(), quint8(nSlots), quint8(Zan::TreeItemAddressHelper::nOutputs(preset)));
}

Zan::DPreset *PresetBinaryFileMapper::createDevicePreset() const
{
    return new Zan::DPreset(description());
}

// Expects a file whose header counts and block addresses are already set up, since each block is
// found through them. The room checks precede the first write, so a preset they reject leaves the
// image untouched.
void PresetBinaryFileMapper::mapPresetToFile(const Zan::DPreset *preset, DAGlobalFile &file) const
{
    const TreeItem *device = preset->deviceItem();
    const QList<TreeItem *> inputs = device->childrenByXmlTag(InputTag);
    const QList<TreeItem *> outputs = device->childrenByXmlTag(OutputTag);
    const QList<TreeItem *> amps = device->childrenByXmlTag(AmpTag);
    const Zan::FileBlock header = file.fileBlock();
    // Checked first: slots are fixed regions, and an extra entry would overwrite the next block.
    requireRoom(inputs.size(), header.nInputs(), QStringLiteral("inputs"));
    for (const TreeItem *input : inputs)
        requireRoom(input->childCountByXmlTag(EqTag), header.nBiquadsInput(), QStringLiteral("input EQs"));
    // The amplifier capacity is taken from the description, the same source AddressSchemer uses to
    // size that region.
    const int nAmpSlots = description()->nMaxChildren(DeviceTag, AmpTag);
    requireRoom(amps.size(), nAmpSlots, QStringLiteral("amplifiers"));

    DeviceBlock block = file.deviceBlock();
    block.setName(Zan::deviceName(preset));
    block.setSamplerate(quint8(device->childBinaryValue(SampleRateTag, 0)));
    block.setAnalogGain(quint16(device->childBinaryValue(AnalogGainTag, 0)));
    block.setAesGain(quint16(device->childBinaryValue(AesGainTag, 0)));
    block.setUltimoGain(quint16(device->childBinaryValue(UltimoGainTag, 0)));
    block.setFallbackToAnalog(childFlag(device, FallbackToAnalogTag));
    block.setFallbackToAes(childFlag(device, FallbackToAesTag));

    Zan::FileBlock writableHeader = file.fileBlock();
    writableHeader.setPresetTypeId(preset->presetTypeId());
    writableHeader.setFileVersion(0);

    // Collects the input positions that outputs refer to; several outputs on one input count once.
    // The set later decides each input's in-use bit.
    QSet<int> referenced;
    for (const TreeItem *output : outputs)
        referenced.insert(output->childData(InputRefTag, 0).toInt());

    for (int o = 0; o < outputs.size(); ++o) {
        // The wrapper is a local object, but its setters write through its record pointer into the
        // image.
        OutputBlock out = block.output(o);
        for (const TreeItem *child : outputs.at(o)->childItems()) {
            const auto writer = outputWriters().constFind(child->xmlTag());
            if (writer != outputWriters().constEnd())
                (*writer)(child, out);
            else
                qCWarning(Zan::lcBinary) << "Ignoring item with tag" << child->xmlTag() << "(child of output)";
        }
    }
    // The position in the tree becomes the slot number, which is also the number looked up in the
    // set of references. Slots beyond the last input are not touched.
    for (int i = 0; i < inputs.size(); ++i) {
        InputBlock in = block.input(i);
        writeInput(inputs.at(i), in, referenced.contains(i));
    }
    for (int a = 0; a < amps.size(); ++a) {
        Zan::tAmp *record = block.rawAmp(a);
        Zan::writeZeroTerminatedName(reinterpret_cast<char *>(record->bytes), Zan::tAmp::IdLength,
                                     amps.at(a)->childData(AmpIdTag, 0).toString());
        // The operating mode follows directly after the 32 bytes of id text.
        Zan::Rec::set<quint8, 32>(record, quint8(amps.at(a)->childBinaryValue(OpModeTag, 0)));
    }
    // Readers examine exactly the entries written.
    block.setNAmps(quint8(amps.size()));
    // Set after all other writes, so this call does not mark the image complete if it throws on
    // the way. The other header flags are kept.
    writableHeader.setFlags(quint16(writableHeader.flags() | CompleteFlag));
}

// Replaces the preset's inputs, outputs and amplifiers with those of the image. Inputs come before
// outputs because the output references need the finished slot map.
void PresetBinaryFileMapper::mapFileToPreset(Zan::DPreset *preset, const DAGlobalFile &file) const
{
    const Zan::FileBlock header = file.fileBlock();
    preset->setPresetTypeId(header.presetTypeId());
    const DeviceBlock block = file.deviceBlock();
    TreeItem *device = preset->deviceItem();
    device->setChildData(NameTag, block.name());
    device->setChildDataFromBinaryImported(AnalogGainTag, block.analogGain());
    device->setChildDataFromBinaryImported(AesGainTag, block.aesGain());
    device->setChildDataFromBinaryImported(UltimoGainTag, block.ultimoGain());
    device->setChildDataFromBinaryImported(SampleRateTag, block.samplerate());
    device->setChildData(FallbackToAnalogTag, block.isFallbackToAnalog());
    device->setChildData(FallbackToAesTag, block.isFallbackToAes());

    const Zan::TIAddr deviceAddress{DeviceTag};
    // Starts from no inputs, so the items created below correspond one to one to valid slots.
    preset->setNChildren(deviceAddress, InputTag, 0);
    // Valid slots become consecutive inputs; remember where each slot went for the outputs.
    QHash<int, int> positionOfSlot;
    for (int i = 0; i < header.nInputs(); ++i) {
        const InputBlock in = block.input(i);
        if (!in.isValid())
            continue;
        // The map's size before the insertion is the next free position: valid slots 0, 2 and 5
        // get positions 0, 1 and 2.
        positionOfSlot.insert(i, positionOfSlot.size());
        readInput(device->createChild(InputTag), in, header.nBiquadsInput());
    }

    const int nOutputs = header.nOutputs();
    preset->setNChildren(deviceAddress, OutputTag, nOutputs);
    const QList<TreeItem *> outputs = device->childrenByXmlTag(OutputTag);
    // The second bound keeps the loop within the existing items should there be fewer than the
    // header announces.
    for (int o = 0; o < nOutputs && o < outputs.size(); ++o) {
        const OutputBlock out = block.output(o);
        TreeItem *item = outputs.at(o);
        item->setChildDataFromBinaryImported(SpeakerComponentChannelIdTag, out.speakerComponentChannelId());
        // Translates the slot number into the new input position. With slots 0 and 2 valid, a
        // reference to 2 becomes 1, and a reference to 1 becomes 255.
        item->setChildDataFromBinaryImported(InputRefTag, positionOfSlot.value(out.inputRef(), NoInput));
        item->setChildDataFromBinaryImported(AmpRefTag, out.ampRef());
        item->setChildDataFromBinaryImported(AmpChannelTag, out.ampChannel());
        item->setChildData(MuteTag, out.isMute());
        item->setChildData(SoloTag, out.isSolo());
    }

    preset->setNChildren(deviceAddress, AmpTag, 0);
    for (int a = 0; a < block.nAmps(); ++a) {
        const Zan::tAmp *record = block.rawAmp(a);
        const QString id = Zan::readZeroTerminatedName(reinterpret_cast<const char *>(record->bytes),
                                                       Zan::tAmp::IdLength, true);
        // Entries with an empty id produce no item, so the tree can end up with fewer amplifiers
        // than nAmps() reports.
        if (id.isEmpty())
            continue;
        TreeItem *amp = device->createChild(AmpTag);
        amp->setChildData(AmpIdTag, id);
        amp->setChildDataFromBinaryImported(OpModeTag, Zan::Rec::get<quint8, 32>(record));
    }
}

} // namespace DAGlobalBin
