/*
 * Maps a preset tree to a Jov image and back. For writing, a schemer is derived from the preset's
 * channels and FIR lengths, and the tree is then walked once, each child going to the next record
 * of its kind. Writing relies on the addresses already stored in the image, so the image must have
 * been laid out for the same preset. Reading takes the channel counts from the file header,
 * resizes the tree and fills it. Tables that pair tags with fields or accessors drive the plain
 * values, while biquad slots, FIRs and limiters have steps of their own.
 */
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
#include "zan/preset/treetags.h"

#include <QDebug>
#include <QHash>

namespace JovBin {

using namespace Zan::Tags;
using Zan::TreeItem;
using namespace Detail;

namespace {

constexpr int FileVersion = 4;
// Stands for a hardware output without a source: the tree holds a negative number such as -1, the
// image this byte.
constexpr quint8 NoOutputMap = 255;

// Device fields the mapper stores, each with its record setter and getter.
struct DeviceField
{
    // An address rather than a copy, so that filling the table does not read a tag object that may
    // not be constructed yet.
    const Zan::Tag *tag;
    void (DeviceBlock::*set)(quint16);
    quint16 (DeviceBlock::*get)() const;
};

// These fields are all 16 bits wide. The sample rate and crossover type take 8-bit codes and are
// mapped separately.
const DeviceField DeviceCodeFields[] = {
    {&GainTag, &DeviceBlock::setGain, &DeviceBlock::gain},
    {&AnalogGainTag, &DeviceBlock::setAnalogGain, &DeviceBlock::analogGain},
    {&AesGainTag, &DeviceBlock::setAesGain, &DeviceBlock::aesGain},
    {&UltimoGainTag, &DeviceBlock::setUltimoGain, &DeviceBlock::ultimoGain},
};

struct DeviceFlag
{
    const Zan::Tag *tag;
    void (DeviceBlock::*set)(bool);
    bool (DeviceBlock::*get)() const;
};

const DeviceFlag DeviceFlags[] = {
    {&AutoPreDelayTag, &DeviceBlock::setAutoPreDelay, &DeviceBlock::isAutoPreDelay},
    {&FallbackToAnalogTag, &DeviceBlock::setFallbackToAnalog, &DeviceBlock::isFallbackToAnalog},
    {&FallbackToAesTag, &DeviceBlock::setFallbackToAes, &DeviceBlock::isFallbackToAes},
};

using OutputWriter = void (*)(const TreeItem *child, OutputBlock &block);

// Plain fields of the output record; eq, filter, limiters, fir and crossover-fir are handled apart.
const QHash<QString, OutputWriter> &outputWriters()
{
    // Built on the first call, when the tag constants it copies are in use anyway, and shared by
    // all later calls.
    static const QHash<QString, OutputWriter> writers = {
        {DelayTag, [](const TreeItem *c, OutputBlock &b) { b.setDelay(quint16(c->binaryValue())); }},
        {PostFirDelayTag, [](const TreeItem *c, OutputBlock &b) { b.setPostFirDelay(quint16(c->binaryValue())); }},
        {GainTag, [](const TreeItem *c, OutputBlock &b) { b.setGain(quint16(c->binaryValue())); }},
        {MuteTag, [](const TreeItem *c, OutputBlock &b) { b.setMute(c->data().toBool()); }},
        {PhaseInversionTag, [](const TreeItem *c, OutputBlock &b) { b.setPhaseInversion(c->data().toBool()); }},
        {IsSpecialTag, [](const TreeItem *c, OutputBlock &b) { b.setIsSpecial(c->data().toBool()); }},
        {LimiterConfigurableTag, [](const TreeItem *c, OutputBlock &b) { b.setLimiterConfigurable(c->data().toBool()); }},
        {ExtGainTag, [](const TreeItem *c, OutputBlock &b) { b.setExtgain(quint16(c->binaryValue())); }},
        {MaxVTag, [](const TreeItem *c, OutputBlock &b) { b.setMaxv(quint16(c->binaryValue())); }},
        {ImpedanceTag, [](const TreeItem *c, OutputBlock &b) { b.setImpedance(quint16(c->binaryValue())); }},
        {IgnoredByPowerLimiterTag, [](const TreeItem *c, OutputBlock &b) { b.setIgnoredbypowerlimiter(c->data().toBool()); }},
        {MaxWTag, [](const TreeItem *c, OutputBlock &b) { b.setMaxw(quint16(c->binaryValue())); }},
        {MeasurementIdTag, [](const TreeItem *c, OutputBlock &b) { b.setMeasurementId(quint16(c->binaryValue())); }},
        {InputTypeTag, [](const TreeItem *c, OutputBlock &b) { b.setInputtype(quint8(c->binaryValue())); }},
        {LimiterTypeTag, [](const TreeItem *c, OutputBlock &b) { b.setLimiterType(quint8(c->binaryValue())); }},
        // Known, not stored: the active bit stays clear; pre-FIR delay follows from the two delays.
        {ActiveTag, [](const TreeItem *, OutputBlock &) {}},
        {PreFirDelayTag, [](const TreeItem *, OutputBlock &) {}},
        {VirtualTag, [](const TreeItem *, OutputBlock &) {}},
        {IirsConfigurableTag, [](const TreeItem *, OutputBlock &) {}},
    };
    return writers;
}

// Field offsets inside tCrossoverFir.
constexpr int XoFrequencies = 0;
// Each pair sits side by side: frequencies take bytes 0 to 3, characteristics 4 and 5, orders 6
// and 7.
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
    // True for fields that occur XoPairs times, with the child's position choosing the element.
    bool numbered;
};

const QHash<QString, CrossoverField> &crossoverFields()
{
    // The second frequency is at 0 + 2 * 1 = 2 and the second order at 6 + 1 * 1 = 7. Writing and
    // reading both use this table, so an entry changes both directions.
    static const QHash<QString, CrossoverField> fields = {
        {FrequencyTag, {XoFrequencies, 2, true}},
        {CharacteristicTag, {XoCharacteristics, 1, true}},
        {OrderTag, {XoOrders, 1, true}},
        {TargetDelayTag, {XoTargetDelay, 2, false}},
        // Only the low 8 bits of the target SPL fit; the format has no room for more.
        {TargetSplTag, {XoTargetSpl, 1, false}},
        {SmoothingOctFractionTag, {XoSmoothing, 1, false}},
        {AlgorithmIdTag, {XoAlgorithm, 1, false}},
    };
    return fields;
}

const QHash<QString, int> &crossoverFlagBits()
{
    // Bit numbers within the byte at XoFlags, used for both writing and reading.
    static const QHash<QString, int> bits = {
        {ActiveTag, 0},
        {EqualizeMeasurementTag, 1},
        {UseOptimizerTag, 2},
        {LowPassOnlyTag, 3},
    };
    return bits;
}

const QStringList &crossoverPassedOver()
{
    // Known children that the record does not hold; listing them keeps the warning for tags that
    // are truly unexpected. The taps are restored from the FIR length on reading.
    static const QStringList tags = {TapsTag, IrWindowingTag, WindowTypeTag, WindowParameterTag};
    return tags;
}

void putField(Zan::tCrossoverFir *record, const CrossoverField &field, int position, int code)
{
    const int offset = field.offset + (field.numbered ? field.width * position : 0);
    Q_ASSERT(offset + field.width <= Zan::tCrossoverFir::Size);
    // Two-byte fields are little-endian on every host. One-byte fields keep the low 8 bits, so
    // code 300 is stored as 44.
    if (field.width == 2)
        qToLittleEndian<quint16>(quint16(code), record->bytes + offset);
    else
        record->bytes[offset] = quint8(code);
}

// The counterpart of putField() with the same offset rule. Codes come back unsigned, up to 65535
// or 255 depending on the width.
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
            // A third element would overwrite the next field: frequency 2 would land at offset 4,
            // on the first characteristic.
            if (field->numbered && child->position() >= XoPairs) {
                qCWarning(Zan::lcBinary) << "Ignoring unexpected item with tag" << tag << "on crossover-fir";
                continue;
            }
            putField(record, *field, child->position(), child->binaryValue());
        } else if (crossoverFlagBits().contains(tag)) {
            Zan::Rec::setBit<XoFlags>(record, crossoverFlagBits().value(tag), child->data().toBool());
        } else if (!crossoverPassedOver().contains(tag)) {
            qCWarning(Zan::lcBinary) << "Ignoring unexpected item with tag" << tag << "on crossover-fir";
        }
    }
}

