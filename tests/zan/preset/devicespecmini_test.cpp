/*
 * Checks how a device's model identity is read from raw extension blocks and gathered in a small
 * spec that can be compared, hashed and printed. Each block stands for one component: modelId()
 * and modelName() look into one block by index, while componentModelIds() and modelNameMulti()
 * combine the blocks. An id that cannot be read comes back as 0xFFFF, the same value an empty spec
 * reports.
 */
#include "zan/device/devicedata.h"
#include "zan/device/devicedataextension.h"
#include "zan/preset/devicespecmini.h"

#include "support/logcapture.h"

#include <QHash>
#include <gtest/gtest.h>

using namespace Zan;

namespace {

// A 50-byte model-identity record: name from byte 2, model id at byte 26.
QByteArray modelRecord(const QByteArray &name, quint16 model, int length = 50)
{
    // The zero fill terminates names shorter than 24 bytes. A 24-byte name fills bytes 2 to 25 and
    // runs right up to the model id, leaving no terminator.
    QByteArray r(50, '\0');
    r[0] = 4;
    // This sets the stated length alone; the array stays 50 bytes long, so a caller who wants a
    // short record must also cut it with left().
    r[1] = char(length);
    r.replace(2, name.size(), name);
    // Low byte first: model 0x0102 is stored as 02 01.
    r[26] = char(model & 0xff);
    r[27] = char(model >> 8);
    return r;
}

DeviceData deviceOfType(DeviceTypeId type, int claimed)
{
    tDeviceData r;
    r.typeId = type;
    r.nComponentsClaimed = quint8(claimed);
    r.vendorId = VendorId(4);
    return DeviceData(r);
}

} // namespace

TEST(DeviceSpecMiniTest, fullModelIds)
{
    // Two hex digits for the vendor and four each for type and model, so type 176 prints as 00b0.
    EXPECT_EQ(buildFullModelId(VendorId(4), Zan::DeviceTypeId(176), 1), QStringLiteral("0x04:00b0:0001"));
    EXPECT_EQ(buildFullModelId(VendorId(255), Zan::DeviceTypeId(0xabcd), 0xffff), QStringLiteral("0xff:abcd:ffff"));
    EXPECT_EQ(DeviceSpecMini{}.fullModelId(), QStringLiteral("0x??:????:????"));
    EXPECT_EQ((DeviceSpecMini{VendorId(4), Zan::DeviceTypeId(176), {1}}).fullModelId(), QStringLiteral("0x04:00b0:0001"));
    // For type 300 with two components the single id ends in 0000, even when both are model 7;
    // fullModelIds() below keeps 7 and 8 apart as two strings.
    EXPECT_EQ((DeviceSpecMini{VendorId(4), Zan::DeviceTypeId(300), {7, 7}}).fullModelId(), QStringLiteral("0x04:012c:0000"));
    EXPECT_EQ((DeviceSpecMini{VendorId(4), Zan::DeviceTypeId(300), {7, 8}}).fullModelIds(),
              (QStringList{QStringLiteral("0x04:012c:0007"), QStringLiteral("0x04:012c:0008")}));
}

TEST(DeviceSpecMiniTest, modelIdEqualityAndHash)
{
    const DeviceSpecMini unknown;
    EXPECT_EQ(unknown.vendorId, 255);
    EXPECT_EQ(unknown.modelId(), 0xFFFF);
    // The first id in the list counts, not the smallest.
    EXPECT_EQ((DeviceSpecMini{VendorId(4), Zan::DeviceTypeId(176), {3, 1}}).modelId(), 3);
    const DeviceSpecMini a{VendorId(4), Zan::DeviceTypeId(176), {1, 2}};
    const DeviceSpecMini b{VendorId(4), Zan::DeviceTypeId(176), {2, 1}};
    // Same ids in another order make a different spec.
    EXPECT_NE(a, b);
    EXPECT_EQ(a, (DeviceSpecMini{VendorId(4), Zan::DeviceTypeId(176), {1, 2}}));
    EXPECT_NE(a, (DeviceSpecMini{VendorId(5), Zan::DeviceTypeId(176), {1, 2}}));
    EXPECT_NE(a, (DeviceSpecMini{VendorId(4), Zan::DeviceTypeId(177), {1, 2}}));
    QHash<DeviceSpecMini, int> hash;
    hash.insert(a, 1);
    hash.insert(b, 2);
    // The key is built anew, so the lookup has to work by value.
    EXPECT_EQ(hash.value(DeviceSpecMini{VendorId(4), Zan::DeviceTypeId(176), {1, 2}}), 1);
    EXPECT_EQ(hash.value(b), 2);
}

