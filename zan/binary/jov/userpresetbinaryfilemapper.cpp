#include "zan/binary/jov/userpresetbinaryfilemapper.h"

#include "zan/binary/blockcodecs.h"
#include "zan/binary/jov/jovmappingutils.h"
#include "zan/binary/mappertreehelpers.h"
#include "zan/common/logging.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/presetdescription.h"
#include "zan/preset/tibaddr.h"
#include "zan/preset/treefunctions.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treetags.h"

#include <QDebug>
#include <QHash>

namespace JovBin {

using namespace Zan::Tags;
using Zan::TreeItem;
using namespace Detail;

namespace {

constexpr int FileVersion = 1;
constexpr int ConfigurableLimiters = 2;

using OutputWriter = void (*)(const TreeItem *child, OutputBlock &block);

const QHash<QString, OutputWriter> &outputWriters()
{
    static const QHash<QString, OutputWriter> writers = {
        {PostFirDelayTag, [](const TreeItem *c, OutputBlock &b) { b.setPostFirDelay(quint16(c->binaryValue())); }},
        {GainTag, [](const TreeItem *c, OutputBlock &b) { b.setGain(quint16(c->binaryValue())); }},
        {MuteTag, [](const TreeItem *c, OutputBlock &b) { b.setMute(c->data().toBool()); }},
        {PhaseInversionTag, [](const TreeItem *c, OutputBlock &b) { b.setPhaseInversion(c->data().toBool()); }},
        {ExtGainTag, [](const TreeItem *c, OutputBlock &b) { b.setExtgain(quint16(c->binaryValue())); }},
        {ImpedanceTag, [](const TreeItem *c, OutputBlock &b) { b.setImpedance(quint16(c->binaryValue())); }},
        {MaxWTag, [](const TreeItem *c, OutputBlock &b) { b.setMaxw(quint16(c->binaryValue())); }},
        {ActiveTag, [](const TreeItem *c, OutputBlock &b) { b.setActive(c->data().toBool()); }},
        {PeakLimiterTag,
         [](const TreeItem *c, OutputBlock &b) {
             BandPeaklimiterBlock record = b.bandPeaklimiter(0);
             record.setPowerthreshold(quint16(c->childBinaryValue(PowerThresholdTag, 0)));
             record.setActive(flagOf(c, ActiveTag));
         }},
        {RmsLimiterTag,
         [](const TreeItem *c, OutputBlock &b) {
             BandRmslimiterBlock record = b.bandRmslimiter(0);
             record.setTimeconstant(quint16(c->childBinaryValue(TimeConstantTag, 0)));
             record.setReleaseRate(quint16(c->childBinaryValue(ReleaseRateTag, 0)));
             record.setPowerthreshold(quint16(c->childBinaryValue(PowerThresholdTag, 0)));
             record.setActive(flagOf(c, ActiveTag));
         }},
    };
    return writers;
}

// The base preset the context supplies; null without one.
const Zan::DPreset *basePresetOf(const Zan::DPreset *preset)
{
    const Zan::TIAddr address{ContextTag, BasePresetTag};
    if (!preset->hasAddress(address))
        return nullptr;
    return qobject_cast<const Zan::DPreset *>(preset->readValue(address).value<QObject *>());
}

int maxOrderOf(const TreeItem *baseFilter)
{
    return baseFilter->hasChild(MaxOrderTag) ? baseFilter->childData(MaxOrderTag, 0).toInt() : 0;
}

// The base filters that take a user filter, in order.
QList<const TreeItem *> userControllableBaseFilters(const Zan::DPreset *base, const Zan::TIAddr &outputAddress)
{
    QList<const TreeItem *> filters;
    if (!base)
        return filters;
    const Zan::TIBAddr batch{outputAddress, FilterTag, Zan::TIBAddr::Wildcard{}};
    for (const TreeItem *filter : base->itemsForAddress(batch)) {
        if (flagOf(filter, IsSpecialTag))
            filters << filter;
    }
    return filters;
}

void readOutput(const Zan::PresetDescription *description, TreeItem *item, const OutputBlock &block,
                int nBiquadsOutput, int nLimiters)
{
    item->setChildDataFromBinaryImported(PostFirDelayTag, block.postFirDelay());
    item->setChildDataFromBinaryImported(GainTag, block.gain());
    item->setChildData(MuteTag, block.isMute());
    item->setChildData(PhaseInversionTag, block.isPhaseInversion());
    item->setChildData(ActiveTag, block.isActive());
    readEqSlots(item, nBiquadsOutput, [&block](int s) { return block.rawBiquad(s); });
    readFilterRecords(description, item, block);
    if (nLimiters == 0)
        return;
    if (nLimiters != ConfigurableLimiters)
        throw Zan::TreeImportFailure(QStringLiteral("Unsupported number of limiters in User Preset: %1").arg(nLimiters));
    if (!block.isLimiterConfigurable())
        return;
    item->createChild(ExtGainTag)->setDataFromBinaryImported(block.extgain());
    item->createChild(MaxWTag)->setDataFromBinaryImported(block.maxw());
    item->createChild(ImpedanceTag)->setDataFromBinaryImported(block.impedance());
    const BandPeaklimiterBlock peakRecord = block.bandPeaklimiter(0);
    TreeItem *peak = item->createChild(PeakLimiterTag);
    peak->setChildDataFromBinaryImported(PowerThresholdTag, peakRecord.powerthreshold());
    peak->setChildData(ActiveTag, peakRecord.isActive());
    const BandRmslimiterBlock rmsRecord = block.bandRmslimiter(0);
    TreeItem *rms = item->createChild(RmsLimiterTag);
    rms->setChildDataFromBinaryImported(TimeConstantTag, rmsRecord.timeconstant());
    rms->setChildDataFromBinaryImported(ReleaseRateTag, rmsRecord.releaseRate());
    rms->setChildDataFromBinaryImported(PowerThresholdTag, rmsRecord.powerthreshold());
    rms->setChildData(ActiveTag, rmsRecord.isActive());
}

} // namespace

UserPresetBinaryFileMapper::UserPresetBinaryFileMapper(const Zan::PresetDescription *description)
    : Zan::BinaryMapperBase(description)
{
}

AddressSchemer UserPresetBinaryFileMapper::schemerForPreset(const Zan::DPreset *preset) const
{
    const TreeItem *device = preset->deviceItem();
    const int nOutputs = device->childCountByXmlTag(OutputTag);
    return AddressSchemer(description(), quint8(Zan::nInputs(preset)), quint8(nOutputs),
                          quint8(device->childCountByXmlTag(HardwareOutputTag)),
                          QVector<quint16>(nOutputs, 0));
}

Zan::DPreset *UserPresetBinaryFileMapper::createDevicePreset() const
{
    return new Zan::DPreset(description());
}

void UserPresetBinaryFileMapper::mapPresetToFile(const Zan::DPreset *preset, JovFile &file) const
{
    const TreeItem *device = preset->deviceItem();
    DeviceBlock record = file.deviceBlock();
    const AddressSchemer schemer = schemerForPreset(preset);
    record.setName(Zan::deviceName(preset));

    Zan::FileBlock header = file.fileBlock();
    header.setPresetTypeId(preset->presetTypeId());
    header.setFileVersion(FileVersion);
    header.setBasePresetIdx(quint8(device->child(BaseTag, 0)->childData(PresetIdxTag, 0).toInt()));

    writeStereoLinks(preset, record);

    int nInput = 0;
    int nOutput = 0;
    for (const TreeItem *child : device->childItems()) {
        const QString tag = child->xmlTag();
        if (tag == InputTag) {
            requireRoom(child->childCountByXmlTag(EqTag), schemer.nBiquadsInput(), QStringLiteral("input EQs"));
            InputBlock input = record.input(nInput++);
            int slot = 0;
            for (const TreeItem *item : child->childItems()) {
                if (item->xmlTag() == EqTag) {
                    Zan::Bin::writeEQ(item, input.rawBiquad(slot++));
                    continue;
                }
                if (!writeInputField(item, input))
                    qCDebug(Zan::lcBinary) << "Ignoring item with tag" << item->xmlTag() << "(child of input)";
            }
        } else if (tag == OutputTag) {
            OutputBlock output = record.output(nOutput);
            writeJovOutput(preset, Zan::outputItemAddress(nOutput), output);
            ++nOutput;
        }
    }
    header.setFlags(quint16(header.flags() | Zan::FileBlock::FlagComplete));
}

void UserPresetBinaryFileMapper::writeJovOutput(const Zan::DPreset *preset, const Zan::TIAddr &address,
                                                OutputBlock &block) const
{
    const TreeItem *item = preset->itemForAddress(address);
    const QList<TreeItem *> userFilters = item->childrenByXmlTag(FilterTag);
    const Zan::DPreset *base = basePresetOf(preset);
    // The sections of user filters follow their base filters; without the base they would be lost.
    if (!base && !userFilters.isEmpty())
        throw Zan::TreeExportFailure(
            QStringLiteral("User preset has filters but no base preset to place their sections"));
    const QList<const TreeItem *> baseFilters = userControllableBaseFilters(base, address);

    int eqSlots = item->childCountByXmlTag(EqTag);
    for (int i = 0; i < baseFilters.size() && i < userFilters.size(); ++i)
        eqSlots += filterSectionCount(maxOrderOf(baseFilters.at(i)));
    requireRoom(eqSlots, AddressSchemer::BiquadsPerOutput, QStringLiteral("EQ sections"));
    requireRoom(userFilters.size(), description()->nMaxChildren(OutputTag, FilterTag), QStringLiteral("filters"));

    block.setLimiterConfigurable(item->hasChild(PeakLimiterTag) && item->hasChild(RmsLimiterTag));
    int eqSlot = 0;
    int filterRecord = 0;
    for (const TreeItem *child : item->childItems()) {
        const QString tag = child->xmlTag();
        if (tag == EqTag) {
            Zan::Bin::writeEQ(child, block.rawBiquad(eqSlot++));
        } else if (tag == FilterTag) {
            Zan::Bin::writeFilter(child, block.rawFilter(filterRecord++));
        } else {
            const auto writer = outputWriters().constFind(tag);
            if (writer == outputWriters().constEnd())
                qCDebug(Zan::lcBinary) << "Ignoring item with tag" << tag << "(child of output)";
            else
                (*writer)(child, block);
        }
    }
    for (int i = 0; i < baseFilters.size() && i < userFilters.size(); ++i)
        eqSlot += writeFilterBiquads(userFilters.at(i), baseFilters.at(i), block, eqSlot);
}

int UserPresetBinaryFileMapper::writeFilterBiquads(const TreeItem *userFilter, const TreeItem *baseFilter,
                                                   const OutputBlock &block, int firstSlot) const
{
    const int count = filterSectionCount(maxOrderOf(baseFilter));
    writeFilterSections(description(), userFilter, flagOf(userFilter, ActiveTag), false, count,
                        [&block, firstSlot](int s) { return block.rawBiquad(firstSlot + s); });
    return count;
}

void UserPresetBinaryFileMapper::mapFileToPreset(Zan::DPreset *preset, const JovFile &file) const
{
    const Zan::FileBlock header = file.fileBlock();
    const DeviceBlock record = file.deviceBlock();
    const Zan::TIAddr deviceAddress{DeviceTag};
    TreeItem *device = preset->deviceItem();

    preset->setPresetTypeId(header.presetTypeId());
    device->setChildData(NameTag, record.name());
    device->child(BaseTag, 0)->setChildDataFromBinaryImported(PresetIdxTag, header.basePresetIdx());

    const int nInputs = header.nInputs();
    readStereoLinks(preset, record, nInputs);
    preset->setNChildren(deviceAddress, InputTag, nInputs);
    for (int i = 0; i < nInputs; ++i) {
        const InputBlock input = record.input(i);
        TreeItem *item = device->child(InputTag, i);
        item->setChildDataFromBinaryImported(DelayTag, input.delay());
        item->setChildDataFromBinaryImported(GainTag, input.gain());
        item->setChildData(MuteTag, input.isMute());
        setFlagIfPresent(item, PhaseInversionTag, input.isPhaseInversion());
        importCodeIfPresent(item, InputTypeTag, input.inputtype());
        readEqSlots(item, header.nBiquadsInput(), [&input](int s) { return input.rawBiquad(s); });
    }

    const int nOutputs = header.nOutputs();
    preset->setNChildren(deviceAddress, OutputTag, nOutputs);
    for (int o = 0; o < nOutputs; ++o)
        readOutput(description(), device->child(OutputTag, o), record.output(o), header.nBiquadsOutput(),
                   header.nLimiterOutput());
}

} // namespace JovBin