void readCrossoverFir(TreeItem *crossover, const Zan::tCrossoverFir *record, int nTaps)
{
    // Without coefficients the taps in the tree keep their value, since the record itself has no
    // field for them.
    if (nTaps > 0)
        crossover->setChildData(TapsTag, nTaps);
    for (auto bit = crossoverFlagBits().constBegin(); bit != crossoverFlagBits().constEnd(); ++bit)
        crossover->setChildData(bit.key(), Zan::Rec::bit<XoFlags>(record, bit.value()));
    for (auto field = crossoverFields().constBegin(); field != crossoverFields().constEnd(); ++field) {
        if (!field->numbered) {
            crossover->setChildDataFromBinaryImported(field.key(), takeField(record, *field, 0));
            continue;
        }
        // Fills only children that already exist and creates none, so a description with a single
        // frequency reads just the first of the pair.
        const QList<TreeItem *> items = crossover->childrenByXmlTag(field.key());
        for (int p = 0; p < items.size() && p < XoPairs; ++p)
            items.at(p)->setDataFromBinaryImported(takeField(record, *field, p));
    }
}

// The order whose sections a filter reserves: its maximum order when user-controllable (where the
// description knows one), else its order.
int reservedOrder(const TreeItem *filter, bool special)
{
    // A special filter reserves room for its highest order, so that its order can later be raised
    // without moving the slots behind it.
    if (special && filter->description()->hasChild(MaxOrderTag))
        return filter->childData(MaxOrderTag, 0).toInt();
    return filter->childData(OrderTag, 0).toInt();
}

