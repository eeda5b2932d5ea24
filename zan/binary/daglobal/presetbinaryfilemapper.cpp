#include "zan/binary/daglobal/presetbinaryfilemapper.h"

#include "zan/binary/blockcodecs.h"
#include "zan/binary/mappertreehelpers.h"
#include "zan/binary/textfield.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/presetdescription.h"
#include "zan/preset/tiaddr.h"
#include "zan/preset/treefunctions.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treeitemaddresshelper.h"

#include <QDebug>
#include <QHash>
#include <QSet>

namespace DAGlobalBin {

using Zan::EqTag;
using Zan::TreeItem;

namespace {

const QString InputTag = QStringLiteral("input");
const QString OutputTag = QStringLiteral("output");
const QString AmpTag = QStringLiteral("amp");
const QString InputRefTag = QStringLiteral("input-ref");
const QString SpeakerPresetRefTag = QStringLiteral("speaker-preset-ref");
constexpr quint16 ValidBit = 0x8000;
constexpr quint16 EqMarkBit = 0x4000;
constexpr quint16 CompleteFlag = 0x8000;
constexpr quint8 NoInput = 255;

bool childFlag(const TreeItem *item, const QString &tag)
{
    return item->child(tag, 0)->data().toBool();
}

const char *const PresetRefTags[] = {"product-line-id", "speaker-component-id", "preset-id"};

using OutputWriter = void (*)(const TreeItem *child, OutputBlock &block);

const QHash<QString, OutputWriter> &outputWriters()
{
    static const QHash<QString, OutputWriter> writers = {
        {QStringLiteral("mute"), [](const TreeItem *c, OutputBlock &b) { b.setMute(c->data().toBool()); }},
        {QStringLiteral("solo"), [](const TreeItem *c, OutputBlock &b) { b.setSolo(c->data().toBool()); }},
        {InputRefTag, [](const TreeItem *c, OutputBlock &b) { b.setInputRef(quint8(c->binaryValue())); }},
        {QStringLiteral("speaker-component-channel-id"),
         [](const TreeItem *c, OutputBlock &b) { b.setSpeakerComponentChannelId(quint8(c->binaryValue())); }},
        {QStringLiteral("amp-ref"), [](const TreeItem *c, OutputBlock &b) { b.setAmpRef(quint8(c->binaryValue())); }},
        {QStringLiteral("amp-channel"), [](const TreeItem *c, OutputBlock &b) { b.setAmpChannel(quint8(c->binaryValue())); }},
    };
    return writers;
}

using InputWriter = void (*)(const TreeItem *child, InputBlock &block);

const QHash<QString, InputWriter> &inputWriters()
{
    static const QHash<QString, InputWriter> writers = {
        {QStringLiteral("name"), [](const TreeItem *c, InputBlock &b) { b.setName(c->data().toString()); }},
        {QStringLiteral("colour"), [](const TreeItem *c, InputBlock &b) { b.setColour(quint32(c->binaryValue())); }},
        {QStringLiteral("gain"), [](const TreeItem *c, InputBlock &b) { b.setGain(quint16(c->binaryValue())); }},
        {QStringLiteral("delay192"), [](const TreeItem *c, InputBlock &b) { b.setDelay192(quint32(c->binaryValue())); }},
        {QStringLiteral("inputtype"), [](const TreeItem *c, InputBlock &b) { b.setInputtype(quint8(c->binaryValue())); }},
        {QStringLiteral("mute"), [](const TreeItem *c, InputBlock &b) { b.setMute(c->data().toBool()); }},
        {QStringLiteral("solo"), [](const TreeItem *c, InputBlock &b) { b.setSolo(c->data().toBool()); }},
        {QStringLiteral("bypass-delay"), [](const TreeItem *c, InputBlock &b) { b.setBypassDelay(c->data().toBool()); }},
        {QStringLiteral("bypass-eq"), [](const TreeItem *c, InputBlock &b) { b.setBypassEq(c->data().toBool()); }},
        {QStringLiteral("phase-inversion"), [](const TreeItem *c, InputBlock &b) { b.setPhaseInversion(c->binaryValue() != 0); }},
        {SpeakerPresetRefTag,
         [](const TreeItem *c, InputBlock &b) {
             Zan::tSpeakerPresetRef *ref = b.rawSpeakerPresetRef();
             for (int f = 0; f < 3; ++f)
                 Zan::writeZeroTerminatedName(reinterpret_cast<char *>(ref->bytes + f * Zan::tSpeakerPresetRef::IdLength),
                                              Zan::tSpeakerPresetRef::IdLength,
                                              c->childData(QString::fromLatin1(PresetRefTags[f]), 0).toString());
         }},
    };
    return writers;
}

void requireRoom(int needed, int available, const QString &what)
{
    if (needed > available)
        throw Zan::TreeExportFailure(
            QStringLiteral("Preset needs %1 %2 but the image has %3").arg(needed).arg(what).arg(available));
}

void writeInput(const TreeItem *input, InputBlock &block, bool inUse)
{
    int eqSlot = 0;
    for (const TreeItem *child : input->childItems()) {
        const QString tag = child->xmlTag();
        const auto writer = inputWriters().constFind(tag);
        if (writer != inputWriters().constEnd())
            (*writer)(child, block);
        else if (tag == EqTag)
            Zan::Bin::writeEQ(child, block.rawBiquad(eqSlot++));
        else
            qWarning() << "Ignoring item with tag" << tag << "(child of input)";
    }
    block.setValid(true);
    block.setInUse(inUse);
}

void readInput(TreeItem *item, const InputBlock &block, int nBiquads)
{
    item->setChildData(QStringLiteral("name"), block.name());
    item->setChildDataFromBinaryImported(QStringLiteral("colour"), qint64(block.colour()));
    item->setChildDataFromBinaryImported(QStringLiteral("gain"), block.gain());
    item->setChildDataFromBinaryImported(QStringLiteral("delay192"), qint64(block.delay192()));
    item->setChildData(QStringLiteral("mute"), block.isMute());
    item->setChildData(QStringLiteral("solo"), block.isSolo());
    item->setChildData(QStringLiteral("bypass-delay"), block.isBypassDelay());
    item->setChildData(QStringLiteral("bypass-eq"), block.isBypassEq());
    item->setChildData(QStringLiteral("phase-inversion"), block.isPhaseInversion());
    item->setChildDataFromBinaryImported(QStringLiteral("inputtype"), block.inputtype());
    TreeItem *ref = item->child(SpeakerPresetRefTag, 0);
    const Zan::tSpeakerPresetRef *record = block.rawSpeakerPresetRef();
    for (int f = 0; f < 3; ++f)
        ref->setChildData(QString::fromLatin1(PresetRefTags[f]),
                          Zan::readZeroTerminatedName(
                              reinterpret_cast<const char *>(record->bytes + f * Zan::tSpeakerPresetRef::IdLength),
                              Zan::tSpeakerPresetRef::IdLength, true));
    item->removeAllChildrenWithTag(EqTag);
    for (int s = 0; s < nBiquads; ++s) {
        const Zan::tBiquad *biquad = block.rawBiquad(s);
        if ((Zan::Rec::get<quint16, 4>(biquad) & (ValidBit | EqMarkBit)) == (ValidBit | EqMarkBit))
            Zan::Bin::readEQ(item->createChild(EqTag), biquad);
    }
}

} // namespace

PresetBinaryFileMapper::PresetBinaryFileMapper(const Zan::PresetDescription *description)
    : Zan::BinaryMapperBase(description)
{
}

AddressSchemer PresetBinaryFileMapper::schemerForPreset(const Zan::DPreset *preset) const
{
    const int nSlots = description()->nMaxChildren(QStringLiteral("device"), InputTag);
    return AddressSchemer(description(), quint8(nSlots), quint8(Zan::TreeItemAddressHelper::nOutputs(preset)));
}

Zan::DPreset *PresetBinaryFileMapper::createDevicePreset() const
{
    return new Zan::DPreset(description());
}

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
    const int nAmpSlots = description()->nMaxChildren(QStringLiteral("device"), AmpTag);
    requireRoom(amps.size(), nAmpSlots, QStringLiteral("amplifiers"));

