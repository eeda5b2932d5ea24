#include "zan/binary/vyk/presetbinaryfilemapper.h"

#include "zan/binary/bandlimiterblock.h"
#include "zan/binary/blockcodecs.h"
#include "zan/binary/vyk/vykmappingutils.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/exception.h"
#include "zan/preset/floatvector.h"
#include "zan/preset/presetdescription.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treeitemdescription.h"

#include <QDebug>

#include <memory>

namespace VykBin {

using Zan::TreeItem;

namespace {

const QString DeviceTag = QStringLiteral("device");
const QString InputTag = QStringLiteral("input");
const QString OutputTag = QStringLiteral("output");
const QString HardwareInputTag = QStringLiteral("xhardwareinput");
const QString FirTag = QStringLiteral("fir");
const QString BandPeakTag = QStringLiteral("band-peaklimiter");
const QString BandRmsTag = QStringLiteral("band-rmslimiter");
const QString GainTag = QStringLiteral("gain");
const QString DelayTag = QStringLiteral("delay");
const QString MuteTag = QStringLiteral("mute");
const QString PhaseInversionTag = QStringLiteral("phase-inversion");
const QString PilotActiveTag = QStringLiteral("pilot-active");
const QString PilotFrequencyTag = QStringLiteral("pilot-frequency");
const QString PilotThresholdTag = QStringLiteral("pilot-threshold");
const QString StereoChannelTag = QStringLiteral("stereo-channel");
const QString InputTypeTag = QStringLiteral("vyk-inputtype");
const QString IgnoredTag = QStringLiteral("ignoredbypowerlimiter");

// Hardware input flags.
constexpr int HwActive = 0;
constexpr int HwAesSpdifSwitch = 1;
constexpr int HwRight = 2;
constexpr int HwLeftRight = 3;
constexpr int StereoLeftRight = 2;

int codeOf(const TreeItem *item)
{
    return item->description()->binaryValueFromVariant(item->data());
}

// A record index the image has no room for would address the next region.
void requireRecord(int position, int count, const QString &tag)
{
    if (position >= count)
        throw Zan::TreeExportFailure(
            QStringLiteral("No record for %1[%2]: the image holds %3").arg(tag).arg(position).arg(count));
}

void readBandLimiters(TreeItem *item, const OutputBlock &block, int nLimiters, int nBiquads)
{
    int peak = 0;
    int rms = 0;
    for (int k = 0; k < nLimiters; ++k) {
        Zan::BandLimiterBlock limiter = block.bandLimiter(k);
        TreeItem *target = nullptr;
        if (limiter.limiterType() == Zan::BandLimiterBlock::Peak) {
            target = item->child(BandPeakTag, peak++);
        } else if (limiter.limiterType() == Zan::BandLimiterBlock::Rms) {
            target = item->child(BandRmsTag, rms++);
        } else {
            qWarning() << "Could not identify type of limiter! I will skip this outputItem!";
            continue;
        }
        Zan::Bin::readBandLimiter(target, limiter, nBiquads);
    }
}

} // namespace

PresetBinaryFileMapper::PresetBinaryFileMapper(const Zan::PresetDescription *description)
    : Zan::BinaryMapperBase(description)
{
}

AddressSchemer PresetBinaryFileMapper::schemerForPreset(const Zan::DPreset *preset) const
{
    const int nOutputs = preset->deviceItem()->childCountByXmlTag(OutputTag);
    // The header counts outputs in one byte; a larger count would wrap and drop outputs silently.
    if (nOutputs > 255)
        throw Zan::TreeExportFailure(
            QStringLiteral("%1 outputs exceed the 255 an image can describe").arg(nOutputs));
    return AddressSchemer(description(), quint8(nOutputs));
}

Zan::DPreset *PresetBinaryFileMapper::createDevicePreset() const
{
    return new Zan::DPreset(description());
}

void PresetBinaryFileMapper::mapFileToPreset(Zan::DPreset *preset, const VykFile &file) const
{
    const Zan::FileBlock header = file.fileBlock();
    if (!(header.flags() & Zan::FileBlock::FlagComplete))
        throw Zan::TreeImportFailure(QStringLiteral("File not valid"));
    if (header.flags() & Zan::FileBlock::FlagBiquadsCalculated)
        throw Zan::TreeImportFailure(QStringLiteral("Biquads already calculated"));
    TreeItem *device = buildTreeFromFile(header, file.deviceBlock());
    if (!device)
        throw Zan::TreeImportFailure(QStringLiteral("Subtree root not found"));
    preset->replaceDeviceItem(device);
    preset->setPresetTypeId(header.presetTypeId());
}

TreeItem *PresetBinaryFileMapper::buildTreeFromFile(const Zan::FileBlock &header, const DeviceBlock &record) const
{
    qDebug() << "Reading binary file version" << header.fileVersion() << "...";
    const Zan::TreeItemDescription *deviceDescription = description()->itemDescriptionByXmlTag(DeviceTag);
    if (!deviceDescription)
        return nullptr;
    std::unique_ptr<TreeItem> device(new TreeItem(deviceDescription, true));
    const quint32 version = header.fileVersion();

    device->setChildDataFromBinaryImported(QStringLiteral("samplerate"), record.sampleRate());
    device->setChildDataFromBinaryImported(QStringLiteral("algorithm-id"), record.algorithmId());
    device->setChildDataFromBinaryImported(QStringLiteral("algorithm-version"), record.algorithmVersion());
    device->setChildData(QStringLiteral("name"), record.name());
    device->setChildData(QStringLiteral("beam-blob"), record.beamBlob());
    readLimiter(device->child(QStringLiteral("powerlimiter"), 0), record.rawLimiter());

    device->removeAllChildrenWithTag(HardwareInputTag);
    for (int k = 0; k < record.nHardwareInputs(); ++k) {
        const Zan::tHardwareInput *hw = record.hardwareInput(k);
        TreeItem *item = device->createChild(HardwareInputTag);
        item->setChildDataFromBinaryImported(GainTag, Zan::Rec::get<quint16, 0>(hw));
        item->setChildDataFromBinaryImported(InputTypeTag, Zan::Rec::get<quint8, 4>(hw));
        item->setChildData(QStringLiteral("active"), Flags::get<2>(hw, HwActive));
        item->setChildData(QStringLiteral("aesspdifswitch"), Flags::get<2>(hw, HwAesSpdifSwitch));
        item->setChildDataFromBinaryImported(
            StereoChannelTag, Flags::get<2>(hw, HwLeftRight) ? StereoLeftRight : int(Flags::get<2>(hw, HwRight)));
    }

    device->removeAllChildrenWithTag(InputTag);
    for (int i = 0; i < header.nInputs(); ++i) {
        const InputBlock input = record.input(i);
        if (!input.flag(BitInUse))
            continue;
        TreeItem *item = device->createChild(InputTag);
        item->setChildDataFromBinaryImported(DelayTag, input.delay());
        item->setChildDataFromBinaryImported(GainTag, input.gain());
        item->setChildData(MuteTag, input.flag(BitMute));
        item->setChildData(PhaseInversionTag, input.flag(BitPhaseInversion));
        item->setChildData(QStringLiteral("attenuate"), input.flag(BitAttenuate));
        item->setChildData(FirTag, input.fir());
        if (version >= 2) {
            item->setChildData(PilotActiveTag, input.flag(BitPilotActive));
            item->setChildDataFromBinaryImported(PilotFrequencyTag, input.pilotFrequency());
            item->setChildDataFromBinaryImported(PilotThresholdTag, input.pilotThreshold());
        }
        readEqItems(header.nBiquadsInput(), input, item);
    }

    device->removeAllChildrenWithTag(OutputTag);
    for (int o = 0; o < header.nOutputs(); ++o) {
        const OutputBlock output = record.output(o);
        if (!output.flag(BitInUse))
            continue;
        TreeItem *item = device->createChild(OutputTag);
        item->setChildData(QStringLiteral("name"), output.name());
        item->setChildDataFromBinaryImported(DelayTag, output.delay());
        item->setChildDataFromBinaryImported(QStringLiteral("maxw"), output.maxW());
        item->setChildDataFromBinaryImported(QStringLiteral("maxv"), output.maxV());
        item->setChildDataFromBinaryImported(QStringLiteral("impedance"), output.impedance());
        item->setChildDataFromBinaryImported(QStringLiteral("extgain"), output.extGain());
        item->setChildData(MuteTag, output.flag(BitMute));
        // The writer stores this bit; restoring it keeps a read-back preset equal to the one written.
        if (item->description()->hasChild(IgnoredTag))
            item->setChildData(IgnoredTag, output.flag(BitIgnoredByPowerLimiter));
        item->setChildData(FirTag, output.fir());
        readEqItems(header.nBiquadsOutput(), output, item);
        if (version != 0)
            readBandLimiters(item, output, header.nLimiterOutput(), record.nBiquadsBandLimiterOutput());
    }
    return device.release();
}

void PresetBinaryFileMapper::mapPresetToFile(const Zan::DPreset *preset, VykFile &file) const
{
    const TreeItem *device = preset->deviceItem();
    Zan::FileBlock header = file.fileBlock();
    header.setPresetTypeId(preset->presetTypeId());
    header.setFileVersion(FileVersion);
    DeviceBlock record = file.deviceBlock();

    for (const TreeItem *child : device->childItems()) {
        const QString tag = child->xmlTag();
        if (tag == InputTag) {
            requireRecord(child->position(), header.nInputs(), tag);
            InputBlock block = record.input(child->position());
            int limiters = 0;
            writeInputItem(child, block, header.nBiquadsInput(), [&block, &limiters](const QString &t, const TreeItem *c) {
                if (t == FirTag)
                    block.setFir(Zan::variantToFloatVector(c->data()));
                else if (t == PilotActiveTag)
                    block.setFlag(BitPilotActive, c->data().toBool());
                else if (t == PilotFrequencyTag)
                    block.setPilotFrequency(quint16(codeOf(c)));
                else if (t == PilotThresholdTag)
                    block.setPilotThreshold(quint8(codeOf(c)));
                else if (t == QLatin1String("peaklimiter") || t == QLatin1String("rmslimiter"))
                    // The layout has no input limiter records: counted, not stored.
                    qWarning() << "Input limiter" << limiters++ << "has no room in the image; not stored";
                else
                    return false;
                return true;
            });
        } else if (tag == OutputTag) {
            requireRecord(child->position(), header.nOutputs(), tag);
            OutputBlock block = record.output(child->position());
            int slot = 0;
            writeOutputItem(child, block, header.nBiquadsOutput(), [&block, &slot](const QString &t, const TreeItem *c) {
                if (t == FirTag) {
                    block.setFir(Zan::variantToFloatVector(c->data()));
                } else if (t == BandPeakTag || t == BandRmsTag) {
                    // More limiters than slots would overwrite the next output's.
                    requireRecord(slot, AddressSchemer::BandLimitersPerOutput, t);
                    Zan::BandLimiterBlock limiter = block.bandLimiter(slot++);
                    Zan::Bin::writeBandLimiter(c, limiter);
                } else {
                    return false;
                }
                return true;
            });
        } else if (tag == HardwareInputTag) {
            requireRecord(child->position(), record.nHardwareInputs(), tag);
            writeHardwareInput(child, record.hardwareInput(child->position()));
        } else if (tag == QLatin1String("name")) {
            record.setName(child->data().toString());
        } else if (tag == QLatin1String("samplerate")) {
            record.setSampleRate(quint8(codeOf(child)));
        } else if (tag == QLatin1String("algorithm-id")) {
            record.setAlgorithmId(quint8(codeOf(child)));
        } else if (tag == QLatin1String("algorithm-version")) {
            record.setAlgorithmVersion(quint8(codeOf(child)));
        } else if (tag == QLatin1String("powerlimiter")) {
            Zan::Bin::writeLimiter(child, record.rawLimiter());
        } else if (tag == QLatin1String("beam-blob")) {
            record.setBeamBlob(child->data().toString());
        } else {
            qDebug() << "Ignoring item with tag" << tag << "(child of device)";
        }
    }
    header.setFlags(quint16(header.flags() | Zan::FileBlock::FlagComplete));
}

void PresetBinaryFileMapper::writeHardwareInput(const TreeItem *item, Zan::tHardwareInput *record)
{
    Flags::set<2>(record, HwActive, item->childData(QStringLiteral("active"), 0).toBool());
    Flags::set<2>(record, HwAesSpdifSwitch, item->childData(QStringLiteral("aesspdifswitch"), 0).toBool());
    const int stereo = Zan::Bin::childCode(item, StereoChannelTag);
    Flags::set<2>(record, HwRight, stereo == 1);
    Flags::set<2>(record, HwLeftRight, stereo == StereoLeftRight);
    Zan::Rec::set<quint16, 0>(record, quint16(Zan::Bin::childCode(item, GainTag)));
    Zan::Rec::set<quint8, 4>(record, quint8(Zan::Bin::childCode(item, InputTypeTag)));
}

} // namespace VykBin