// Must give the same number as writeFilterBiquads() takes. A special filter with maximum order 8
// counts 4 slots even when inactive, a plain active one of order 3 counts 2, and a plain inactive
// one none.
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
    // EQs and filter sections draw on the same slots, so they are added up: 6 EQs and a special
    // filter of maximum order 8 need 6 + 4 = 10.
    int eqSlots = output->childCountByXmlTag(EqTag);
    for (const TreeItem *filter : output->childrenByXmlTag(FilterTag))
        eqSlots += filterSlots(filter);
    requireRoom(eqSlots, AddressSchemer::BiquadsPerOutput, QStringLiteral("EQ sections"));
    requireRoom(output->childCountByXmlTag(FilterTag), schemer.nFilters(), QStringLiteral("filters"));
    requireRoom(output->childCountByXmlTag(BandPeakLimiterTag), schemer.nBandPeaklimiters(), QStringLiteral("band peak limiters"));
    requireRoom(output->childCountByXmlTag(BandRmsLimiterTag), schemer.nBandRmslimiters(), QStringLiteral("band RMS limiters"));
}

void writeInput(const TreeItem *input, InputBlock &block, int nSlots)
{
    // Checked before the first write, so an input with too many EQs throws without touching its
    // slots.
    requireRoom(input->childCountByXmlTag(EqTag), nSlots, QStringLiteral("input EQs"));
    // Counts on through both passes. Special EQs take the first slots, the others follow: plain A,
    // special B and plain C end up in the order B, A, C.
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
    // Needs its own pass because the number of special EQs, and so the first free slot, is known
    // only after the loop above.
    for (const TreeItem *eq : input->childrenByXmlTag(EqTag)) {
        if (!flagOf(eq, IsSpecialTag))
            Zan::Bin::writeEQ(eq, block.rawBiquad(slot++));
    }
}

