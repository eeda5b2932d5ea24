/*
 * Checks the priority list of inputs against its 66-byte device record, in both directions.
 * Helpers build the record byte by byte, so parsing and building are each compared with
 * independent bytes. The record is also looked up among the tagged records of a device data
 * extension, where a missing or broken one must give an empty list.
 */
#include "support/testrepository.h"
#include "zan/binary/inputselectplus.h"
#include "zan/device/devicedataextension.h"
#include "zan/preset/presetdescription.h"
#include "zan/preset/treeitemdescription.h"

#include <gtest/gtest.h>

namespace {

// Gains and thresholds are converted by this description, so codes such as 1200 for gain 0.0 and
// 9000 for threshold -100.0 hold for type 252.
const Zan::PresetDescription *description()
{
    return testRepository().configByPresetTypeId(252);
}

// Both codes are little-endian: 1200 is 0x04B0 and is stored as B0 04. In flags, bit 0 marks the
// entry as in use and bit 1 holds the AES/SPDIF switch, so 3 means used with the switch on.
QByteArray entry(quint16 gainCode, quint8 flags, quint8 inputtype, quint16 thresholdCode)
{
    const char bytes[8] = {char(gainCode & 0xFF), char(gainCode >> 8), char(flags), 0, char(inputtype), 0,
                           char(thresholdCode & 0xFF), char(thresholdCode >> 8)};
    return QByteArray(bytes, 8);
}

// Tag 0x08, then the length 0x42 = 66, which counts these two bytes as well. Eight entries of 8
// bytes fill the rest, so pass at most eight; unused ones are zero.
QByteArray record(const QVector<QByteArray> &entries)
{
    QByteArray r("\x08\x42", 2);
    for (const QByteArray &e : entries)
        r += e;
    r.append(QByteArray(66 - r.size(), '\0'));
    return r;
}

Zan::DeviceDataExtension extensionOf(const QByteArray &firstComponent)
{
    Zan::DeviceDataExtension extension;
    extension.append(firstComponent);
    return extension;
}

} // namespace

TEST(InputSelectPlusRecord, AddedLevelHasTheDeviceBytes)
{
    Zan::InputSelectPlus levels;
    levels.addPrioLevel(Zan::InputAes1, 0.0, -100.0, description(), Zan::InputSelectPlus::SwitchOn);
    const QByteArray built = levels.buildDeviceDataExt();
    ASSERT_EQ(built.size(), 66);
    EXPECT_EQ(built.mid(0, 2), QByteArray("\x08\x42", 2));
    EXPECT_EQ(built.mid(2, 8), QByteArray::fromHex("B004030007002823"));
    EXPECT_EQ(built.mid(10), QByteArray(56, '\0'));
}

TEST(InputSelectPlusRecord, OnlyEntriesInUseCountAndRebuildCompacts)
{
    // The middle entry has flags 0 and is skipped, so index 1 below means the third entry. Its
    // codes are in tenths: (1400 - 1200) / 10 = 20.0 for the gain and -100.0 + (9100 - 9000) / 10
    // = -90.0 for the threshold.
    const QByteArray r = record({entry(1200, 1, 3, 9000), entry(1300, 0, 4, 9000), entry(1400, 3, 8, 9100)});
    const Zan::InputSelectPlus levels(r);
    ASSERT_EQ(levels.size(), 2);
    EXPECT_EQ(levels.inputtypes(), (QVector<Zan::Inputtype>{Zan::InputAnalog1, Zan::InputAes2}));
    EXPECT_EQ(levels.aesSpdifSwitch(0), 0);
    EXPECT_EQ(levels.aesSpdifSwitch(1), 1);
    EXPECT_DOUBLE_EQ(levels.gain(description(), 0), 0.0);
    EXPECT_DOUBLE_EQ(levels.gain(description(), 1), 20.0);
    EXPECT_DOUBLE_EQ(levels.threshold(description(), 1), -90.0);
    EXPECT_EQ(levels.buildDeviceDataExt(), record({entry(1200, 1, 3, 9000), entry(1400, 3, 8, 9100)}));
}

TEST(InputSelectPlusRecord, GainItemFollowsTheInputType)
{
    struct Case { Zan::Inputtype type; const char *tag; };
    // InputOff and the value 40 have no gain item of their own and fall back to the analog one.
    for (const Case &c : {Case{Zan::InputUltimo3, "ultimo-gain"}, Case{Zan::InputOff, "analog-gain"},
                          Case{Zan::InputAesSum34, "aes-gain"}, Case{Zan::Inputtype(40), "analog-gain"}}) {
        const Zan::TreeItemDescription *item = description()->itemDescriptionByXmlTag(QString::fromLatin1(c.tag));
        ASSERT_NE(item, nullptr) << c.tag;
        const quint16 code = 1234;
        const Zan::InputSelectPlus levels(record({entry(code, 1, quint8(c.type), 9000)}));
        EXPECT_DOUBLE_EQ(levels.gain(description(), 0), item->variantFromBinaryValue(code).toDouble()) << c.tag;
    }
}

TEST(InputSelectPlusRecord, OnlyTheFirstEightLevelsAreWritten)
{
    Zan::InputSelectPlus levels;
    // The list itself takes a ninth level; only the record, with room for eight, drops it. Type 0
    // survives the round trip because the flags, not the type, tell whether an entry is used.
    for (int i = 0; i < 9; ++i)
        levels.addPrioLevel(Zan::Inputtype(i), 0.0, -100.0, description(), Zan::InputSelectPlus::SwitchOff);
    EXPECT_EQ(levels.size(), 9);
    const Zan::InputSelectPlus rebuilt(levels.buildDeviceDataExt());
    ASSERT_EQ(rebuilt.size(), 8);
    EXPECT_EQ(rebuilt.inputtype(7), Zan::Inputtype(7));
}

TEST(InputSelectPlusExtension, FindsTheTaggedRecord)
{
    const QByteArray levels = record({entry(1200, 1, 5, 9000)});
    const QByteArray other("\x03\x05\x01\x02\x03", 5);
    struct Case { const char *name; QByteArray data; int nLevels; };
    // The search steps from record to record by the length byte. A zero length would never
    // advance, so it ends the search even with a valid record behind it, and a record claiming 66
    // bytes with only 40 left is ignored.
    const Case cases[] = {
        {"empty", QByteArray(), 0},
        {"only another record", other, 0},
        {"after another record", other + levels, 1},
        {"runs past the end", other + levels.left(40), 0},
        {"behind a zero length", QByteArray("\x03\x00\x00", 3) + levels, 0},
        {"fewer than three bytes left", other + QByteArray("\x08\x42", 2), 0},
    };
    for (const Case &c : cases) {
        const Zan::InputSelectPlus found = Zan::InputSelectPlus::fromDeviceDataExtension(extensionOf(c.data));
        EXPECT_EQ(found.size(), c.nLevels) << c.name;
    }
    // An empty list still builds a full-size record, with all eight entries unused.
    EXPECT_EQ(Zan::InputSelectPlus::fromDeviceDataExtension(Zan::DeviceDataExtension()).buildDeviceDataExt(),
              QByteArray("\x08\x42", 2) + QByteArray(64, '\0'));
}
