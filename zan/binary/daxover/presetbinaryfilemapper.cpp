#include "zan/binary/daxover/presetbinaryfilemapper.h"

#include "zan/binary/blockcodecs.h"
#include "zan/binary/floatvectorscrambler.h"
#include "zan/binary/mappertreehelpers.h"
#include "zan/binary/partialcrc.h"
#include "zan/binary/textfield.h"
#include "zan/common/logging.h"
#include "zan/filters/biquadfilter.h"
#include "zan/filters/iirfilter.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/floatvector.h"
#include "zan/preset/presetdescription.h"
#include "zan/preset/presetfilters.h"
#include "zan/preset/tiaddr.h"
#include "zan/preset/treefunctions.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treeitemdescription.h"
#include "zan/preset/treetags.h"

#include <QDebug>
#include <QHash>
#include <QSet>

namespace DAXoverBin {

using namespace Zan::Tags;
using Zan::TreeItem;

namespace {

constexpr quint16 ValidBit = 0x8000;
constexpr quint16 EqMarkBit = 0x4000;
constexpr quint16 ActiveBit = 0x1000;
constexpr quint16 CompleteFlag = 0x8000;

bool childFlag(const TreeItem *item, const QString &tag)
{
    return item->child(tag, 0)->data().toBool();
}

// The seven speaker texts with their field offsets and sizes.
struct TextField
{
    const Zan::Tag *tag;
    int offset;
    int length;
};

const TextField SpeakerTexts[] = {
    {&ProductLineIdTag, Zan::tSpeakerMeta::ProductLineId, Zan::tSpeakerMeta::IdLength},
    {&ProductLineNameTag, Zan::tSpeakerMeta::ProductLineName, Zan::tSpeakerMeta::NameLength},
    {&SpeakerComponentIdTag, Zan::tSpeakerMeta::SpeakerComponentId, Zan::tSpeakerMeta::IdLength},
    {&SpeakerComponentNameTag, Zan::tSpeakerMeta::SpeakerComponentName, Zan::tSpeakerMeta::NameLength},
    {&PresetIdTag, Zan::tSpeakerMeta::PresetId, Zan::tSpeakerMeta::IdLength},
    {&PresetDisplayNameTag, Zan::tSpeakerMeta::PresetDisplayName, Zan::tSpeakerMeta::NameLength},
    {&DescriptionTag, Zan::tSpeakerMeta::Description, Zan::tSpeakerMeta::DescriptionLength},
};

// Output children the image has no place for.
const QSet<QString> &droppedOutputTags()
{
    static const QSet<QString> tags = {
        PreFirDelayTag, PostFirDelayTag, MeasurementIdTag, ExtGainTag, LimiterTypeTag, CrossoverFirTag, IsEqPreFirTag,
    };
    return tags;
}

using OutputWriter = void (*)(const TreeItem *child, OutputBlock &block);

const QHash<QString, OutputWriter> &outputWriters()
{
    static const QHash<QString, OutputWriter> writers = {
        {DelayTag, [](const TreeItem *c, OutputBlock &b) { b.setDelay(quint32(c->binaryValue())); }},
        {GainTag, [](const TreeItem *c, OutputBlock &b) { b.setGain(quint16(c->binaryValue())); }},
        {ImpedanceTag, [](const TreeItem *c, OutputBlock &b) { b.setImpedance(quint16(c->binaryValue())); }},
        {FirLatencyTag, [](const TreeItem *c, OutputBlock &b) { b.setFirLatency(quint16(c->binaryValue())); }},
        {MuteTag, [](const TreeItem *c, OutputBlock &b) { b.setMute(c->data().toBool()); }},
        {PhaseInversionTag, [](const TreeItem *c, OutputBlock &b) { b.setPhaseInversion(c->data().toBool()); }},
    };
    return writers;
}

int filterSlots(const TreeItem *filter)
{
    if (!childFlag(filter, ActiveTag))
        return 0;
    const int order = filter->childData(OrderTag, 0).toInt();
    return order >= 1 ? (order + 1) / 2 : 0;
}

void requireRoom(int needed, int available, const QString &what)
{
    if (needed > available)
        throw Zan::TreeExportFailure(
            QStringLiteral("Output needs %1 %2 but its record has %3").arg(needed).arg(what).arg(available));
}

// Slots of an output are fixed regions; more entries than slots would overwrite the next output's.
void checkOutputFits(const TreeItem *output, const AddressSchemer &schemer)
{
    int eqSlots = output->childCountByXmlTag(EqTag);
    for (const TreeItem *filter : output->childrenByXmlTag(FilterTag))
        eqSlots += filterSlots(filter);
    requireRoom(eqSlots, AddressSchemer::BiquadsPerOutput, QStringLiteral("EQ sections"));
    requireRoom(output->childCountByXmlTag(FilterTag), schemer.nFilters(), QStringLiteral("filters"));
    requireRoom(output->childCountByXmlTag(BandPeakLimiterTag), schemer.nBandPeaklimiters(), QStringLiteral("band peak limiters"));
    requireRoom(output->childCountByXmlTag(BandRmsLimiterTag), schemer.nBandRmslimiters(), QStringLiteral("band RMS limiters"));
    for (const QString &tag : {BandPeakLimiterTag, BandRmsLimiterTag}) {
        for (const TreeItem *limiter : output->childrenByXmlTag(tag))
            requireRoom(limiter->childCountByXmlTag(EqTag), AddressSchemer::BiquadsPerBandLimiter,
                        QStringLiteral("band limiter EQs"));
    }
}

template <typename Block>
void writeLimiterEqs(const TreeItem *limiter, const Block &block)
{
    const QList<TreeItem *> eqs = limiter->childrenByXmlTag(EqTag);
    for (int i = 0; i < eqs.size(); ++i)
        Zan::Bin::writeEQ(eqs.at(i), block.rawBiquad(i));
}

void writeBandPeaklimiter(const TreeItem *limiter, BandPeaklimiterBlock block)
{
    writeLimiterEqs(limiter, block);
    block.setPowerthreshold(quint16(limiter->childBinaryValue(PowerThresholdTag, 0)));
    block.setHoldTime(quint8(limiter->childBinaryValue(HoldTimeTag, 0)));
    block.setActive(childFlag(limiter, ActiveTag));
    block.setAttackRate(quint16(limiter->childBinaryValue(AttackRateTag, 0)));
    block.setReleaseRate(quint16(limiter->childBinaryValue(ReleaseRateTag, 0)));
    block.setLookahead(childFlag(limiter, LookaheadTag));
}

void writeBandRmslimiter(const TreeItem *limiter, BandRmslimiterBlock block)
{
    writeLimiterEqs(limiter, block);
    block.setTimeconstant(quint16(limiter->childBinaryValue(TimeConstantTag, 0)));
    block.setReleaseRate(quint16(limiter->childBinaryValue(ReleaseRateTag, 0)));
    block.setPowerthreshold(quint16(limiter->childBinaryValue(PowerThresholdTag, 0)));
    block.setActive(childFlag(limiter, ActiveTag));
}

void writeFir(const TreeItem *fir, OutputBlock &block)
{
    FloatVector coefficients = Zan::variantToFloatVector(fir->data());
    if (coefficients.isEmpty())
        return;
    coefficients.detach();
    Zan::obfuscate(coefficients);
    block.setFir(coefficients);
    block.setCrcFir(Zan::partialCrc(block.firBytes(coefficients.size()), qint64(coefficients.size()) * 4));
}

// The IIR sections of the active filters, after the EQ slots; these slots are not marked as EQs, so
// reading leaves them out.
void writeFilterSections(const Zan::PresetDescription *description, const TreeItem *output, const OutputBlock &block,
                         int firstSlot, double sampleRateHz)
{
    const Zan::TreeItemDescription *frequency = description->itemDescriptionByXmlTag(FrequencyTag);
    const Zan::TreeItemDescription *quality = description->itemDescriptionByXmlTag(QualityTag);
    int slot = firstSlot;
    for (const TreeItem *filter : output->childrenByXmlTag(FilterTag)) {
        const int count = filterSlots(filter);
        if (count == 0)
            continue;
        const std::unique_ptr<Zan::IirFilter> cascade = Zan::buildFilterFromFilterItem(filter, sampleRateHz);
        const std::size_t nSections = cascade ? cascade->sections().size() : 0;
        for (int s = 0; s < count; ++s, ++slot) {
            Zan::tBiquad *biquad = block.rawBiquad(slot);
            quint16 flags = ValidBit;
            if (std::size_t(s) < nSections) {
                const Zan::BiquadFilter &section = cascade->sections().at(std::size_t(s));
                flags |= ActiveBit | quint16((int(section.type()) & 0xF) << 8);
                Zan::Rec::set<quint16, 8>(biquad, quint16(frequency->binaryValueFromVariant(section.freq())));
                Zan::Rec::set<quint32, 0>(biquad, quint32(quality->binaryValueFromVariant(section.q())));
            }
            Zan::Rec::set<quint16, 4>(biquad, flags);
        }
    }
}

void writeOutput(const Zan::PresetDescription *description, const TreeItem *output, OutputBlock &block,
                 double sampleRateHz)
{
    int eqSlot = 0;
    int filterSlot = 0;
    int peakSlot = 0;
    int rmsSlot = 0;
    for (const TreeItem *child : output->childItems()) {
        const QString tag = child->xmlTag();
        const auto writer = outputWriters().constFind(tag);
        if (writer != outputWriters().constEnd())
            (*writer)(child, block);
        else if (tag == EqTag)
            Zan::Bin::writeEQ(child, block.rawBiquad(eqSlot++));
        else if (tag == FilterTag)
            Zan::Bin::writeFilter(child, block.rawFilter(filterSlot++));
        else if (tag == BandPeakLimiterTag)
            writeBandPeaklimiter(child, block.bandPeaklimiter(peakSlot++));
        else if (tag == BandRmsLimiterTag)
            writeBandRmslimiter(child, block.bandRmslimiter(rmsSlot++));
        else if (tag == FirTag)
            writeFir(child, block);
        else if (tag == SpeakerChannelMetaTag)
            Zan::Rec::set<quint8, 0>(block.rawSpeakerChannelMeta(), quint8(child->childBinaryValue(SpeakerChannelCategoryTag, 0)));
        else if (!droppedOutputTags().contains(tag))
            qCWarning(Zan::lcBinary) << "Ignoring item with tag" << tag << "(child of output)";
    }
    writeFilterSections(description, output, block, eqSlot, sampleRateHz);
}

template <typename Block>
void readLimiterEqs(const Zan::PresetDescription *description, const QString &limiterTag, TreeItem *limiter,
                    const Block &block)
{
    Zan::deleteChildrenWithTag(limiter, EqTag);
    const int n = qMin(description->nMaxChildren(limiterTag, EqTag), AddressSchemer::BiquadsPerBandLimiter);
    for (int s = 0; s < n; ++s) {
        const Zan::tBiquad *biquad = block.rawBiquad(s);
        if (Zan::Rec::get<quint16, 4>(biquad) & ValidBit)
            Zan::Bin::readEQ(limiter->createChild(EqTag), biquad);
    }
}

void readOutput(const Zan::PresetDescription *description, TreeItem *item, const OutputBlock &block, int nBiquads)
{
    item->setChildDataFromBinaryImported(DelayTag, int(block.delay()));
    item->setChildDataFromBinaryImported(GainTag, block.gain());
    item->setChildData(MuteTag, block.isMute());
    item->setChildData(PhaseInversionTag, block.isPhaseInversion());
    item->setChildDataFromBinaryImported(ImpedanceTag, block.impedance());
    FloatVector fir = block.fir();
    Zan::deobfuscate(fir);
    item->setChildData(FirTag, Zan::variantFromFloatVector(fir));
    item->setChildDataFromBinaryImported(FirLatencyTag, block.firLatency());

    Zan::deleteChildrenWithTag(item, EqTag);
    for (int s = 0; s < nBiquads; ++s) {
        const Zan::tBiquad *biquad = block.rawBiquad(s);
        if ((Zan::Rec::get<quint16, 4>(biquad) & (ValidBit | EqMarkBit)) == (ValidBit | EqMarkBit))
            Zan::Bin::readEQ(item->createChild(EqTag), biquad);
    }

    Zan::deleteChildrenWithTag(item, FilterTag);
    const int nFilters = description->nMaxChildren(OutputTag, FilterTag);
    for (int f = 0; f < nFilters; ++f) {
        const Zan::tFilter *record = block.rawFilter(f);
        if (Zan::Rec::bit<7>(record, 1))
            Zan::Bin::readFilter(item->createChild(FilterTag), record);
    }

    const int nPeak = description->nMaxChildren(OutputTag, BandPeakLimiterTag);
    for (int j = 0; j < nPeak; ++j) {
        const BandPeaklimiterBlock record = block.bandPeaklimiter(j);
        TreeItem *limiter = item->child(BandPeakLimiterTag, j);
        readLimiterEqs(description, BandPeakLimiterTag, limiter, record);
        limiter->setChildDataFromBinaryImported(AttackRateTag, record.attackRate());
        limiter->setChildDataFromBinaryImported(ReleaseRateTag, record.releaseRate());
        limiter->setChildDataFromBinaryImported(PowerThresholdTag, record.powerthreshold());
        limiter->setChildDataFromBinaryImported(HoldTimeTag, record.holdTime());
        limiter->setChildData(ActiveTag, record.isActive());
        limiter->setChildData(LookaheadTag, record.isLookahead());
    }
    const int nRms = description->nMaxChildren(OutputTag, BandRmsLimiterTag);
    for (int j = 0; j < nRms; ++j) {
        const BandRmslimiterBlock record = block.bandRmslimiter(j);
        TreeItem *limiter = item->child(BandRmsLimiterTag, j);
        readLimiterEqs(description, BandRmsLimiterTag, limiter, record);
        limiter->setChildDataFromBinaryImported(TimeConstantTag, record.timeconstant());
        limiter->setChildDataFromBinaryImported(ReleaseRateTag, record.releaseRate());
        limiter->setChildDataFromBinaryImported(PowerThresholdTag, record.powerthreshold());
        limiter->setChildData(ActiveTag, record.isActive());
    }

    item->child(SpeakerChannelMetaTag, 0)
        ->setChildDataFromBinaryImported(SpeakerChannelCategoryTag, Zan::Rec::get<quint8, 0>(block.rawSpeakerChannelMeta()));
}

} // namespace

PresetBinaryFileMapper::PresetBinaryFileMapper(const Zan::PresetDescription *description)
    : Zan::BinaryMapperBase(description)
{
}

AddressSchemer PresetBinaryFileMapper::schemerForPreset(const Zan::DPreset *preset) const
{
    QVector<quint16> firLengths;
    quint32 total = 0;
    for (const TreeItem *output : preset->deviceItem()->childrenByXmlTag(OutputTag)) {
        const int length = output->hasChild(FirTag) ? Zan::variantToFloatVector(output->childData(FirTag, 0)).size() : 0;
        total += quint32(length);
        // The device record holds the sum in 16 bits: more would shift every later output's coefficients.
        if (total > 0xFFFF)
            throw Zan::TreeExportFailure(
                QStringLiteral("FIR coefficients exceed the 65535 the image can hold (%1)").arg(total));
        firLengths.append(quint16(length));
    }
    return AddressSchemer(description(), firLengths);
}

Zan::DPreset *PresetBinaryFileMapper::createDevicePreset() const
{
    return new Zan::DPreset(description());
}

void PresetBinaryFileMapper::mapPresetToFile(const Zan::DPreset *preset, DAXoverFile &file) const
{
    const TreeItem *device = preset->deviceItem();
    const QList<TreeItem *> outputs = device->childrenByXmlTag(OutputTag);
    const AddressSchemer schemer = schemerForPreset(preset);
    for (const TreeItem *output : outputs)
        checkOutputFits(output, schemer);

    DeviceBlock block = file.deviceBlock();
    block.setName(Zan::deviceName(preset));
    block.setSamplerate(quint8(device->childBinaryValue(SampleRateTag, 0)));
    block.setAutoPreDelay(childFlag(device, AutoPreDelayTag));
    block.setXoverType(quint8(device->childBinaryValue(XoverTypeTag, 0)));

    Zan::FileBlock header = file.fileBlock();
    header.setPresetTypeId(preset->presetTypeId());
    header.setFileVersion(0);

    const TreeItem *meta = device->child(SpeakerMetaTag, 0);
    Zan::tSpeakerMeta *metaRecord = block.rawSpeakerMeta();
    for (const TextField &field : SpeakerTexts)
        Zan::writeZeroTerminatedName(reinterpret_cast<char *>(metaRecord->bytes + field.offset), field.length,
                                     meta->childData(*field.tag, 0).toString());
    Zan::Rec::set<quint16, 0>(metaRecord, quint16(meta->child(NominalBandTag, 0)->binaryValue()));
    Zan::Rec::set<quint16, 2>(metaRecord, quint16(meta->child(NominalBandTag, 1)->binaryValue()));

    const double sampleRateHz = Zan::readSamplerate(preset);
    for (int o = 0; o < outputs.size(); ++o) {
        OutputBlock out = block.output(o);
        writeOutput(description(), outputs.at(o), out, sampleRateHz);
    }
    header.setFlags(quint16(header.flags() | CompleteFlag));
}

void PresetBinaryFileMapper::mapFileToPreset(Zan::DPreset *preset, const DAXoverFile &file) const
{
    const Zan::FileBlock header = file.fileBlock();
    preset->setPresetTypeId(header.presetTypeId());
    const DeviceBlock block = file.deviceBlock();
    TreeItem *device = preset->deviceItem();
    device->setChildData(NameTag, block.name());
    device->setChildDataFromBinaryImported(SampleRateTag, block.samplerate());
    device->setChildData(AutoPreDelayTag, block.isAutoPreDelay());
    device->setChildDataFromBinaryImported(XoverTypeTag, block.xoverType());

    TreeItem *meta = device->child(SpeakerMetaTag, 0);
    const Zan::tSpeakerMeta *metaRecord = block.rawSpeakerMeta();
    for (const TextField &field : SpeakerTexts)
        meta->setChildData(*field.tag,
                           Zan::readZeroTerminatedName(reinterpret_cast<const char *>(metaRecord->bytes + field.offset),
                                                       field.length, true));
    meta->child(NominalBandTag, 0)->setDataFromBinaryImported(Zan::Rec::get<quint16, 0>(metaRecord));
    meta->child(NominalBandTag, 1)->setDataFromBinaryImported(Zan::Rec::get<quint16, 2>(metaRecord));

    const int nOutputs = header.nOutputs();
    preset->setNChildren(Zan::TIAddr{DeviceTag}, OutputTag, nOutputs);
    const QList<TreeItem *> outputs = device->childrenByXmlTag(OutputTag);
    for (int i = 0; i < nOutputs && i < outputs.size(); ++i)
        readOutput(description(), outputs.at(i), block.output(i), header.nBiquadsOutput());
}

} // namespace DAXoverBin