void writeFir(const TreeItem *fir, OutputBlock &block)
{
    FloatVector coefficients = Zan::variantToFloatVector(fir->data());
    // Without coefficients the FIR area and the checksum keep their bytes.
    if (coefficients.isEmpty())
        return;
    // The order matters: coefficients are scrambled, then stored, and only then is the checksum
    // taken, because it covers the bytes as they lie in the image.
    Zan::obfuscate(coefficients);
    block.setFir(coefficients);
    block.setCrcFir(Zan::partialCrc(block.firBytes(coefficients.size()), qint64(coefficients.size()) * 4));
}

// block is passed by value but wraps the record itself, so the setters reach the image.
void writeBandPeaklimiter(const TreeItem *limiter, BandPeaklimiterBlock block)
{
    // A limiter without an EQ child leaves its biquad slot unchanged.
    if (limiter->hasChild(EqTag))
        Zan::Bin::writeEQ(limiter->child(EqTag, 0), block.rawBiquad());
    block.setAttackRate(quint16(limiter->childBinaryValue(AttackRateTag, 0)));
    block.setReleaseRate(quint16(limiter->childBinaryValue(ReleaseRateTag, 0)));
    block.setPowerthreshold(quint16(limiter->childBinaryValue(PowerThresholdTag, 0)));
    block.setActive(flagOf(limiter, ActiveTag));
    block.setLookahead(flagOf(limiter, LookaheadTag));
}

void writeBandRmslimiter(const TreeItem *limiter, BandRmslimiterBlock block)
{
    if (limiter->hasChild(EqTag))
        Zan::Bin::writeEQ(limiter->child(EqTag, 0), block.rawBiquad());
    // Takes the place in the record where a peak limiter has its attack rate; otherwise the two
    // writers differ only in the lookahead flag.
    block.setTimeconstant(quint16(limiter->childBinaryValue(TimeConstantTag, 0)));
    block.setReleaseRate(quint16(limiter->childBinaryValue(ReleaseRateTag, 0)));
    block.setPowerthreshold(quint16(limiter->childBinaryValue(PowerThresholdTag, 0)));
    block.setActive(flagOf(limiter, ActiveTag));
}

