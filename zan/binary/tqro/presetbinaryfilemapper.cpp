#include "zan/binary/tqro/presetbinaryfilemapper.h"

#include "zan/binary/blockcodecs.h"
#include "zan/binary/floatvectorscrambler.h"
#include "zan/binary/jov/jovmappingutils.h"
#include "zan/binary/mappertreehelpers.h"
#include "zan/binary/partialcrc.h"
#include "zan/common/exception.h"
#include "zan/common/logging.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/floatvector.h"
#include "zan/preset/presetdescription.h"
#include "zan/preset/tiaddr.h"
#include "zan/preset/treefunctions.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treeitemaddresshelper.h"
#include "zan/preset/treeitemdescription.h"
#include "zan/preset/treetags.h"

#include <QDebug>
#include <QHash>

namespace TqroBin {

using namespace Zan::Tags;
using Zan::TreeItem;

namespace {

// Images up to version 3 carry a beam blob field of this size and no length.
constexpr quint16 OldBeamBlobLength = 512;
constexpr quint8 NoComponentIdxByte = 0xFF; // the low byte of -1

bool childFlag(const TreeItem *item, const QString &tag)
{
    return item->childData(tag, 0).toBool();
}

int firLengthOf(const TreeItem *channel)
{
    return channel->hasChild(FirTag) ? Zan::variantToFloatVector(channel->childData(FirTag, 0)).size() : 0;
}

void require(bool condition, const QString &message)
{
    if (!condition)
        throw Zan::TreeExportFailure(message);
}

int maxChildren(const Zan::PresetDescription *description, const QString &parent, const QString &child)
{
    return qMax(description->nMaxChildren(parent, child), 0);
}

// One kind of band limiter while counting an output's limiter EQs.
struct LimiterKind
{
    const QString &tag;
    int nSlots;
    QVector<quint8> &counts;
};

template <typename Block>
using FieldWriter = void (*)(const TreeItem *child, Block &block);

// Fields that input and output records share.
template <typename Block>
QHash<QString, FieldWriter<Block>> channelWriters()
{
    return {
        {DelayTag, [](const TreeItem *c, Block &b) { b.setDelay(quint16(c->binaryValue())); }},
        {GainTag, [](const TreeItem *c, Block &b) { b.setGain(quint16(c->binaryValue())); }},
        {MuteTag, [](const TreeItem *c, Block &b) { b.setMute(c->data().toBool()); }},
        {PhaseInversionTag, [](const TreeItem *c, Block &b) { b.setPhaseInversion(c->data().toBool()); }},
        {InputTypeTag, [](const TreeItem *c, Block &b) { b.setInputtype(quint8(c->binaryValue())); }},
    };
}

const QHash<QString, FieldWriter<InputBlock>> &inputWriters()
{
    static const QHash<QString, FieldWriter<InputBlock>> writers = channelWriters<InputBlock>();
    return writers;
}

const QHash<QString, FieldWriter<OutputBlock>> &outputWriters()
{
    static const QHash<QString, FieldWriter<OutputBlock>> writers = [] {
        QHash<QString, FieldWriter<OutputBlock>> w = channelWriters<OutputBlock>();
        w.insert(ExtGainTag, [](const TreeItem *c, OutputBlock &b) { b.setExtgain(quint16(c->binaryValue())); });
        w.insert(MaxVTag, [](const TreeItem *c, OutputBlock &b) { b.setMaxv(quint16(c->binaryValue())); });
        w.insert(ImpedanceTag, [](const TreeItem *c, OutputBlock &b) { b.setImpedance(quint16(c->binaryValue())); });
        w.insert(MaxWTag, [](const TreeItem *c, OutputBlock &b) { b.setMaxw(quint16(c->binaryValue())); });
        w.insert(IgnoredByPowerLimiterTag,
                 [](const TreeItem *c, OutputBlock &b) { b.setIgnoredbypowerlimiter(c->data().toBool()); });
        return w;
    }();
    return writers;
}

// Stores the scrambled coefficients and their checksum; an empty FIR writes nothing.
template <typename Block>
void writeFir(const TreeItem *fir, Block &block)
{
    FloatVector coefficients = Zan::variantToFloatVector(fir->data());
    if (coefficients.isEmpty())
        return;
    Zan::obfuscate(coefficients);
    block.setFir(coefficients);
    block.setCrcFir(Zan::partialCrc(block.firBytes(), qint64(block.firLength()) * 4));
}

// The unscrambled coefficients after their checksum matched the stored bytes.
template <typename Block>
FloatVector readFir(const Block &block)
{
    if (block.firLength() == 0)
        return {};
    const quint16 computed = Zan::partialCrc(block.firBytes(), qint64(block.firLength()) * 4);
    if (computed != block.crcFir())
        throw Zan::TreeImportFailure(
            QStringLiteral("FIR checksum mismatch: stored %1, computed %2").arg(block.crcFir()).arg(computed));
    FloatVector coefficients = block.fir();
    Zan::deobfuscate(coefficients);
    return coefficients;
}

template <typename Block>
void writeChannelField(const QHash<QString, FieldWriter<Block>> &writers, const TreeItem *child, Block &block,
                       const char *where)
{
    const auto writer = writers.constFind(child->xmlTag());
    if (writer != writers.constEnd())
        (*writer)(child, block);
    else if (child->xmlTag() == FirTag)
        writeFir(child, block);
    else
        qCDebug(Zan::lcBinary) << "Ignoring item with tag" << child->xmlTag() << where;
}

template <typename Block>
void writeLimiterEqs(const TreeItem *limiter, const Block &block)
{
    const QList<TreeItem *> eqs = limiter->childrenByXmlTag(EqTag);
    for (int k = 0; k < eqs.size(); ++k)
        Zan::Bin::writeEQ(eqs.at(k), block.rawBiquad(k));
}

void writeComponentSpecMini(const TreeItem *spec, Zan::tComponentSpecMini *record)
{
    const QList<TreeItem *> modelIds = spec->childrenByXmlTag(ModelIdTag);
    Zan::Rec::set<quint16, 64>(record, quint16(spec->childData(DeviceTypeIdTag, 0).toInt()));
    Zan::Rec::set<quint8, 66>(record, quint8(spec->childData(VendorIdTag, 0).toInt()));
    Zan::Rec::set<quint8, 67>(record, quint8(modelIds.size()));
    // A single component carries no index.
    const int index = modelIds.size() >= 2 ? spec->childData(ComponentIdxTag, 0).toInt() : 0;
    Zan::Rec::set<quint8, 68>(record, quint8(index));
    for (int k = 0; k < modelIds.size() && k < Zan::tComponentSpecMini::MaxModelIds; ++k)
        qToLittleEndian<quint16>(quint16(modelIds.at(k)->data().toInt()), record->bytes + 2 * k);
}

void readComponentSpecMini(Zan::DPreset *preset, const Zan::tComponentSpecMini *record)
{
    const int count = Zan::Rec::get<quint8, 67>(record);
    if (count > Zan::tComponentSpecMini::MaxModelIds)
        throw Zan::TreeImportFailure(QStringLiteral("Max number of components exceeded: %1 > %2")
                                         .arg(count)
                                         .arg(Zan::tComponentSpecMini::MaxModelIds));
    const Zan::TIAddr address{DeviceTag, ComponentSpecMiniTag};
    TreeItem *spec = preset->itemForAddress(address);
    spec->setChildDataFromBinaryImported(DeviceTypeIdTag, Zan::Rec::get<quint16, 64>(record));
    spec->setChildDataFromBinaryImported(VendorIdTag, Zan::Rec::get<quint8, 66>(record));
    // The writer stores -1 ("no component") as its low byte, which lies outside the item's range.
    const quint8 index = Zan::Rec::get<quint8, 68>(record);
    spec->setChildDataFromBinaryImported(ComponentIdxTag, index == NoComponentIdxByte ? -1 : int(index));
    preset->setNChildren(address, ModelIdTag, count);
    for (int k = 0; k < count; ++k)
        spec->child(ModelIdTag, k)->setDataFromBinaryImported(qFromLittleEndian<quint16>(record->bytes + 2 * k));
}

// Resizes the limiter's EQs to the record's count (the description bounds it) and reads them.
template <typename Block>
TreeItem *readLimiterEqs(Zan::DPreset *preset, const Zan::TIAddr &address, const Block &block, int count)
{
    preset->setNChildren(address, EqTag, count);
    TreeItem *limiter = preset->itemForAddress(address);
    for (int m = 0; m < count; ++m)
        Zan::Bin::readEQ(limiter->child(EqTag, m), block.rawBiquad(m));
    return limiter;
}

void readFilters(const Zan::PresetDescription *description, TreeItem *output, const OutputBlock &block)
{
    Zan::deleteChildrenWithTag(output, FilterTag);
    const int n = maxChildren(description, OutputTag, FilterTag);
    for (int f = 0; f < n; ++f) {
        const Zan::tFilter *record = block.rawFilter(f);
        if (Zan::Rec::bit<7>(record, 1)) // valid
            Zan::Bin::readFilter(output->createChild(FilterTag), record);
    }
}

} // namespace

PresetBinaryFileMapper::PresetBinaryFileMapper(const Zan::PresetDescription *description)
    : Zan::BinaryMapperBase(description)
{
}

AddressSchemer PresetBinaryFileMapper::schemerForPreset(const Zan::DPreset *preset) const
{
    const Zan::PresetDescription *d = description();
    const TreeItem *device = preset->deviceItem();
    const TreeItem *input = device->child(InputTag, 0);
    const int inputFirLength = firLengthOf(input);
    const int nInputEqs = input->childCountByXmlTag(EqTag);
    const int inputEqSlots = maxChildren(d, InputTag, EqTag);
    require(nInputEqs <= inputEqSlots,
            QStringLiteral("Input needs %1 EQs but its record has %2").arg(nInputEqs).arg(inputEqSlots));

    const int nOutputs = Zan::TreeItemAddressHelper::nOutputs(preset);
    require(nOutputs <= 255, QStringLiteral("%1 outputs exceed the 255 an image can describe").arg(nOutputs));
    const int nPeak = maxChildren(d, OutputTag, BandPeakLimiterTag) + maxChildren(d, OutputTag, PeakLimiterTag);
    const int nRms = maxChildren(d, OutputTag, BandRmsLimiterTag) + maxChildren(d, OutputTag, RmsLimiterTag);
    // Band limiters are numbered image-wide in one byte.
    require(nOutputs * qMax(nPeak, nRms) <= 256,
            QStringLiteral("%1 outputs with %2 band limiters each exceed the 256 an image can number")
                .arg(nOutputs)
                .arg(qMax(nPeak, nRms)));
    const int nFilters = maxChildren(d, OutputTag, FilterTag);

    QVector<quint16> outputFirLengths;
    QVector<quint8> peakCounts;
    QVector<quint8> rmsCounts;
    qint64 firTotal = inputFirLength;
    int maxBiquads = 0;
    for (int i = 0; i < nOutputs; ++i) {
        const TreeItem *output = preset->itemForAddress(Zan::outputItemAddress(i));
        const int firLength = firLengthOf(output);
        firTotal += firLength;
        outputFirLengths.append(quint16(firLength));
        const bool off = Zan::inputtypeOfItem(output, 0) == InputtypeOff;
        const LimiterKind kinds[] = {{BandPeakLimiterTag, nPeak, peakCounts}, {BandRmsLimiterTag, nRms, rmsCounts}};
        for (const LimiterKind &kind : kinds) {
            const QList<TreeItem *> limiters = output->childrenByXmlTag(kind.tag);
            require(limiters.size() <= kind.nSlots, QStringLiteral("Output %1 has %2 %3 but its record has %4")
                                                       .arg(i)
                                                       .arg(limiters.size())
                                                       .arg(kind.tag)
                                                       .arg(kind.nSlots));
            for (int j = 0; j < kind.nSlots; ++j) {
                const int nEqs = j < limiters.size() ? limiters.at(j)->childCountByXmlTag(EqTag) : 0;
                require(nEqs <= 255, QStringLiteral("%1 EQs of a band limiter exceed the 255 an image can count").arg(nEqs));
                // An "Off" output's record holds no limiter EQs; reserved but unwritten slots would not read back.
                require(!off || nEqs == 0,
                        QStringLiteral("Output %1 is off but its %2 %3 has %4 EQs").arg(i).arg(kind.tag).arg(j).arg(nEqs));
                kind.counts.append(quint8(nEqs));
            }
        }
        const int nOutputFilters = output->childCountByXmlTag(FilterTag);
        require(nOutputFilters <= nFilters,
                QStringLiteral("Output %1 has %2 filters but its record has %3").arg(i).arg(nOutputFilters).arg(nFilters));
        maxBiquads = qMax(maxBiquads, output->childCountByXmlTag(EqTag) + Zan::Bin::countFilterBiquads(output));
    }
    require(inputFirLength <= 0xFFFF && firTotal <= 0xFFFF,
            QStringLiteral("FIR coefficients exceed the 65535 an image can hold (%1)").arg(firTotal));

    const int blobLength = device->childData(BeamBlobTag, 0).toString().size();
    require(blobLength < BeamBlobTextLimit, QStringLiteral("beamBlobLength %1 exceeds max size %2")
                                                .arg(blobLength + 1)
                                                .arg(BeamBlobTextLimit));
    if (device->hasChild(ComponentSpecMiniTag)) {
        const int nModelIds = device->child(ComponentSpecMiniTag, 0)->childCountByXmlTag(ModelIdTag);
        require(nModelIds <= Zan::tComponentSpecMini::MaxModelIds,
                QStringLiteral("Max number of components exceeded: %1 > %2")
                    .arg(nModelIds)
                    .arg(Zan::tComponentSpecMini::MaxModelIds));
    }
    require(maxBiquads <= BiquadsPerOutput,
            QStringLiteral("Max number of biquads per output (%1) exceeded: %2").arg(BiquadsPerOutput).arg(maxBiquads));

    return AddressSchemer(d, quint8(nOutputs), outputFirLengths, quint16(inputFirLength), quint16(blobLength + 1),
                          peakCounts, rmsCounts, BiquadsPerOutput);
}

Zan::DPreset *PresetBinaryFileMapper::createDevicePreset() const
{
    return new Zan::DPreset(description());
}

void PresetBinaryFileMapper::mapPresetToFile(const Zan::DPreset *preset, TqroFile &file) const
{
    const TreeItem *device = preset->deviceItem();
    DeviceBlock record = file.deviceBlock();
    record.setName(Zan::deviceName(preset));
    record.setSamplerate(quint8(device->childBinaryValue(SampleRateTag, 0)));
    record.setAnalogGain(quint16(device->childBinaryValue(AnalogGainTag, 0)));
    record.setAesGain(quint16(device->childBinaryValue(AesGainTag, 0)));
    record.setUltimoGain(quint16(device->childBinaryValue(UltimoGainTag, 0)));
    record.setFallbackToAes(childFlag(device, FallbackToAesTag));
    record.setFallbackToAnalog(childFlag(device, FallbackToAnalogTag));
    record.setAlgorithmId(quint8(device->childBinaryValue(AlgorithmIdTag, 0)));
    record.setAlgorithmVersion(quint8(device->childBinaryValue(AlgorithmVersionTag, 0)));
    record.setBeamBlob(device->childData(BeamBlobTag, 0).toString());
    record.setFiltersetId(device->childData(FiltersetIdTag, 0).toString());

    Zan::FileBlock header = file.fileBlock();
    header.setPresetTypeId(preset->presetTypeId());
    header.setFileVersion(FileVersion);
    writeComponentSpecMini(device->child(ComponentSpecMiniTag, 0), record.rawComponentSpecMini());

    int o = 0;
    for (const TreeItem *child : device->childItems()) {
        if (child->xmlTag() == InputTag) {
            InputBlock block = record.input();
            int slot = 0;
            for (const TreeItem *field : child->childItems()) {
                if (field->xmlTag() == EqTag)
                    Zan::Bin::writeEQ(field, block.rawBiquad(slot++));
                else
                    writeChannelField(inputWriters(), field, block, "(child of input)");
            }
        } else if (child->xmlTag() == OutputTag) {
            OutputBlock block = record.output(o++);
            if (Zan::inputtypeOfItem(child, 0) == InputtypeOff) {
                block.setMute(true);
                block.setInputtype(quint8(child->childBinaryValue(InputTypeTag, 0)));
            } else {
                writeVykCoreOutput(child, block);
            }
        }
    }
    header.setFlags(quint16(header.flags() | Zan::FileBlock::FlagComplete));
}

void PresetBinaryFileMapper::writeVykCoreOutput(const TreeItem *output, OutputBlock &block) const
{
    int slot = 0;
    int filter = 0;
    int peak = 0;
    int rms = 0;
    for (const TreeItem *child : output->childItems()) {
        const QString tag = child->xmlTag();
        if (tag == EqTag) {
            Zan::Bin::writeEQ(child, block.rawBiquad(slot++));
        } else if (tag == FilterTag) {
            Zan::Bin::writeFilter(child, block.rawFilter(filter++));
        } else if (tag == BandPeakLimiterTag) {
            BandPeaklimiterBlock limiter = block.bandPeaklimiter(peak++);
            writeLimiterEqs(child, limiter);
            limiter.setPowerthreshold(quint16(child->childBinaryValue(PowerThresholdTag, 0)));
            limiter.setActive(childFlag(child, ActiveTag));
        } else if (tag == BandRmsLimiterTag) {
            BandRmslimiterBlock limiter = block.bandRmslimiter(rms++);
            writeLimiterEqs(child, limiter);
            limiter.setTimeconstant(quint16(child->childBinaryValue(TimeConstantTag, 0)));
            limiter.setReleaseRate(quint16(child->childBinaryValue(ReleaseRateTag, 0)));
            limiter.setPowerthreshold(quint16(child->childBinaryValue(PowerThresholdTag, 0)));
            limiter.setActive(childFlag(child, ActiveTag));
        } else {
            writeChannelField(outputWriters(), child, block, "(child of output)");
        }
    }
    for (const TreeItem *f : output->childrenByXmlTag(FilterTag))
        slot += writeFilterBiquads(f, block, slot);
}

int PresetBinaryFileMapper::writeFilterBiquads(const TreeItem *filter, const OutputBlock &block, int firstSlot) const
{
    if (!childFlag(filter, ActiveTag))
        return 0;
    const int count = JovBin::Detail::filterSectionCount(filter->childData(OrderTag, 0).toInt());
    JovBin::Detail::writeFilterSections(description(), filter, true, false, count,
                                        [&block, firstSlot](int s) { return block.rawBiquad(firstSlot + s); });
    return count;
}

quint32 PresetBinaryFileMapper::partialCrcLengthOfImage(const TqroFile &file) const
{
    const qint64 offset = file.fileBlock().zeroBasedAddress(file.deviceBlock().firBlockAddress());
    if (offset < 0 || offset > file.bytes().size())
        throw Zan::TreeImportFailure(QStringLiteral("FIR block address outside the image"));
    return quint32(offset);
}

void PresetBinaryFileMapper::mapFileToPreset(Zan::DPreset *preset, const TqroFile &file) const
{
    const Zan::FileBlock header = file.fileBlock();
    DeviceBlock record = file.deviceBlock();
    const quint32 version = header.fileVersion();
    if (version <= 3)
        record.setBeamBlobLength_(OldBeamBlobLength);
    preset->setPresetTypeId(header.presetTypeId());

    TreeItem *device = preset->deviceItem();
    device->setChildData(NameTag, record.name());
    device->setChildDataFromBinaryImported(SampleRateTag, record.samplerate());
    device->setChildData(FallbackToAesTag, record.isFallbackToAes());
    device->setChildData(FallbackToAnalogTag, record.isFallbackToAnalog());
    device->setChildDataFromBinaryImported(AnalogGainTag, record.analogGain());
    device->setChildDataFromBinaryImported(AesGainTag, record.aesGain());
    device->setChildDataFromBinaryImported(UltimoGainTag, record.ultimoGain());
    device->setChildDataFromBinaryImported(AlgorithmIdTag, record.algorithmId());
    device->setChildDataFromBinaryImported(AlgorithmVersionTag, record.algorithmVersion());
    // Length 0 marks an image written without its blob.
    device->setChildData(BeamBlobTag, record.beamBlobLength() == 0 ? QString() : record.beamBlob());
    if (version >= 3)
        device->setChildData(FiltersetIdTag, record.filtersetId());
    if (version >= 5)
        readComponentSpecMini(preset, record.rawComponentSpecMini());

    const Zan::TIAddr deviceAddress{DeviceTag};
    preset->setNChildren(deviceAddress, InputTag, header.nInputs());
    for (TreeItem *input : device->childrenByXmlTag(InputTag)) {
        const InputBlock block = record.input();
        input->setChildDataFromBinaryImported(DelayTag, block.delay());
        input->setChildDataFromBinaryImported(GainTag, block.gain());
        input->setChildData(MuteTag, block.isMute());
        input->setChildData(PhaseInversionTag, block.isPhaseInversion());
        input->setChildDataFromBinaryImported(InputTypeTag, block.inputtype());
        input->setChildData(FirTag, Zan::variantFromFloatVector(readFir(block)));
        JovBin::Detail::readEqSlots(input, header.nBiquadsInput(), [&block](int s) { return block.rawBiquad(s); });
    }

    preset->setNChildren(deviceAddress, OutputTag, header.nOutputs());
    const int nPeak = maxChildren(description(), OutputTag, BandPeakLimiterTag);
    const int nRms = maxChildren(description(), OutputTag, BandRmsLimiterTag);
    for (int o = 0; o < header.nOutputs(); ++o) {
        const Zan::TIAddr address = Zan::outputItemAddress(o);
        TreeItem *output = preset->itemForAddress(address);
        const OutputBlock block = record.output(o);
        // An "Off" output's coefficients are reserved but never stored.
        const bool off = block.inputtype() == InputtypeOff;
        output->setChildData(FirTag, Zan::variantFromFloatVector(off ? FloatVector() : readFir(block)));
        output->setChildDataFromBinaryImported(DelayTag, block.delay());
        output->setChildDataFromBinaryImported(GainTag, block.gain());
        output->setChildData(MuteTag, block.isMute());
        output->setChildData(PhaseInversionTag, block.isPhaseInversion());
        output->setChildDataFromBinaryImported(ExtGainTag, block.extgain());
        output->setChildDataFromBinaryImported(MaxVTag, block.maxv());
        output->setChildDataFromBinaryImported(MaxWTag, block.maxw());
        output->setChildDataFromBinaryImported(ImpedanceTag, block.impedance());
        output->setChildData(IgnoredByPowerLimiterTag, block.isIgnoredbypowerlimiter());
        output->setChildDataFromBinaryImported(InputTypeTag, block.inputtype());
        JovBin::Detail::readEqSlots(output, header.nBiquadsOutput(), [&block](int s) { return block.rawBiquad(s); });
        readFilters(description(), output, block);

        for (int j = 0; j < nPeak; ++j) {
            const BandPeaklimiterBlock limiter = block.bandPeaklimiter(j);
            TreeItem *item = readLimiterEqs(preset, address.child(BandPeakLimiterTag, j), limiter,
                                            version >= 2 ? limiter.nBiquads() : 1);
            item->setChildDataFromBinaryImported(PowerThresholdTag, limiter.powerthreshold());
            item->setChildData(ActiveTag, limiter.isActive());
        }
        for (int j = 0; j < nRms; ++j) {
            const BandRmslimiterBlock limiter = block.bandRmslimiter(j);
            TreeItem *item = readLimiterEqs(preset, address.child(BandRmsLimiterTag, j), limiter,
                                            version >= 2 ? limiter.nBiquads() : 1);
            item->setChildDataFromBinaryImported(TimeConstantTag, limiter.timeconstant());
            item->setChildDataFromBinaryImported(ReleaseRateTag, limiter.releaseRate());
            item->setChildDataFromBinaryImported(PowerThresholdTag, limiter.powerthreshold());
            item->setChildData(ActiveTag, limiter.isActive());
        }
    }
}

} // namespace TqroBin