    DeviceBlock block = file.deviceBlock();
    block.setName(Zan::deviceName(preset));
    block.setSamplerate(quint8(device->childBinaryValue(QStringLiteral("samplerate"), 0)));
    block.setAnalogGain(quint16(device->childBinaryValue(QStringLiteral("analog-gain"), 0)));
    block.setAesGain(quint16(device->childBinaryValue(QStringLiteral("aes-gain"), 0)));
    block.setUltimoGain(quint16(device->childBinaryValue(QStringLiteral("ultimo-gain"), 0)));
    block.setFallbackToAnalog(childFlag(device, QStringLiteral("fallback-to-analog")));
    block.setFallbackToAes(childFlag(device, QStringLiteral("fallback-to-aes")));

    Zan::FileBlock writableHeader = file.fileBlock();
    writableHeader.setPresetTypeId(preset->presetTypeId());
    writableHeader.setFileVersion(0);

    QSet<int> referenced;
    for (const TreeItem *output : outputs)
        referenced.insert(output->childData(InputRefTag, 0).toInt());

    for (int o = 0; o < outputs.size(); ++o) {
        OutputBlock out = block.output(o);
        for (const TreeItem *child : outputs.at(o)->childItems()) {
            const auto writer = outputWriters().constFind(child->xmlTag());
            if (writer != outputWriters().constEnd())
                (*writer)(child, out);
            else
                qWarning() << "Ignoring item with tag" << child->xmlTag() << "(child of output)";
        }
    }
    for (int i = 0; i < inputs.size(); ++i) {
        InputBlock in = block.input(i);
        writeInput(inputs.at(i), in, referenced.contains(i));
    }
    for (int a = 0; a < amps.size(); ++a) {
        Zan::tAmp *record = block.rawAmp(a);
        Zan::writeZeroTerminatedName(reinterpret_cast<char *>(record->bytes), Zan::tAmp::IdLength,
                                     amps.at(a)->childData(QStringLiteral("amp-id"), 0).toString());
        Zan::Rec::set<quint8, 32>(record, quint8(amps.at(a)->childBinaryValue(QStringLiteral("op-mode"), 0)));
    }
    // Readers examine exactly the entries written.
    block.setNAmps(quint8(amps.size()));
    writableHeader.setFlags(quint16(writableHeader.flags() | CompleteFlag));
}