// Fills one output item from its record. The item's limiter and crossover FIR children are looked
// up, not created, so it must already have as many limiters as the description allows.
void readOutput(const Zan::PresetDescription *description, TreeItem *item, const OutputBlock &block,
                int nBiquadsOutput)
{
    // Undoes the scrambling of writeFir(). The vector is used twice below, as the FIR value and
    // for the number of taps.
    FloatVector fir = block.fir();
    Zan::deobfuscate(fir);
    item->setChildDataFromBinaryImported(DelayTag, block.delay());
    item->setChildDataFromBinaryImported(PostFirDelayTag, block.postFirDelay());
    // Not stored but derived: codes 480 for the whole delay and 130 behind the FIR give 350 before
    // it.
    importCodeIfPresent(item, PreFirDelayTag, int(block.delay()) - int(block.postFirDelay()));
    item->setChildDataFromBinaryImported(GainTag, block.gain());
    item->setChildData(MuteTag, block.isMute());
    item->setChildData(PhaseInversionTag, block.isPhaseInversion());
    setFlagIfPresent(item, IsSpecialTag, block.isIsSpecial());
    setFlagIfPresent(item, LimiterConfigurableTag, block.isLimiterConfigurable());
    item->setChildDataFromBinaryImported(ExtGainTag, block.extgain());
    item->setChildDataFromBinaryImported(MaxVTag, block.maxv());
    item->setChildDataFromBinaryImported(MaxWTag, block.maxw());
    item->setChildDataFromBinaryImported(ImpedanceTag, block.impedance());
    item->setChildData(IgnoredByPowerLimiterTag, block.isIgnoredbypowerlimiter());
    item->setChildDataFromBinaryImported(MeasurementIdTag, block.measurementId());
    item->setChildData(FirTag, Zan::variantFromFloatVector(fir));
    item->setChildDataFromBinaryImported(LimiterTypeTag, block.limiterType());
    item->setChildDataFromBinaryImported(InputTypeTag, block.inputtype());

    // Offers all slots of the output, but only those marked as EQs become children; filter
    // sections in between are passed over, and the filters come from their own records.
    readEqSlots(item, nBiquadsOutput, [&block](int s) { return block.rawBiquad(s); });

    readFilterRecords(description, item, block);

    // The description decides how many records are read, and inactive limiters are read as well.
    const int nPeak = description->nMaxChildren(OutputTag, BandPeakLimiterTag);
    for (int j = 0; j < nPeak; ++j) {
        const BandPeaklimiterBlock record = block.bandPeaklimiter(j);
        TreeItem *limiter = item->child(BandPeakLimiterTag, j);
        Zan::Bin::readEQ(limiter->child(EqTag, 0), record.rawBiquad());
        limiter->setChildDataFromBinaryImported(AttackRateTag, record.attackRate());
        limiter->setChildDataFromBinaryImported(ReleaseRateTag, record.releaseRate());
        limiter->setChildDataFromBinaryImported(PowerThresholdTag, record.powerthreshold());
        limiter->setChildData(ActiveTag, record.isActive());
        limiter->setChildData(LookaheadTag, record.isLookahead());
    }
    const int nRms = description->nMaxChildren(OutputTag, BandRmsLimiterTag);
    for (int j = 0; j < nRms; ++j) {
        const BandRmslimiterBlock record = block.bandRmslimiter(j);
        TreeItem *limiter = item->child(BandRmsLimiterTag, j);
        Zan::Bin::readEQ(limiter->child(EqTag, 0), record.rawBiquad());
        limiter->setChildDataFromBinaryImported(TimeConstantTag, record.timeconstant());
        limiter->setChildDataFromBinaryImported(ReleaseRateTag, record.releaseRate());
        limiter->setChildDataFromBinaryImported(PowerThresholdTag, record.powerthreshold());
        limiter->setChildData(ActiveTag, record.isActive());
    }

    readCrossoverFir(item->child(CrossoverFirTag, 0), block.rawCrossoverFir(), fir.size());
}

} // namespace

PresetBinaryFileMapper::PresetBinaryFileMapper(const Zan::PresetDescription *description)
    : Zan::BinaryMapperBase(description)
{
}

// Derives the image layout from the preset. The same preset gives the same addresses, which is why
// mapPresetToFile() can call this again for the slot limits.
AddressSchemer PresetBinaryFileMapper::schemerForPreset(const Zan::DPreset *preset) const
{
    const TreeItem *device = preset->deviceItem();
    QVector<quint16> firLengths;
    quint32 total = 0;
    for (const TreeItem *output : device->childrenByXmlTag(OutputTag)) {
        // Virtual outputs get no record. mapPresetToFile() skips them as well, so the lengths here
        // keep the same numbering as the records there.
        if (flagOf(output, VirtualTag))
            continue;
        // An output without a FIR still adds a length of 0, because the list is indexed by output.
        const int length = output->hasChild(FirTag) ? Zan::variantToFloatVector(output->childData(FirTag, 0)).size() : 0;
        // The sum counts as well as each length: 40000 and 30000 both fit in 16 bits, but their
        // total of 70000 is refused.
        total += quint32(length);
        // Lengths are 16-bit fields: a longer FIR would be cut and shift every later output's coefficients.
        if (length > 0xFFFF || total > 0xFFFF)
            throw Zan::TreeExportFailure(
                QStringLiteral("FIR coefficients exceed the 65535 the image can hold (%1)").arg(total));
        firLengths.append(quint16(length));
    }
    const int nHardwareoutputs = device->childCountByXmlTag(HardwareOutputTag);
    return AddressSchemer(description(), quint8(Zan::nInputs(preset)), quint8(firLengths.size()),
                          quint8(nHardwareoutputs), firLengths);
}

// Ownership of the new preset passes to the caller.
Zan::DPreset *PresetBinaryFileMapper::createDevicePreset() const
{
    return new Zan::DPreset(description());
}

