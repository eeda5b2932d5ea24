/*
 * Converts a list of EQ bands between three forms: the values in memory, the EQ items under the
 * first input of a preset tree, and packed biquad records. Band order is kept throughout, so index
 * i means the same band in each form. Both binary directions scale frequency, quality and gain
 * through the same item descriptions from the repository, which keeps writing and reading in step.
 */
#include "zan/cuscon/cusconeqvalue.h"

#include "zan/common/exception.h"
#include "zan/common/records.h"
#include "zan/cuscon/cusconitemdescription.h"
#include "zan/preset/deviceconfigrepo.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/tiaddr.h"
#include "zan/preset/treefunctions.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treeitemdescription.h"
#include "zan/preset/treetags.h"

#include <stdexcept>

namespace Zan {

namespace {

// Biquad record: quality code (32 bits) at 0, flags word at 4 (high byte: EQ type in bits 0-3,
// active in bit 4, bits 6 and 7 set; bit 7 marks a valid record), gain code (16 bits) at 6,
// frequency code (16 bits, zero-extended) at 8.
constexpr quint16 FlagValid = 0x8000;
// Contains FlagValid, so the records toBinary() writes pass the validity check in fromBinary().
constexpr quint16 FlagsFixed = 0xC000;
constexpr quint16 FlagActive = 0x1000;
// Moves the type into the high byte of the flags word, which is byte 5 of the little-endian
// record.
constexpr int EqTypeShift = 8;

const TIAddr &input0()
{
    static const TIAddr address = TIAddr{Zan::DeviceTag, Zan::InputTag};
    return address;
}

// Runs once during static initialisation. The registered comparator lets QVariants holding this
// type be compared by value, through operator==.
const int registered = [] {
    qRegisterMetaType<CusConEqValue>();
    QMetaType::registerEqualsComparator<CusConEqValue>();
    return 0;
}();

} // namespace

CusConEqValue::CusConEqValue(std::unique_ptr<Bands> ownedBands)
    : bands(std::move(ownedBands))
{
    Q_UNUSED(registered);
}

CusConEqValue CusConEqValue::buildZeroEq(int n)
{
    // A negative count gives an empty list; without the clamp it would turn into a huge
    // std::size_t.
    return CusConEqValue(std::make_unique<Bands>(std::size_t(std::max(n, 0))));
}

int CusConEqValue::nBands() const
{
    // Null bands count as none. The loops and index checks built on this count therefore never
    // dereference a null list.
    return bands ? int(bands->size()) : 0;
}

bool operator==(const CusConEqValue &a, const CusConEqValue &b)
{
    // A value without a list equals one with an empty list, as both count 0 bands.
    if (a.nBands() != b.nBands())
        return false;
    for (int i = 0; i < a.nBands(); ++i) {
        if (a.bands->at(std::size_t(i)) != b.bands->at(std::size_t(i)))
            return false;
    }
    return true;
}

// The preset must not be null and must contain the input item, as both are dereferenced directly.
CusConEqValue CusConEqValue::fromVmPreset(const DPreset *preset)
{
    auto owned = std::make_unique<Bands>();
    const TreeItem *input = preset->itemForAddress(input0());
    for (const TreeItem *band : input->childrenByXmlTag(EqTag))
        owned->push_back(toBiquadParamExt(band));
    return CusConEqValue(std::move(owned));
}

std::unique_ptr<DPreset> CusConEqValue::toVmPreset(const DeviceConfigRepo *repository) const
{
    std::unique_ptr<DPreset> preset(repository->createEmptyPreset(CusConPresetTypeId));
    // Sets the number of EQ items first, so that the loop below finds a child for each band to
    // fill.
    preset->setNChildren(input0(), EqTag, nBands());
    const TreeItem *input = preset->itemForAddress(input0());
    for (int i = 0; i < nBands(); ++i)
        writeToTreeItem(i, input->child(EqTag, i));
    return preset;
}

void CusConEqValue::writeToTreeItem(int i, TreeItem *eqItem) const
{
    // Also covers a value without a list, where every index is out of range.
    if (i < 0 || i >= nBands())
        throw std::out_of_range("CusConEqValue band index out of range");
    const Band &band = bands->at(std::size_t(i));
    eqItem->setChildData(FrequencyTag, band.first.freq);
    eqItem->setChildData(EqTypeTag, int(band.first.type));
    eqItem->setChildData(QualityTag, band.first.q);
    eqItem->setChildData(GainTag, band.first.gain);
    eqItem->setChildData(ActiveTag, band.second);
}

std::vector<tBiquad> CusConEqValue::toBinary(const DeviceConfigRepo *repository) const
{
    std::vector<tBiquad> records;
    if (!bands)
        return records;
    const TreeItemDescription &frequency = cusConItemDescription(repository, CusConPresetTypeId, FrequencyTag);
    const TreeItemDescription &quality = cusConItemDescription(repository, CusConPresetTypeId, QualityTag);
    const TreeItemDescription &gain = cusConItemDescription(repository, CusConPresetTypeId, GainTag);
    records.reserve(bands->size());
    for (const Band &band : *bands) {
        tBiquad record{};
        Rec::set<qint32, 0>(&record, qint32(quality.binaryValueFromVariant(band.first.q)));
        // Type 3 on an active band gives 0xC000 | 0x0300 | 0x1000 = 0xD300. The mask keeps the
        // type to four bits, so it cannot spill into the active flag.
        const quint16 flags = quint16(FlagsFixed | ((band.first.type & 0xF) << EqTypeShift)
                                      | (band.second ? FlagActive : 0));
        Rec::set<quint16, 4>(&record, flags);
        Rec::set<quint16, 6>(&record, quint16(gain.binaryValueFromVariant(band.first.gain)));
        // Writes four bytes but keeps only the low 16 bits, so bytes 10 and 11 are zero;
        // fromBinary() reads just the low two.
        Rec::set<quint32, 8>(&record, quint32(frequency.binaryValueFromVariant(band.first.freq)) & 0xFFFFU);
        records.push_back(record);
    }
    return records;
}

CusConEqValue CusConEqValue::fromBinary(const std::vector<tBiquad> &biquads, const DeviceConfigRepo *repository)
{
    const TreeItemDescription &frequency = cusConItemDescription(repository, CusConPresetTypeId, FrequencyTag);
    const TreeItemDescription &quality = cusConItemDescription(repository, CusConPresetTypeId, QualityTag);
    const TreeItemDescription &gain = cusConItemDescription(repository, CusConPresetTypeId, GainTag);
    auto owned = std::make_unique<Bands>();
    owned->reserve(biquads.size());
    for (const tBiquad &record : biquads) {
        const quint16 flags = Rec::get<quint16, 4>(&record);
        // Flags 0xD300 shift to 0xD3, and the mask leaves type 3.
        const int type = (flags >> EqTypeShift) & 0xF;
        // Four bits can hold numbers beyond the last supported type, so this is checked before the
        // cast to Eqtype. One bad record throws and discards the bands read so far; no partial
        // list is returned.
        if (type > EqAllpass12)
            throw IllegalCusConValue(QStringLiteral("Unsupported EqType %1").arg(type));
        if (!(flags & FlagValid))
            throw IllegalCusConValue(QStringLiteral("tBiquad invalid"));
        BiquadParam param;
        param.freq = frequency.variantFromBinaryValue(int(Rec::get<quint16, 8>(&record))).toDouble();
        param.type = Eqtype(type);
        param.q = quality.variantFromBinaryValue(Rec::get<qint32, 0>(&record)).toDouble();
        param.gain = gain.variantFromBinaryValue(int(Rec::get<quint16, 6>(&record))).toDouble();
        owned->emplace_back(param, (flags & FlagActive) != 0);
    }
    return CusConEqValue(std::move(owned));
}

} // namespace Zan
