/*
 * Tests the equaliser band list and its conversions to binary records and to a preset tree. Both
 * conversions are checked by going there and back and comparing with the same two bands, and the
 * binary layout is also pinned byte by byte. Hand-built records with chosen flag words show which
 * input is refused, and null, empty and differing lists settle what equality means.
 */
#include "zan/cuscon/cusconeqvalue.h"

#include "support/testrepository.h"
#include "zan/common/exception.h"
#include "zan/common/records.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/tiaddr.h"
#include "zan/preset/treeitem.h"

#include <QVariant>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Zan;

namespace {

// Stored scales are quality times 400, gain times 10 plus 800 and frequency times 2, so 770 means
// (770 - 800) / 10 = -3. Only the flags vary between callers.
tBiquad biquadWithFlags(quint16 flags)
{
    tBiquad record{};
    Rec::set<qint32, 0>(&record, 280);    // quality 0.7
    Rec::set<quint16, 4>(&record, flags);
    Rec::set<quint16, 6>(&record, 770);   // -3 dB
    Rec::set<quint32, 8>(&record, 2000);  // 1000 Hz
    return record;
}

// The bands differ in each field, the active flag included, so a mixed-up field or order shows in
// a comparison.
CusConEqValue twoBands()
{
    auto bands = std::make_unique<CusConEqValue::Bands>();
    bands->push_back({BiquadParam{100.0, EqLowShelf12, 0.75, -6.5}, true});
    bands->push_back({BiquadParam{8000.0, EqHighPass12, 1.5, 0.0}, false});
    return CusConEqValue(std::move(bands));
}

TEST(CusConEqValueBands, NullAndEmptyBandLists)
{
    const CusConEqValue zero = CusConEqValue::buildZeroEq(0);
    EXPECT_NE(zero.bands, nullptr);
    EXPECT_EQ(zero.nBands(), 0);
    // A null list is a state apart from an empty one, but both count 0 bands and compare equal.
    const CusConEqValue null(nullptr);
    EXPECT_EQ(null.bands, nullptr);
    EXPECT_EQ(null.nBands(), 0);
    EXPECT_TRUE(null.toBinary(&testRepository()).empty());

    const CusConEqValue three = CusConEqValue::buildZeroEq(3);
    ASSERT_EQ(three.nBands(), 3);
    const CusConEqValue::Band &band = three.bands->at(2);
    EXPECT_EQ(band.first.freq, 1000.0);
    EXPECT_EQ(band.first.type, EqBell);
    EXPECT_EQ(band.first.q, 0.577315);
    EXPECT_EQ(band.first.gain, 0.0);
    EXPECT_FALSE(band.second);
}

TEST(CusConEqValueBands, EqualityComparesBandByBandAlsoInVariants)
{
    EXPECT_EQ(twoBands(), twoBands());
    EXPECT_NE(twoBands(), CusConEqValue::buildZeroEq(2));
    EXPECT_NE(CusConEqValue::buildZeroEq(2), CusConEqValue::buildZeroEq(3));
    EXPECT_EQ(CusConEqValue(nullptr), CusConEqValue::buildZeroEq(0));
    EXPECT_TRUE(QVariant::fromValue(twoBands()) == QVariant::fromValue(twoBands()));
    EXPECT_FALSE(QVariant::fromValue(twoBands()) == QVariant::fromValue(CusConEqValue::buildZeroEq(2)));
}

TEST(CusConEqValueBinary, RecordLayoutUnderBuiltInDescriptions)
{
    const std::vector<tBiquad> records = twoBands().toBinary(&testRepository());
    ASSERT_EQ(records.size(), 2u);
    const QByteArray first(reinterpret_cast<const char *>(records[0].bytes), 12);
    // quality 0.75 * 400 = 300; flags: low-shelf-12 (6), active, bits 6 and 7; gain -6.5 * 10 + 800 = 735;
    // frequency 100 * 2 = 200.
    EXPECT_EQ(first.toHex(' '), QByteArray("2c 01 00 00 00 d6 df 02 c8 00 00 00"));
    // 58 02 is 600 = 1.5 * 400, 20 03 is 800 for a gain of 0, and 80 3e is 16000 = 8000 * 2. The
    // flags byte c3 holds type 3 with bits 6 and 7, and lacks the 0x10 that marks the first band,
    // d6, as active.
    const QByteArray second(reinterpret_cast<const char *>(records[1].bytes), 12);
    EXPECT_EQ(second.toHex(' '), QByteArray("58 02 00 00 00 c3 20 03 80 3e 00 00"));

    EXPECT_EQ(CusConEqValue::fromBinary(records, &testRepository()), twoBands());
}

TEST(CusConEqValueBinary, FlagsWordDecidesAcceptance)
{
    struct Case
    {
        quint16 flags;
        const char *error; // nullptr: accepted
    };
    // The low four bits of the upper byte are the type: 0x8B gives 11 and 0x8F gives 15, both
    // unsupported. 0x04 names a supported type but has bits 4, 6 and 7 clear and is refused; 0xD4
    // has them set and is an active bell.
    for (const Case &c : {Case{0x8B00, "IllegalCusConValue: Unsupported EqType 11"},
                          {0x8F00, "IllegalCusConValue: Unsupported EqType 15"},
                          {0x0400, "IllegalCusConValue: tBiquad invalid"},
                          {0xD400, nullptr}}) {
        try {
            const CusConEqValue eq = CusConEqValue::fromBinary({biquadWithFlags(c.flags)}, &testRepository());
            EXPECT_EQ(c.error, nullptr) << std::hex << c.flags;
            ASSERT_EQ(eq.nBands(), 1);
            const auto &band = eq.bands->at(0);
            EXPECT_EQ(band.first.type, EqBell);
            EXPECT_TRUE(band.second);
            EXPECT_DOUBLE_EQ(band.first.freq, 1000.0);
            EXPECT_DOUBLE_EQ(band.first.q, 0.7);
            EXPECT_DOUBLE_EQ(band.first.gain, -3.0);
        } catch (const IllegalCusConValue &e) {
            // Also reached if the accepted row throws, where there is no text to compare.
            ASSERT_NE(c.error, nullptr) << std::hex << c.flags;
            EXPECT_STREQ(e.what(), c.error);
        }
    }
    // The first bad record ends the conversion.
    EXPECT_THROW(CusConEqValue::fromBinary({biquadWithFlags(0xD400), biquadWithFlags(0x0400)}, &testRepository()),
                 IllegalCusConValue);
}

TEST(CusConEqValueVmPreset, RoundTripThroughTheVirtualMatrixPreset)
{
    const std::unique_ptr<DPreset> preset = twoBands().toVmPreset(&testRepository());
    ASSERT_TRUE(preset);
    EXPECT_EQ(preset->nChildren(TIAddr::fromString(QStringLiteral("/device/input[0]")), EqTag), 2);
    EXPECT_EQ(CusConEqValue::fromVmPreset(preset.get()), twoBands());

    TreeItem *eq = preset->itemForAddress(TIAddr::fromString(QStringLiteral("/device/input[0]/eq[0]")));
    // Two bands have the indices 0 and 1, so 2 is out of range; a null list does not even have
    // index 0.
    EXPECT_THROW(twoBands().writeToTreeItem(2, eq), std::out_of_range);
    EXPECT_THROW(CusConEqValue(nullptr).writeToTreeItem(0, eq), std::out_of_range);
}

} // namespace
