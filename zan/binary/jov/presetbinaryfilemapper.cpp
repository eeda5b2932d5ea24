#include "zan/binary/jov/presetbinaryfilemapper.h"

#include "zan/binary/blockcodecs.h"
#include "zan/binary/floatvectorscrambler.h"
#include "zan/binary/jov/jovmappingutils.h"
#include "zan/binary/mappertreehelpers.h"
#include "zan/binary/partialcrc.h"
#include "zan/common/logging.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/floatvector.h"
#include "zan/preset/presetdescription.h"
#include "zan/preset/treefunctions.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treeitemaddresshelper.h"

#include <QDebug>
#include <QHash>

namespace JovBin {

using Zan::EqTag;
using Zan::TreeItem;
using namespace Detail;

namespace {

const QString DeviceTag = QStringLiteral("device");
const QString InputTag = QStringLiteral("input");
const QString OutputTag = QStringLiteral("output");
const QString HardwareoutputTag = QStringLiteral("hardwareoutput");
const QString FilterTag = QStringLiteral("filter");
const QString IsSpecialTag = QStringLiteral("is-special");
const QString ActiveTag = QStringLiteral("active");
const QString VirtualTag = QStringLiteral("virtual");
const QString FirTag = QStringLiteral("fir");
const QString BandPeakTag = QStringLiteral("band-peaklimiter");
const QString BandRmsTag = QStringLiteral("band-rmslimiter");
const QString CrossoverFirTag = QStringLiteral("crossover-fir");
const QString InputtypeTag = QStringLiteral("inputtype");
constexpr int FileVersion = 4;
constexpr quint8 NoOutputMap = 255;

// Device fields the mapper stores, each with its record setter and getter.
struct DeviceField
{
    const char *tag;
    void (DeviceBlock::*set)(quint16);
    quint16 (DeviceBlock::*get)() const;
};

const DeviceField DeviceCodeFields[] = {
    {"gain", &DeviceBlock::setGain, &DeviceBlock::gain},
    {"analog-gain", &DeviceBlock::setAnalogGain, &DeviceBlock::analogGain},
    {"aes-gain", &DeviceBlock::setAesGain, &DeviceBlock::aesGain},
    {"ultimo-gain", &DeviceBlock::setUltimoGain, &DeviceBlock::ultimoGain},
};

struct DeviceFlag
{
    const char *tag;
    void (DeviceBlock::*set)(bool);
    bool (DeviceBlock::*get)() const;
};

const DeviceFlag DeviceFlags[] = {
    {"auto-pre-delay", &DeviceBlock::setAutoPreDelay, &DeviceBlock::isAutoPreDelay},
    {"fallback-to-analog", &DeviceBlock::setFallbackToAnalog, &DeviceBlock::isFallbackToAnalog},
    {"fallback-to-aes", &DeviceBlock::setFallbackToAes, &DeviceBlock::isFallbackToAes},
};


using OutputWriter = void (*)(const TreeItem *child, OutputBlock &block);

// Plain fields of the output record; eq, filter, limiters, fir and crossover-fir are handled apart.
const QHash<QString, OutputWriter> &outputWriters()
{
    static const QHash<QString, OutputWriter> writers = {
        {QStringLiteral("delay"), [](const TreeItem *c, OutputBlock &b) { b.setDelay(quint16(c->binaryValue())); }},
        {QStringLiteral("post-fir-delay"), [](const TreeItem *c, OutputBlock &b) { b.setPostFirDelay(quint16(c->binaryValue())); }},
        {QStringLiteral("gain"), [](const TreeItem *c, OutputBlock &b) { b.setGain(quint16(c->binaryValue())); }},
        {QStringLiteral("mute"), [](const TreeItem *c, OutputBlock &b) { b.setMute(c->data().toBool()); }},
        {QStringLiteral("phase-inversion"), [](const TreeItem *c, OutputBlock &b) { b.setPhaseInversion(c->data().toBool()); }},
        {IsSpecialTag, [](const TreeItem *c, OutputBlock &b) { b.setIsSpecial(c->data().toBool()); }},
        {QStringLiteral("limiter-configurable"), [](const TreeItem *c, OutputBlock &b) { b.setLimiterConfigurable(c->data().toBool()); }},
        {QStringLiteral("extgain"), [](const TreeItem *c, OutputBlock &b) { b.setExtgain(quint16(c->binaryValue())); }},
        {QStringLiteral("maxv"), [](const TreeItem *c, OutputBlock &b) { b.setMaxv(quint16(c->binaryValue())); }},
        {QStringLiteral("impedance"), [](const TreeItem *c, OutputBlock &b) { b.setImpedance(quint16(c->binaryValue())); }},
        {QStringLiteral("ignoredbypowerlimiter"), [](const TreeItem *c, OutputBlock &b) { b.setIgnoredbypowerlimiter(c->data().toBool()); }},
        {QStringLiteral("maxw"), [](const TreeItem *c, OutputBlock &b) { b.setMaxw(quint16(c->binaryValue())); }},
        {QStringLiteral("measurement-id"), [](const TreeItem *c, OutputBlock &b) { b.setMeasurementId(quint16(c->binaryValue())); }},
        {InputtypeTag, [](const TreeItem *c, OutputBlock &b) { b.setInputtype(quint8(c->binaryValue())); }},
        {QStringLiteral("limiter-type"), [](const TreeItem *c, OutputBlock &b) { b.setLimiterType(quint8(c->binaryValue())); }},
        // Known, not stored: the active bit stays clear; pre-FIR delay follows from the two delays.
        {ActiveTag, [](const TreeItem *, OutputBlock &) {}},
        {QStringLiteral("pre-fir-delay"), [](const TreeItem *, OutputBlock &) {}},
        {VirtualTag, [](const TreeItem *, OutputBlock &) {}},
        {QStringLiteral("iirs-configurable"), [](const TreeItem *, OutputBlock &) {}},
    };
    return writers;
}

// Field offsets inside tCrossoverFir.
constexpr int XoFrequencies = 0;
constexpr int XoCharacteristics = 4;
constexpr int XoOrders = 6;
constexpr int XoTargetDelay = 8;
constexpr int XoTargetSpl = 10;
constexpr int XoSmoothing = 11;
constexpr int XoAlgorithm = 12;
constexpr int XoFlags = 13;
constexpr int XoPairs = 2;

struct CrossoverField
{
    int offset;
    int width; // bytes; a numbered field repeats at offset + width * position
    bool numbered;
};

const QHash<QString, CrossoverField> &crossoverFields()
{
    static const QHash<QString, CrossoverField> fields = {
        {QStringLiteral("frequency"), {XoFrequencies, 2, true}},
        {QStringLiteral("characteristic"), {XoCharacteristics, 1, true}},
        {QStringLiteral("order"), {XoOrders, 1, true}},
        {QStringLiteral("target-delay"), {XoTargetDelay, 2, false}},
        // Only the low 8 bits of the target SPL fit; the format has no room for more.
        {QStringLiteral("target-spl"), {XoTargetSpl, 1, false}},
        {QStringLiteral("smoothing-oct-fraction"), {XoSmoothing, 1, false}},
        {QStringLiteral("algorithm-id"), {XoAlgorithm, 1, false}},
    };
    return fields;
}

const QHash<QString, int> &crossoverFlagBits()
{
    static const QHash<QString, int> bits = {
        {ActiveTag, 0},
        {QStringLiteral("equalize-measurement"), 1},
        {QStringLiteral("use-optimizer"), 2},
        {QStringLiteral("low-pass-only"), 3},
    };
    return bits;
}

const QStringList &crossoverPassedOver()
{
    static const QStringList tags = {QStringLiteral("taps"), QStringLiteral("ir-windowing"),
                                     QStringLiteral("window-type"), QStringLiteral("window-parameter")};
    return tags;
}

void putField(Zan::tCrossoverFir *record, const CrossoverField &field, int position, int code)
{
    const int offset = field.offset + (field.numbered ? field.width * position : 0);
    Q_ASSERT(offset + field.width <= Zan::tCrossoverFir::Size);
    if (field.width == 2)
        qToLittleEndian<quint16>(quint16(code), record->bytes + offset);
    else
        record->bytes[offset] = quint8(code);
}

int takeField(const Zan::tCrossoverFir *record, const CrossoverField &field, int position)
{
    const int offset = field.offset + (field.numbered ? field.width * position : 0);
    return field.width == 2 ? qFromLittleEndian<quint16>(record->bytes + offset) : record->bytes[offset];
}

void writeCrossoverFir(const TreeItem *crossover, Zan::tCrossoverFir *record)
{
    for (const TreeItem *child : crossover->childItems()) {
        const QString tag = child->xmlTag();
        const auto field = crossoverFields().constFind(tag);
        if (field != crossoverFields().constEnd()) {
            if (field->numbered && child->position() >= XoPairs) {
                qWarning() << "Ignoring unexpected item with tag" << tag << "on crossover-fir";
                continue;
            }
            putField(record, *field, child->position(), child->binaryValue());
        } else if (crossoverFlagBits().contains(tag)) {
            Zan::Rec::setBit<XoFlags>(record, crossoverFlagBits().value(tag), child->data().toBool());
        } else if (!crossoverPassedOver().contains(tag)) {
            qWarning() << "Ignoring unexpected item with tag" << tag << "on crossover-fir";
        }
    }
}

void readCrossoverFir(TreeItem *crossover, const Zan::tCrossoverFir *record, int nTaps)
{
    if (nTaps > 0)
        crossover->setChildData(QStringLiteral("taps"), nTaps);
    for (auto bit = crossoverFlagBits().constBegin(); bit != crossoverFlagBits().constEnd(); ++bit)
        crossover->setChildData(bit.key(), Zan::Rec::bit<XoFlags>(record, bit.value()));
    for (auto field = crossoverFields().constBegin(); field != crossoverFields().constEnd(); ++field) {
        if (!field->numbered) {
            crossover->setChildDataFromBinaryImported(field.key(), takeField(record, *field, 0));
            continue;
        }
        const QList<TreeItem *> items = crossover->childrenByXmlTag(field.key());
        for (int p = 0; p < items.size() && p < XoPairs; ++p)
            items.at(p)->setDataFromBinaryImported(takeField(record, *field, p));
    }
}

// The order whose sections a filter reserves: its maximum order when user-controllable (where the
// description knows one), else its order.
int reservedOrder(const TreeItem *filter, bool special)
{
    const QString maxOrder = QStringLiteral("max-order");
    if (special && filter->description()->hasChild(maxOrder))
        return filter->childData(maxOrder, 0).toInt();
    return filter->childData(QStringLiteral("order"), 0).toInt();
}

int filterSlots(const TreeItem *filter)
{
    const bool special = flagOf(filter, IsSpecialTag);
    if (!special && !flagOf(filter, ActiveTag))
        return 0;
    return filterSectionCount(reservedOrder(filter, special));
}


// Refuses an output whose EQ sections, filters or band limiters would run into the next record's slots.
void checkOutputFits(const TreeItem *output, const AddressSchemer &schemer)
{
    int eqSlots = output->childCountByXmlTag(EqTag);
    for (const TreeItem *filter : output->childrenByXmlTag(FilterTag))
        eqSlots += filterSlots(filter);
    requireRoom(eqSlots, AddressSchemer::BiquadsPerOutput, QStringLiteral("EQ sections"));
    requireRoom(output->childCountByXmlTag(FilterTag), schemer.nFilters(), QStringLiteral("filters"));
    requireRoom(output->childCountByXmlTag(BandPeakTag), schemer.nBandPeaklimiters(), QStringLiteral("band peak limiters"));
    requireRoom(output->childCountByXmlTag(BandRmsTag), schemer.nBandRmslimiters(), QStringLiteral("band RMS limiters"));
}

void writeInput(const TreeItem *input, InputBlock &block, int nSlots)
{
    requireRoom(input->childCountByXmlTag(EqTag), nSlots, QStringLiteral("input EQs"));
    int slot = 0;
    for (const TreeItem *child : input->childItems()) {
        const QString tag = child->xmlTag();
        if (tag == EqTag) {
            if (flagOf(child, IsSpecialTag))
                Zan::Bin::writeEQ(child, block.rawBiquad(slot++));
            continue;
        }
        if (!writeInputField(child, block))
            qCDebug(Zan::lcBinary) << "Ignoring item with tag" << tag << "(child of input)";
    }
    for (const TreeItem *eq : input->childrenByXmlTag(EqTag)) {
        if (!flagOf(eq, IsSpecialTag))
            Zan::Bin::writeEQ(eq, block.rawBiquad(slot++));
    }
}

void writeFir(const TreeItem *fir, OutputBlock &block)
{
    FloatVector coefficients = Zan::variantToFloatVector(fir->data());
    if (coefficients.isEmpty())
        return;
    Zan::obfuscate(coefficients);
    block.setFir(coefficients);
    block.setCrcFir(Zan::partialCrc(block.firBytes(coefficients.size()), qint64(coefficients.size()) * 4));
}

void writeBandPeaklimiter(const TreeItem *limiter, BandPeaklimiterBlock block)
{
    if (limiter->hasChild(EqTag))
        Zan::Bin::writeEQ(limiter->child(EqTag, 0), block.rawBiquad());
    block.setAttackRate(quint16(limiter->childBinaryValue(QStringLiteral("attack-rate"), 0)));
    block.setReleaseRate(quint16(limiter->childBinaryValue(QStringLiteral("release-rate"), 0)));
    block.setPowerthreshold(quint16(limiter->childBinaryValue(QStringLiteral("powerthreshold"), 0)));
    block.setActive(flagOf(limiter, ActiveTag));
    block.setLookahead(flagOf(limiter, QStringLiteral("lookahead")));
}

void writeBandRmslimiter(const TreeItem *limiter, BandRmslimiterBlock block)
{
    if (limiter->hasChild(EqTag))
        Zan::Bin::writeEQ(limiter->child(EqTag, 0), block.rawBiquad());
    block.setTimeconstant(quint16(limiter->childBinaryValue(QStringLiteral("timeconstant"), 0)));
    block.setReleaseRate(quint16(limiter->childBinaryValue(QStringLiteral("release-rate"), 0)));
    block.setPowerthreshold(quint16(limiter->childBinaryValue(QStringLiteral("powerthreshold"), 0)));
    block.setActive(flagOf(limiter, ActiveTag));
}

void readOutput(const Zan::PresetDescription *description, TreeItem *item, const OutputBlock &block,
                int nBiquadsOutput)
{
    FloatVector fir = block.fir();
    Zan::deobfuscate(fir);
    item->setChildDataFromBinaryImported(QStringLiteral("delay"), block.delay());
    item->setChildDataFromBinaryImported(QStringLiteral("post-fir-delay"), block.postFirDelay());
    importCodeIfPresent(item, QStringLiteral("pre-fir-delay"), int(block.delay()) - int(block.postFirDelay()));
    item->setChildDataFromBinaryImported(QStringLiteral("gain"), block.gain());
    item->setChildData(QStringLiteral("mute"), block.isMute());
    item->setChildData(QStringLiteral("phase-inversion"), block.isPhaseInversion());
    setFlagIfPresent(item, IsSpecialTag, block.isIsSpecial());
    setFlagIfPresent(item, QStringLiteral("limiter-configurable"), block.isLimiterConfigurable());
    item->setChildDataFromBinaryImported(QStringLiteral("extgain"), block.extgain());
    item->setChildDataFromBinaryImported(QStringLiteral("maxv"), block.maxv());
    item->setChildDataFromBinaryImported(QStringLiteral("maxw"), block.maxw());
    item->setChildDataFromBinaryImported(QStringLiteral("impedance"), block.impedance());
    item->setChildData(QStringLiteral("ignoredbypowerlimiter"), block.isIgnoredbypowerlimiter());
    item->setChildDataFromBinaryImported(QStringLiteral("measurement-id"), block.measurementId());
    item->setChildData(FirTag, Zan::variantFromFloatVector(fir));
    item->setChildDataFromBinaryImported(QStringLiteral("limiter-type"), block.limiterType());
    item->setChildDataFromBinaryImported(InputtypeTag, block.inputtype());

    readEqSlots(item, nBiquadsOutput, [&block](int s) { return block.rawBiquad(s); });

    readFilterRecords(description, item, block);

    const int nPeak = description->nMaxChildren(OutputTag, BandPeakTag);
    for (int j = 0; j < nPeak; ++j) {
        const BandPeaklimiterBlock record = block.bandPeaklimiter(j);
        TreeItem *limiter = item->child(BandPeakTag, j);
        Zan::Bin::readEQ(limiter->child(EqTag, 0), record.rawBiquad());
        limiter->setChildDataFromBinaryImported(QStringLiteral("attack-rate"), record.attackRate());
        limiter->setChildDataFromBinaryImported(QStringLiteral("release-rate"), record.releaseRate());
        limiter->setChildDataFromBinaryImported(QStringLiteral("powerthreshold"), record.powerthreshold());
        limiter->setChildData(ActiveTag, record.isActive());
        limiter->setChildData(QStringLiteral("lookahead"), record.isLookahead());
    }
    const int nRms = description->nMaxChildren(OutputTag, BandRmsTag);
    for (int j = 0; j < nRms; ++j) {
        const BandRmslimiterBlock record = block.bandRmslimiter(j);
        TreeItem *limiter = item->child(BandRmsTag, j);
        Zan::Bin::readEQ(limiter->child(EqTag, 0), record.rawBiquad());
        limiter->setChildDataFromBinaryImported(QStringLiteral("timeconstant"), record.timeconstant());
        limiter->setChildDataFromBinaryImported(QStringLiteral("release-rate"), record.releaseRate());
        limiter->setChildDataFromBinaryImported(QStringLiteral("powerthreshold"), record.powerthreshold());
        limiter->setChildData(ActiveTag, record.isActive());
    }

    readCrossoverFir(item->child(CrossoverFirTag, 0), block.rawCrossoverFir(), fir.size());
}

} // namespace

PresetBinaryFileMapper::PresetBinaryFileMapper(const Zan::PresetDescription *description)
    : Zan::BinaryMapperBase(description)
{
}

AddressSchemer PresetBinaryFileMapper::schemerForPreset(const Zan::DPreset *preset) const
{
    const TreeItem *device = preset->deviceItem();
    QVector<quint16> firLengths;
    quint32 total = 0;
    for (const TreeItem *output : device->childrenByXmlTag(OutputTag)) {
        if (flagOf(output, VirtualTag))
            continue;
        const int length = output->hasChild(FirTag) ? Zan::variantToFloatVector(output->childData(FirTag, 0)).size() : 0;
        total += quint32(length);
        // Lengths are 16-bit fields: a longer FIR would be cut and shift every later output's coefficients.
        if (length > 0xFFFF || total > 0xFFFF)
            throw Zan::TreeExportFailure(
                QStringLiteral("FIR coefficients exceed the 65535 the image can hold (%1)").arg(total));
        firLengths.append(quint16(length));
    }
    const int nHardwareoutputs = device->childCountByXmlTag(HardwareoutputTag);
    return AddressSchemer(description(), quint8(Zan::nInputs(preset)), quint8(firLengths.size()),
                          quint8(nHardwareoutputs), firLengths);
}

Zan::DPreset *PresetBinaryFileMapper::createDevicePreset() const
{
    return new Zan::DPreset(description());
}

void PresetBinaryFileMapper::mapPresetToFile(const Zan::DPreset *preset, JovFile &file) const
{
    const TreeItem *device = preset->deviceItem();
    DeviceBlock record = file.deviceBlock();
    const AddressSchemer schemer = schemerForPreset(preset);

    record.setName(Zan::deviceName(preset));
    record.setSamplerate(quint8(device->childBinaryValue(QStringLiteral("samplerate"), 0)));
    for (const DeviceFlag &flag : DeviceFlags) {
        if (device->hasChild(QLatin1String(flag.tag)))
            (record.*flag.set)(flagOf(device, QLatin1String(flag.tag)));
    }
    // The device gain is written too: readers restore it from this field.
    for (const DeviceField &field : DeviceCodeFields) {
        if (device->hasChild(QLatin1String(field.tag)))
            (record.*field.set)(quint16(device->childBinaryValue(QLatin1String(field.tag), 0)));
    }
    record.setXoverType(quint8(device->childBinaryValue(QStringLiteral("xover-type"), 0)));

    Zan::FileBlock header = file.fileBlock();
    header.setPresetTypeId(preset->presetTypeId());
    header.setFileVersion(FileVersion);

    writeStereoLinks(preset, record);

    int nInput = 0;
    int nOutput = 0;
    int nHardwareoutput = 0;
    for (const TreeItem *child : device->childItems()) {
        const QString tag = child->xmlTag();
        if (tag == InputTag) {
            InputBlock input = record.input(nInput++);
            writeInput(child, input, schemer.nBiquadsInput());
        } else if (tag == OutputTag) {
            if (flagOf(child, VirtualTag))
                continue;
            OutputBlock output = record.output(nOutput++);
            if (Zan::inputtypeOfItem(child, 0) == Zan::InputOff) {
                output.setMute(true);
                output.setInputtype(quint8(child->childBinaryValue(InputtypeTag, 0)));
            } else {
                checkOutputFits(child, schemer);
                writeJovOutput(child, output);
            }
        } else if (tag == HardwareoutputTag) {
            Zan::tHardwareoutput *hw = record.rawHardwareoutput(nHardwareoutput++);
            const int map = child->childBinaryValue(QStringLiteral("output-map"), 0);
            Zan::Rec::set<quint8, 0>(hw, map < 0 ? NoOutputMap : quint8(map));
            Zan::Rec::setBit<1>(hw, 0, child->childData(QStringLiteral("phase-inversion"), 0).toBool());
        }
    }
    header.setFlags(quint16(header.flags() | Zan::FileBlock::FlagComplete));
}

void PresetBinaryFileMapper::writeJovOutput(const TreeItem *output, OutputBlock &block) const
{
    int eqSlot = 0;
    int filterRecord = 0;
    int peakRecord = 0;
    int rmsRecord = 0;
    for (const TreeItem *child : output->childItems()) {
        const QString tag = child->xmlTag();
        if (tag == EqTag) {
            if (flagOf(child, IsSpecialTag))
                Zan::Bin::writeEQ(child, block.rawBiquad(eqSlot++));
        } else if (tag == FilterTag) {
            Zan::Bin::writeFilter(child, block.rawFilter(filterRecord++));
        } else if (tag == BandPeakTag) {
            writeBandPeaklimiter(child, block.bandPeaklimiter(peakRecord++));
        } else if (tag == BandRmsTag) {
            writeBandRmslimiter(child, block.bandRmslimiter(rmsRecord++));
        } else if (tag == FirTag) {
            writeFir(child, block);
        } else if (tag == CrossoverFirTag) {
            writeCrossoverFir(child, block.rawCrossoverFir());
        } else {
            const auto writer = outputWriters().constFind(tag);
            if (writer == outputWriters().constEnd())
                qCDebug(Zan::lcBinary) << "Ignoring item with tag" << tag << "(child of output)";
            else
                (*writer)(child, block);
        }
    }
    const QList<TreeItem *> filters = output->childrenByXmlTag(FilterTag);
    for (const TreeItem *filter : filters) {
        if (flagOf(filter, IsSpecialTag))
            eqSlot += writeFilterBiquads(filter, block, eqSlot);
    }
    for (const TreeItem *eq : output->childrenByXmlTag(EqTag)) {
        if (!flagOf(eq, IsSpecialTag))
            Zan::Bin::writeEQ(eq, block.rawBiquad(eqSlot++));
    }
    for (const TreeItem *filter : filters) {
        if (!flagOf(filter, IsSpecialTag))
            eqSlot += writeFilterBiquads(filter, block, eqSlot);
    }
}

int PresetBinaryFileMapper::writeFilterBiquads(const TreeItem *filter, const OutputBlock &block, int firstSlot) const
{
    const bool special = flagOf(filter, IsSpecialTag);
    const bool active = flagOf(filter, ActiveTag);
    if (!special && !active)
        return 0;
    const int count = filterSectionCount(reservedOrder(filter, special));
    writeFilterSections(description(), filter, active, special, count,
                        [&block, firstSlot](int s) { return block.rawBiquad(firstSlot + s); });
    return count;
}

void PresetBinaryFileMapper::mapFileToPreset(Zan::DPreset *preset, const JovFile &file) const
{
    const Zan::FileBlock header = file.fileBlock();
    const DeviceBlock record = file.deviceBlock();
    const Zan::TIAddr deviceAddress{DeviceTag};
    TreeItem *device = preset->deviceItem();

    preset->setPresetTypeId(header.presetTypeId());
    device->setChildData(QStringLiteral("name"), record.name());
    device->setChildDataFromBinaryImported(QStringLiteral("samplerate"), record.samplerate());
    for (const DeviceFlag &flag : DeviceFlags)
        setFlagIfPresent(device, QLatin1String(flag.tag), (record.*flag.get)());
    // A description without one of the gains (6401 has no device gain) skips it.
    for (const DeviceField &field : DeviceCodeFields)
        importCodeIfPresent(device, QLatin1String(field.tag), (record.*field.get)());

    const int nInputs = header.nInputs();
    readStereoLinks(preset, record, nInputs);
    // The crossover type is stored, so it is restored rather than forced to "Custom".
    device->setChildDataFromBinaryImported(QStringLiteral("xover-type"), record.xoverType());

    preset->setNChildren(deviceAddress, InputTag, nInputs);
    for (int i = 0; i < nInputs; ++i) {
        const InputBlock input = record.input(i);
        TreeItem *item = device->child(InputTag, i);
        item->setChildDataFromBinaryImported(QStringLiteral("delay"), input.delay());
        item->setChildDataFromBinaryImported(QStringLiteral("gain"), input.gain());
        item->setChildData(QStringLiteral("mute"), input.isMute());
        item->setChildData(QStringLiteral("phase-inversion"), input.isPhaseInversion());
        item->setChildDataFromBinaryImported(InputtypeTag, input.inputtype());
        readEqSlots(item, header.nBiquadsInput(), [&input](int s) { return input.rawBiquad(s); });
    }

    const int nOutputs = header.nOutputs();
    preset->setNChildren(deviceAddress, OutputTag, nOutputs);
    for (int o = 0; o < nOutputs; ++o)
        readOutput(description(), device->child(OutputTag, o), record.output(o), header.nBiquadsOutput());

    const int nHardwareoutputs = header.nHardwareoutputs();
    if (nHardwareoutputs != 0) {
        preset->setNChildren(deviceAddress, HardwareoutputTag, nHardwareoutputs);
        for (int k = 0; k < nHardwareoutputs; ++k) {
            const Zan::tHardwareoutput *hw = record.rawHardwareoutput(k);
            TreeItem *item = device->child(HardwareoutputTag, k);
            const quint8 map = Zan::Rec::get<quint8, 0>(hw);
            item->setChildDataFromBinaryImported(QStringLiteral("output-map"), map == NoOutputMap ? -1 : int(map));
            item->setChildData(QStringLiteral("phase-inversion"), Zan::Rec::bit<1>(hw, 0));
        }
    }
}

} // namespace JovBin