TEST(DeviceSpecMiniTest, modelIdAndNameFromExtension)
{
    // Block 0 puts a four-byte item ahead of the record, which must be stepped over to find it.
    // The explicit size 4 keeps that item's trailing zero, which a plain C string would lose.
    const DeviceDataExtension ext(QVector<QByteArray>{
        QByteArray("\x01\x04\x01\x00", 4) + modelRecord("AMP-4", 0x0102),
        modelRecord(QByteArray(24, 'N'), 7),  // a 24-byte name without terminator stops at the field end
        modelRecord("CUT", 9).left(40),        // runs past the block
        QByteArray("\x01\x04\x01\x00", 4)});  // no model record
    EXPECT_EQ(modelId(ext, 0), 0x0102);
    EXPECT_EQ(modelName(ext, 0), QStringLiteral("AMP-4"));
    EXPECT_EQ(modelName(ext, 1), QString(24, QLatin1Char('N')));
    // Bytes 26 and 27 are present in the 40 that remain, yet the record is rejected because it
    // states 50.
    EXPECT_EQ(modelId(ext, 2), 0xFFFF);
    EXPECT_TRUE(modelName(ext, 2).isNull());
    EXPECT_EQ(modelId(ext, 3), 0xFFFF);
    // Four blocks give indexes 0 to 3; 4 and -1 fall outside and yield the unknown id.
    EXPECT_EQ(modelId(ext, 4), 0xFFFF);
    EXPECT_EQ(modelId(ext, -1), 0xFFFF);
    // A shorter record reads its missing bytes as zero.
    const DeviceDataExtension shortRecord(QVector<QByteArray>{modelRecord("S", 0x0505, 27).left(27)});
    EXPECT_EQ(modelId(shortRecord, 0), 0x0005);
}

TEST(DeviceSpecMiniTest, modelNameFromARecordReadsOnlyItsBytes)
{
    // Here the stated length is not held against the bytes present, unlike the lookup through an
    // extension: six bytes of a record stating 50 still give the four name characters after the
    // two-byte head, LONG.
    const struct
    {
        const char *name;
        QByteArray record;
        QString expected;
    } cases[] = {
        {"whole record", modelRecord("AMP-4", 1), QStringLiteral("AMP-4")},
        {"24 characters without terminator", modelRecord(QByteArray(24, 'N'), 1), QString(24, QLatin1Char('N'))},
        {"Latin-1", modelRecord("B\xfchne", 1), QString::fromUtf8("Bühne")},
        {"cut inside the name", modelRecord("LONGNAME", 1).left(6), QStringLiteral("LONG")},
        {"tag and length only", modelRecord("X", 1).left(2), QString()},
        {"empty", QByteArray(), QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(modelNameFromRecord(c.record), c.expected);
    }
}

TEST(DeviceSpecMiniTest, componentModelIdsAndIdentity)
{
    const DeviceDataExtension two(QVector<QByteArray>{modelRecord("A", 1), modelRecord("A", 2)});
    {
        LogCapture log;
        // Type 300 with fewer blocks than claimed gives no ids at all, not a partial list.
        EXPECT_TRUE(componentModelIds(deviceOfType(Zan::DeviceTypeId(300), 3), two).isEmpty());
        EXPECT_EQ(log.messages({QtDebugMsg}), QStringList{QStringLiteral("DDEs incomplete: 3 claimed,  2 received")});
        EXPECT_EQ(log.count(), 1);
    }
    EXPECT_EQ(componentModelIds(deviceOfType(Zan::DeviceTypeId(300), 2), two), (QVector<quint16>{1, 2}));
    // For type 176 the claim of 3 is not compared with the two blocks received.
    EXPECT_EQ(componentModelIds(deviceOfType(Zan::DeviceTypeId(176), 3), two), (QVector<quint16>{1, 2}));
    EXPECT_EQ(deviceSpecMini(deviceOfType(Zan::DeviceTypeId(176), 1), two), (DeviceSpecMini{VendorId(4), Zan::DeviceTypeId(176), {1, 2}}));
}

TEST(DeviceSpecMiniTest, modelNameMulti)
{
    // Every block gets model id 1, so the names alone decide the result: equal names are counted,
    // a single one has no suffix, and differing ones give an empty string.
    const auto ext = [](std::initializer_list<const char *> names) {
        QVector<QByteArray> blocks;
        for (const char *n : names)
            blocks.append(modelRecord(n, 1));
        return DeviceDataExtension(blocks);
    };
    EXPECT_EQ(modelNameMulti(ext({"X"})), QStringLiteral("X"));
    EXPECT_EQ(modelNameMulti(ext({"X", "X", "X"})), QStringLiteral("X (x3)"));
    EXPECT_EQ(modelNameMulti(ext({"ABC", "ABC", "ABC", "ABC"})), QStringLiteral("ABC (x4)"));
    EXPECT_TRUE(modelNameMulti(ext({"X", "Y"})).isEmpty());
    EXPECT_TRUE(modelNameMulti(DeviceDataExtension()).isEmpty());
}
