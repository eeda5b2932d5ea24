/*
 * Pins down several byte layouts: tagged records inside extension blocks, six-byte preset
 * assignments and the brand map, plus the text form of a range. Expected bytes are spelled out
 * through bytesOf, so a changed offset, width or byte order shows up even if reader and writer
 * change together. A record is a tag byte, a length byte that counts the whole record including
 * these two, and then the payload. Assignments pass through a flat list into map entries, whose
 * encoder pair and variant follow only from the position in that list.
 */
#include "zan/common/exception.h"
#include "zan/device/brandmap.h"
#include "zan/device/devicedataextension.h"
#include "zan/device/devicepresetmapentry.h"
#include "zan/device/range.h"

#include <gtest/gtest.h>

using namespace Zan;

namespace {

QByteArray bytesOf(std::initializer_list<int> values)
{
    QByteArray b;
    // The cast keeps the low eight bits, so 255 is stored as the byte 0xff even where char is
    // signed.
    for (int v : values)
        b.append(char(v));
    return b;
}

} // namespace

TEST(DeviceDataExtensionTest, lastCompleteMatchingRecordWins)
{
    const QByteArray first = bytesOf({1, 4, 7, 0});
    const QByteArray block = first + bytesOf({1, 4, 9, 0});
    EXPECT_EQ(DeviceDataExtension::readRecord(block, 1, 4), bytesOf({1, 4, 9, 0}));
    // The later one cut off by the block end: the earlier value stays.
    EXPECT_EQ(DeviceDataExtension::readRecord(first + bytesOf({1, 4, 9}), 1, 4), first);
}

TEST(DeviceDataExtensionTest, shortRecordsFillAZeroedBufferAndLongOnesAreCut)
{
    // The length byte comes back as stored, not adjusted to the requested size: it stays 4 in the
    // result padded to six bytes and 10 in the one cut to eight.
    const QByteArray block = bytesOf({3, 4, 0x34, 0x12}) + bytesOf({6, 10, 1, 2, 3, 4, 5, 6, 7, 8});
    EXPECT_EQ(DeviceDataExtension::readRecord(block, 3, 6), bytesOf({3, 4, 0x34, 0x12, 0, 0}));
    EXPECT_EQ(DeviceDataExtension::readRecord(block, 6, 8), bytesOf({6, 10, 1, 2, 3, 4, 5, 6}));
}

TEST(DeviceDataExtensionTest, walkEndsOnZeroLengthShortBlocksAndTail)
{
    // A record of length 0 ends the walk: the tag-1 record behind it is never reached.
    EXPECT_FALSE(DeviceDataExtension::readRecord(bytesOf({2, 0, 0, 1, 4, 5, 0}), 1, 4));
    // Two bytes would hold a header, but the walk needs at least three bytes from the start of a
    // record.
    EXPECT_FALSE(DeviceDataExtension::readRecord(bytesOf({1, 2}), 1, 4));
    EXPECT_FALSE(DeviceDataExtension::readRecord(QByteArray(), 1, 4));
    // A record starting within the last two bytes is not read.
    EXPECT_FALSE(DeviceDataExtension::readRecord(bytesOf({2, 3, 0, 1, 2}), 1, 4));
    // The second record starts at offset 3 of 6, so three bytes are left and its length of 3 just
    // fits.
    EXPECT_TRUE(DeviceDataExtension::readRecord(bytesOf({2, 3, 0, 1, 3, 8}), 1, 4));
    // A length running far past the block.
    EXPECT_FALSE(DeviceDataExtension::readRecord(bytesOf({1, 255, 0}), 1, 4));
}

TEST(DeviceDataExtensionTest, componentAccessAndPresence)
{
    // Three literal bytes and 11 zeros make up the 14 bytes that the length byte announces, so
    // this record is complete.
    const DeviceDataExtension ext(QVector<QByteArray>{bytesOf({10, 14, 5}) + QByteArray(11, '\0'),
                                                      bytesOf({1, 4, 2, 0})});
    EXPECT_TRUE(ext.hasRecord(DeviceDataExtension::TagLockState));
    EXPECT_FALSE(ext.hasRecord(DeviceDataExtension::TagActiveInput)); // only block 0 counts
    EXPECT_EQ(ext.record(1, DeviceDataExtension::TagActiveInput), bytesOf({1, 4, 2, 0}));
    EXPECT_FALSE(ext.record(2, DeviceDataExtension::TagActiveInput));
    EXPECT_EQ(ext.record(0, DeviceDataExtension::TagLockState)->size(), 14);

    // The chosen block becomes block 0 of the result, the one hasRecord looks at.
    const DeviceDataExtension one = ext.componentData(1);
    ASSERT_EQ(one.size(), 1);
    EXPECT_EQ(one.at(0), ext.at(1));
    EXPECT_THROW(ext.componentData(2), Exception);

    // The length byte announces 14 but the block holds four bytes. Such a record counts as absent;
    // zero filling applies only to records that are complete but short.
    const DeviceDataExtension cut(QVector<QByteArray>{bytesOf({10, 14, 5, 0})});
    EXPECT_FALSE(cut.hasRecord(DeviceDataExtension::TagLockState));
    EXPECT_FALSE(DeviceDataExtension().hasRecord(DeviceDataExtension::TagLockState));
}