void PresetBinaryFileMapper::mapFileToPreset(Zan::DPreset *preset, const DAGlobalFile &file) const
{
    const Zan::FileBlock header = file.fileBlock();
    preset->setPresetTypeId(header.presetTypeId());
    const DeviceBlock block = file.deviceBlock();
    TreeItem *device = preset->deviceItem();
    device->setChildData(QStringLiteral("name"), block.name());
    device->setChildDataFromBinaryImported(QStringLiteral("analog-gain"), block.analogGain());
    device->setChildDataFromBinaryImported(QStringLiteral("aes-gain"), block.aesGain());
    device->setChildDataFromBinaryImported(QStringLiteral("ultimo-gain"), block.ultimoGain());
    device->setChildDataFromBinaryImported(QStringLiteral("samplerate"), block.samplerate());
    device->setChildData(QStringLiteral("fallback-to-analog"), block.isFallbackToAnalog());
    device->setChildData(QStringLiteral("fallback-to-aes"), block.isFallbackToAes());

    const Zan::TIAddr deviceAddress{QStringLiteral("device")};
    preset->setNChildren(deviceAddress, InputTag, 0);
    // Valid slots become consecutive inputs; remember where each slot went for the outputs.
    QHash<int, int> positionOfSlot;
    for (int i = 0; i < header.nInputs(); ++i) {
        const InputBlock in = block.input(i);
        if (!in.isValid())
            continue;
        positionOfSlot.insert(i, positionOfSlot.size());
        readInput(device->createChild(InputTag), in, header.nBiquadsInput());
    }

    const int nOutputs = header.nOutputs();
    preset->setNChildren(deviceAddress, OutputTag, nOutputs);
    const QList<TreeItem *> outputs = device->childrenByXmlTag(OutputTag);
    for (int o = 0; o < nOutputs && o < outputs.size(); ++o) {
        const OutputBlock out = block.output(o);
        TreeItem *item = outputs.at(o);
        item->setChildDataFromBinaryImported(QStringLiteral("speaker-component-channel-id"), out.speakerComponentChannelId());
        item->setChildDataFromBinaryImported(InputRefTag, positionOfSlot.value(out.inputRef(), NoInput));
        item->setChildDataFromBinaryImported(QStringLiteral("amp-ref"), out.ampRef());
        item->setChildDataFromBinaryImported(QStringLiteral("amp-channel"), out.ampChannel());
        item->setChildData(QStringLiteral("mute"), out.isMute());
        item->setChildData(QStringLiteral("solo"), out.isSolo());
    }

    preset->setNChildren(deviceAddress, AmpTag, 0);
    for (int a = 0; a < block.nAmps(); ++a) {
        const Zan::tAmp *record = block.rawAmp(a);
        const QString id = Zan::readZeroTerminatedName(reinterpret_cast<const char *>(record->bytes),
                                                       Zan::tAmp::IdLength, true);
        if (id.isEmpty())
            continue;
        TreeItem *amp = device->createChild(AmpTag);
        amp->setChildData(QStringLiteral("amp-id"), id);
        amp->setChildDataFromBinaryImported(QStringLiteral("op-mode"), Zan::Rec::get<quint8, 32>(record));
    }
}

} // namespace DAGlobalBin