// Fills an image whose records and addresses are already in place; it calls no init() itself. An
// output that does not fit throws partway through, with earlier records already written.
void PresetBinaryFileMapper::mapPresetToFile(const Zan::DPreset *preset, JovFile &file) const
{
    const TreeItem *device = preset->deviceItem();
    DeviceBlock record = file.deviceBlock();
    const AddressSchemer schemer = schemerForPreset(preset);

    record.setName(Zan::deviceName(preset));
    record.setSamplerate(quint8(device->childBinaryValue(SampleRateTag, 0)));
    for (const DeviceFlag &flag : DeviceFlags) {
        // A child missing from the preset leaves the bit as it is in the image.
        if (device->hasChild(*flag.tag))
            (record.*flag.set)(flagOf(device, *flag.tag));
    }
    // The device gain is written too: readers restore it from this field.
    for (const DeviceField &field : DeviceCodeFields) {
        if (device->hasChild(*field.tag))
            (record.*field.set)(quint16(device->childBinaryValue(*field.tag, 0)));
    }
    record.setXoverType(quint8(device->childBinaryValue(XoverTypeTag, 0)));

    Zan::FileBlock header = file.fileBlock();
    header.setPresetTypeId(preset->presetTypeId());
    header.setFileVersion(FileVersion);

    writeStereoLinks(preset, record);

    // Each kind has its own counter, so records are numbered correctly even if the children are
    // mixed in the tree.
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
            // A switched-off output stores only its mute bit and input type. It is muted whatever
            // its mute child says, and its slots are not touched, so there is no room to check.
            if (Zan::inputtypeOfItem(child, 0) == Zan::InputOff) {
                output.setMute(true);
                output.setInputtype(quint8(child->childBinaryValue(InputTypeTag, 0)));
            } else {
                // Must come before writeJovOutput(), which counts its slots upwards without a
                // limit of its own.
                checkOutputFits(child, schemer);
                writeJovOutput(child, output);
            }
        } else if (tag == HardwareOutputTag) {
            Zan::tHardwareoutput *hw = record.rawHardwareoutput(nHardwareoutput++);
            const int map = child->childBinaryValue(OutputMapTag, 0);
            Zan::Rec::set<quint8, 0>(hw, map < 0 ? NoOutputMap : quint8(map));
            Zan::Rec::setBit<1>(hw, 0, child->childData(PhaseInversionTag, 0).toBool());
        }
    }
    // Set last, so an exception above leaves before the image is marked complete. The other header
    // flags are kept.
    header.setFlags(quint16(header.flags() | Zan::FileBlock::FlagComplete));
}