TEST(DeviceDataExtensionTest, knownRecordSizes)
{
    struct Case { quint8 tag; int size; };
    const Case cases[] = {{1, 4}, {2, 18}, {3, 6}, {4, 50}, {5, 66}, {6, 8}, {8, 66}, {10, 14}, {7, 0}};
    // The tag is cast for the failure text because a quint8 would be printed as a character.
    for (const Case &c : cases)
        EXPECT_EQ(DeviceDataExtension::recordSize(c.tag), c.size) << int(c.tag);
}

TEST(DevicePresetMapEntryTest, assignmentBytes)
{
    // The value occupies the last four bytes, lowest byte first: 78 56 34 12 reads as 0x12345678.
    const QByteArray golden = bytesOf({7, 2, 0x78, 0x56, 0x34, 0x12});
    const tPresetMappingEncoderAssignment a = tPresetMappingEncoderAssignment::fromBytes(golden);
    EXPECT_EQ(a.presetPosition, 7);
    EXPECT_EQ(a.presetBank, 2);
    EXPECT_EQ(a.value, 0x12345678u);
    EXPECT_EQ(a.toBytes().toHex(), golden.toHex());
    EXPECT_THROW(tPresetMappingEncoderAssignment::fromBytes(golden, 1), SplitOffParseFailed);

    const QByteArray blob = golden + golden + bytesOf({1, 2, 3}); // a trailing partial record is ignored
    EXPECT_EQ(tPresetMappingEncoderAssignment::listFromBytes(blob).size(), 2);
}

TEST(DevicePresetMapEntryTest, completeMappingPlacesEncodersAndVariants)
{
    tPresetMappingEncoderAssignment freeSlot;
    freeSlot.presetPosition = 255;
    freeSlot.presetBank = 255;
    QVector<tPresetMappingEncoderAssignment> list(tPresetMappingEncoderAssignment::CompleteCount, freeSlot);
    // Index 225 is the first slot of the second variant, since one variant takes 15 * 15 = 225
    // slots.
    list[225].presetPosition = 3;
    list[225].presetBank = 1;
    list[225].value = 42;

    const QByteArray blob = tPresetMappingEncoderAssignment::listToBytes(list);
    ASSERT_EQ(blob.size(), 675 * 6);
    const QVector<DevicePresetMapEntry> entries =
        DevicePresetMapEntry::fromAssignments(tPresetMappingEncoderAssignment::listFromBytes(blob));
    ASSERT_EQ(entries.size(), 675);

    struct Case { int n; int variant; int enc1; int enc2; };
    // The index splits as n = (variant - 1) * 225 + enc1 * 15 + enc2. For 674 that is 2 * 225 + 14
    // * 15 + 14, the last slot of variant 3.
    const Case cases[] = {{0, 1, 0, 0}, {14, 1, 0, 14}, {15, 1, 1, 0}, {224, 1, 14, 14}, {225, 2, 0, 0},
                          {674, 3, 14, 14}};
    for (const Case &c : cases) {
        EXPECT_EQ(entries.at(c.n).deviceSpecId, c.variant) << c.n;
        EXPECT_EQ(entries.at(c.n).encoderIdx, qMakePair(quint8(c.enc1), quint8(c.enc2))) << c.n;
    }
    const DevicePresetMapEntry &e = entries.at(225);
    EXPECT_EQ(e.presetIdx, PresetInfoList::Index(3, false, 1));
    EXPECT_EQ(e.value, 42u);
    EXPECT_EQ(e.serialize().toBytes(), list.at(225).toBytes());
    // A free slot still yields an entry, with its 255s kept, so the entries behind it do not
    // shift.
    EXPECT_EQ(entries.at(0).presetIdx, PresetInfoList::Index(255, false, 255));
}

TEST(DeviceDataExtensionBrandMap, layout)
{
    using BrandId = DsdId::IdType<DsdId::BrandPhantom>;
    const QByteArray bytes = serializeBrandMap({{BrandId(QStringLiteral("abcdefghijkl")), QStringLiteral("Brand \u00e9")},
                                                {BrandId(QStringLiteral("qx")), QString(40, QLatin1Char('n'))}});
    // Two header bytes, the second being the entry count, are followed by 42 bytes per brand: 10
    // for the id and 32 for the name. The second brand therefore starts at 44 and its name at 54.
    ASSERT_EQ(bytes.size(), 2 + 2 * 42);
    EXPECT_EQ(bytes.left(2), bytesOf({1, 2}));
    // The twelve-character id is cut to nine, leaving room for a closing zero byte.
    EXPECT_EQ(bytes.mid(2, 10), QByteArray("abcdefghi") + '\0');
    EXPECT_EQ(bytes.mid(12, 32), QByteArray("Brand \xe9") + QByteArray(25, '\0'));
    EXPECT_EQ(bytes.mid(44, 10), QByteArray("qx") + QByteArray(8, '\0'));
    // Unlike the id, a name that is too long fills its whole field and has no closing zero, so a
    // reader must stop at 32 bytes.
    EXPECT_EQ(bytes.mid(54, 32), QByteArray(32, 'n'));
    EXPECT_EQ(serializeBrandMap({}), bytesOf({1, 0}));
}

TEST(DeviceDataExtensionRange, text)
{
    // The third value is the length shared by both halves: 10 + 5 and 20 + 5 give the exclusive
    // ends.
    EXPECT_EQ((Range{10, 20, 5}).toString(), QStringLiteral("Range( a: [10, 15), b: [20, 25))"));
}