// Slots are handed out in a fixed order: special EQs, special filters, plain EQs, plain filters.
// With 2 special EQs, a special filter of maximum order 4, 3 plain EQs and an active plain filter
// of order 3, they take slots 0-1, 2-3, 4-6 and 7-8.
void PresetBinaryFileMapper::writeJovOutput(const TreeItem *output, OutputBlock &block) const
{
    int eqSlot = 0;
    int filterRecord = 0;
    int peakRecord = 0;
    int rmsRecord = 0;
    for (const TreeItem *child : output->childItems()) {
        const QString tag = child->xmlTag();
        if (tag == EqTag) {
            // Plain EQs are left for a later pass, since the special filters come before them.
            if (flagOf(child, IsSpecialTag))
                Zan::Bin::writeEQ(child, block.rawBiquad(eqSlot++));
        } else if (tag == FilterTag) {
            // Every filter gets a record with its parameters, active or not; the biquad sections
            // made from it follow after this loop.
            Zan::Bin::writeFilter(child, block.rawFilter(filterRecord++));
        } else if (tag == BandPeakLimiterTag) {
            writeBandPeaklimiter(child, block.bandPeaklimiter(peakRecord++));
        } else if (tag == BandRmsLimiterTag) {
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
    // The list is walked twice, for the special filters here and for the plain ones at the end.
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

// Returns the number of slots used, by which the caller moves on. A plain inactive filter uses
// none, while a special one keeps its slots even when inactive.
int PresetBinaryFileMapper::writeFilterBiquads(const TreeItem *filter, const OutputBlock &block, int firstSlot) const
{
    const bool special = flagOf(filter, IsSpecialTag);
    const bool active = flagOf(filter, ActiveTag);
    if (!special && !active)
        return 0;
    const int count = filterSectionCount(reservedOrder(filter, special));
    // The getter shifts section numbers to the filter's place: section 1 of a filter starting at
    // slot 4 is slot 5. It refers to block, which outlives the call.
    writeFilterSections(description(), filter, active, special, count,
                        [&block, firstSlot](int s) { return block.rawBiquad(firstSlot + s); });
    return count;
}

// Fills the preset from the image. Channel counts come from the header and each list is resized
// before its children are looked up, so the preset may have had other counts before.
void PresetBinaryFileMapper::mapFileToPreset(Zan::DPreset *preset, const JovFile &file) const
{
    const Zan::FileBlock header = file.fileBlock();
    const DeviceBlock record = file.deviceBlock();
    const Zan::TIAddr deviceAddress{DeviceTag};
    TreeItem *device = preset->deviceItem();

    preset->setPresetTypeId(header.presetTypeId());
    device->setChildData(NameTag, record.name());
    device->setChildDataFromBinaryImported(SampleRateTag, record.samplerate());
    // Flags unknown to the description are skipped, so the table can list more than a given device
    // has.
    for (const DeviceFlag &flag : DeviceFlags)
        setFlagIfPresent(device, *flag.tag, (record.*flag.get)());
    // A description without one of the gains (6401 has no device gain) skips it.
    for (const DeviceField &field : DeviceCodeFields)
        importCodeIfPresent(device, *field.tag, (record.*field.get)());

    const int nInputs = header.nInputs();
    readStereoLinks(preset, record, nInputs);
    // The crossover type is stored, so it is restored rather than forced to "Custom".
    device->setChildDataFromBinaryImported(XoverTypeTag, record.xoverType());

    preset->setNChildren(deviceAddress, InputTag, nInputs);
    for (int i = 0; i < nInputs; ++i) {
        const InputBlock input = record.input(i);
        TreeItem *item = device->child(InputTag, i);
        item->setChildDataFromBinaryImported(DelayTag, input.delay());
        item->setChildDataFromBinaryImported(GainTag, input.gain());
        item->setChildData(MuteTag, input.isMute());
        item->setChildData(PhaseInversionTag, input.isPhaseInversion());
        item->setChildDataFromBinaryImported(InputTypeTag, input.inputtype());
        // The number of slots to scan also comes from the header. The lambda's reference to input
        // is used only during this call.
        readEqSlots(item, header.nBiquadsInput(), [&input](int s) { return input.rawBiquad(s); });
    }

    const int nOutputs = header.nOutputs();
    preset->setNChildren(deviceAddress, OutputTag, nOutputs);
    for (int o = 0; o < nOutputs; ++o)
        readOutput(description(), device->child(OutputTag, o), record.output(o), header.nBiquadsOutput());

    const int nHardwareoutputs = header.nHardwareoutputs();
    // A count of zero leaves the hardware outputs of the preset as they are instead of removing
    // them.
    if (nHardwareoutputs != 0) {
        preset->setNChildren(deviceAddress, HardwareOutputTag, nHardwareoutputs);
        for (int k = 0; k < nHardwareoutputs; ++k) {
            const Zan::tHardwareoutput *hw = record.rawHardwareoutput(k);
            TreeItem *item = device->child(HardwareOutputTag, k);
            const quint8 map = Zan::Rec::get<quint8, 0>(hw);
            // Reverses the writer's rule: byte 255 becomes -1, and 0 to 254 are taken as they are.
            item->setChildDataFromBinaryImported(OutputMapTag, map == NoOutputMap ? -1 : int(map));
            item->setChildData(PhaseInversionTag, Zan::Rec::bit<1>(hw, 0));
        }
    }
}

} // namespace JovBin
