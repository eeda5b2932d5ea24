/*
 * Tests how a CusConDefinition is split into one binary share per device and put together again.
 * dataForDevice writes a record for every control, holding the connections of that one device, and
 * then a trailer with display name and colour. Reading mostly starts from learnt(), which knows
 * the name and the trailer size but no controls. The first share supplies controls and colour;
 * later ones add their connections and are checked against what is there. A contradiction clears
 * isConsistent, and some contradictions also throw. The last tests feed altered or truncated
 * shares.
 */
#include "zan/cuscondef/cuscondefinition.h"

#include "support/deviceids.h"
#include "support/testrepository.h"
#include "zan/binary/binaryconverter.h"
#include "zan/common/exception.h"
#include "zan/cuscon/tcusconinfo.h"
#include "zan/cuscondef/tcusconinfowithname.h"
#include "zan/protocol/v2livecmdlevel.h"

#include <gtest/gtest.h>

using namespace Zan;

namespace {

TIAddr addr(const char *text)
{
    return TIAddr::fromString(QString::fromLatin1(text));
}

const BinaryConverter &converter()
{
    // Built once on the first call; later calls return the same object.
    static const BinaryConverter instance(&testRepository());
    return instance;
}

CusConEqValue fiveBands()
{
    auto bands = std::make_unique<CusConEqValue::Bands>();
    // Five different frequencies make a swapped or lost band show up. In a share each band takes
    // 12 bytes, so this list takes 60.
    const double freqs[] = {100, 320, 1000, 3200, 10000};
    for (double f : freqs)
        bands->push_back({BiquadParam{f, EqBell, 0.7, -3.0}, true});
    return CusConEqValue(std::move(bands));
}

CusConCtlDefinition control(const QByteArray &name, CusConCtlType type, std::vector<CusConConnection> connections)
{
    CusConCtlDefinition c;
    c.name = name;
    c.type = type;
    c.connections = std::move(connections);
    // The default bands belong to an EQ control's record, both as a count and as data, so such a
    // control needs them before a share is written.
    if (type == CusConCtlType::EqParametric)
        c.defaultValueEq = fiveBands();
    return c;
}

// A gain on device 7 (input 1) and device 9 (output 0), an EQ of five bands on 7 and 9 (output 2 on both)
// and a mute on device 9 only.
CusConDefinition stage()
{
    // The share for device 7 has 36 bytes for Main, 96 for Tone, 28 for Kill and 36 for the
    // trailer, 196 in total. Later tests alter bytes at offsets that rest on this order, so a
    // change here moves them.
    CusConDefinition def(QStringLiteral("Stage"), QColor(0x12, 0x34, 0x56));
    def.addControl(control("Main", CusConCtlType::Gain, {{7_uid, addr("/device/input[1]")}, {9_uid, addr("/device/output[0]")}}));
    def.addControl(control("Tone", CusConCtlType::EqParametric,
                           {{9_uid, addr("/device/output[2]")}, {7_uid, addr("/device/output[2]")}}));
    def.addControl(control("Kill", CusConCtlType::Mute, {{9_uid, addr("/device/output[1]")}, {9_uid, addr("/device/output[3]")}}));
    return def;
}

// What a device's controller list says of a definition.
CusConDefinition learnt(const CusConDefinition &def)
{
    // Passing through the list record cuts the name to 32 bytes and leaves controls and colour
    // behind, so both have to come from the shares.
    return CusConDefinition(tCusConInfoWithName(def.infoStruct(), def.displayNameLatin1()));
}

std::vector<CusConConnection> connectionsOf(const CusConCtlDefinition &c, DeviceUniqueId uid)
{
    // Keeps the order within one device. Comparing device by device makes the result independent
    // of the order in which the devices were read.
    std::vector<CusConConnection> result;
    for (const CusConConnection &connection : c.connections)
        if (connection.deviceUniqueId == uid)
            result.push_back(connection);
    return result;
}

TEST(CusConDefinitionData, SingleGainControlLayout)
{
    CusConDefinition def(QStringLiteral("Stage"), QColor(0x12, 0x34, 0x56));
    def.addControl(control("Main", CusConCtlType::Gain, {{7_uid, addr("/device/input[1]")}, {9_uid, addr("/device/output[0]")}}));

    struct Case {
        DeviceUniqueId uid;
        int size;
        int nConnections;
        QByteArray connection;
    };
    // The level bytes are looked up by tag instead of being written as numbers, so the expectation
    // follows the table of V2LiveCmd.
    const char input = char(V2LiveCmd::levelByTag(QStringLiteral("input")));
    const char output = char(V2LiveCmd::levelByTag(QStringLiteral("output")));
    // A record has a head of 28 bytes and 8 for each connection of the device; with the trailer of
    // 36 that makes 72. Device 11 has no connection and still gets head and trailer, 64 bytes.
    const Case cases[] = {
        {7_uid, 72, 1, QByteArray(1, input) + QByteArray("\x01\0\0\0\0\0\0", 7)},
        {9_uid, 72, 1, QByteArray(1, output) + QByteArray(7, '\0')},
        {11_uid, 64, 0, QByteArray()},
    };
    for (const Case &c : cases) {
        const QByteArray data = def.dataForDevice(c.uid, converter());
        ASSERT_EQ(data.size(), c.size) << c.uid;
        EXPECT_EQ(data.left(24), QByteArray("Main") + QByteArray(20, '\0'));
        EXPECT_EQ(quint8(data[24]), quint8(CusConCtlType::Gain));
        EXPECT_EQ(quint8(data[25]), c.nConnections);
        EXPECT_EQ(quint8(data[26]), 0);
        EXPECT_EQ(quint8(data[27]), 0);
        // The first byte is the level and the second the index, 1 for input[1]. For device 11 the
        // expectation is empty, so nothing is compared.
        EXPECT_EQ(data.mid(28, c.connection.size()), c.connection);
        const QByteArray trailer = data.right(36);
        EXPECT_EQ(trailer.left(32), QByteArray("Stage") + QByteArray(27, '\0'));
        EXPECT_EQ(trailer.mid(32), QByteArray("\x56\x34\x12\xff", 4)); // ARGB, little-endian
    }
}

TEST(CusConDefinitionData, EqDefaultsAndLongNames)
{
    CusConDefinition def(QString(40, QLatin1Char('N')), Qt::green);
    def.addControl(control(QByteArray(30, 'c'), CusConCtlType::EqParametric, {{3_uid, addr("/device/output[0]")}}));
    const QByteArray data = def.dataForDevice(Zan::DeviceUniqueId(3), converter());
    // Head, one connection, five bands of 12 bytes and trailer make 132 bytes, with the EQ data at
    // 36 and the display name at 96.
    ASSERT_EQ(data.size(), 28 + 8 + 60 + 36);
    EXPECT_EQ(data.left(24), QByteArray(24, 'c'));
    // Byte 26 counts the EQ bands; for the gain in the test above it is 0.
    EXPECT_EQ(quint8(data[26]), 5);
    EXPECT_EQ(data.mid(36, 60), converter().convertCusConEqValueToBinary(fiveBands()));
    EXPECT_EQ(data.mid(96, 32), QByteArray(32, 'N'));

    CusConDefinition back = learnt(def);
    ASSERT_EQ(back.displayNameLatin1(), QByteArray(32, 'N'));
    back.readBackFromDevice(Zan::DeviceUniqueId(3), data, converter());
    ASSERT_EQ(back.controls.size(), 1u);
    EXPECT_EQ(back.controls[0].name, QByteArray(24, 'c'));
    EXPECT_TRUE(back.isConsistent);
    // A definition made here still has its whole name; the device's 32 bytes of it match.
    CusConDefinition local = def;
    local.readBackFromDevice(Zan::DeviceUniqueId(3), data, converter());
    EXPECT_TRUE(local.isConsistent);
}

TEST(CusConDefinitionData, RoundTripOverSeveralDevices)
{
    const CusConDefinition def = stage();
    CusConDefinition back = learnt(def);
    EXPECT_EQ(back.nDevicesInvolved, 2);

    // Device 9 is read first although it is not the first one in Main. Being first, it supplies
    // all three controls and the colour, even for controls that device 7 shares.
    back.readBackFromDevice(Zan::DeviceUniqueId(9), def.dataForDevice(Zan::DeviceUniqueId(9), converter()), converter());
    ASSERT_EQ(back.controls.size(), 3u);
    EXPECT_TRUE(back.isConsistent);
    EXPECT_EQ(back.colour, QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(back.dataSources, (std::set<DeviceUniqueId>{9_uid}));
    back.readBackFromDevice(Zan::DeviceUniqueId(7), def.dataForDevice(Zan::DeviceUniqueId(7), converter()), converter());
    EXPECT_TRUE(back.isConsistent);
    EXPECT_EQ(back.dataSources, (std::set<Zan::DeviceUniqueId>{7_uid, 9_uid}));
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(back.controls[i].name, def.controls[i].name);
        EXPECT_EQ(back.controls[i].type, def.controls[i].type);
        for (DeviceUniqueId uid : {7_uid, 9_uid})
            EXPECT_EQ(connectionsOf(back.controls[i], uid), connectionsOf(def.controls[i], uid)) << i << " " << uid;
    }
    // The bands come from the EQ data in the share, since the learnt definition had none. The
    // gain's record announces no bands, so its default stays empty.
    EXPECT_EQ(back.controls[1].defaultValueEq, fiveBands());
    EXPECT_EQ(back.controls[0].defaultValueEq.nBands(), 0);

    // Reading a device again replaces its connections.
    back.readBackFromDevice(Zan::DeviceUniqueId(9), def.dataForDevice(Zan::DeviceUniqueId(9), converter()), converter());
    EXPECT_EQ(connectionsOf(back.controls[2], 9_uid).size(), 2u);
    // One connection of device 7 and one of device 9: reading 9 again neither doubled its own nor
    // touched the other.
    EXPECT_EQ(back.controls[0].connections.size(), 2u);
    EXPECT_TRUE(back.isConsistent);
}

TEST(CusConDefinitionData, DeepAddressesKeepTheirThreeLowestElements)
{
    CusConDefinition def(QStringLiteral("d"), Qt::red);
    // Three elements lie below /device here, and the 8 bytes of one connection have to carry them
    // together with both indices.
    def.addControl(control("a", CusConCtlType::Gain, {{1_uid, addr("/device/input[2]/eq[3]/gain")}}));
    CusConDefinition back = learnt(def);
    back.readBackFromDevice(Zan::DeviceUniqueId(1), def.dataForDevice(Zan::DeviceUniqueId(1), converter()), converter());
    ASSERT_EQ(back.controls[0].connections.size(), 1u);
    EXPECT_EQ(back.controls[0].connections[0].address, addr("/device/input[2]/eq[3]/gain"));
}

TEST(CusConDefinitionData, ContradictionsClearConsistency)
{
    const CusConDefinition def = stage();
    // Each variant differs from def in a single respect, so a failing row points at one check.
    CusConDefinition longer = def;
    longer.addControl(control("Extra", CusConCtlType::Delay, {{9_uid, addr("/device/output[0]")}}));
    CusConDefinition shorter = def;
    shorter.controls.pop_back();
    CusConDefinition renamedCtl = def;
    renamedCtl.controls[1].name = "Other";
    CusConDefinition retyped = def;
    retyped.controls[0].type = CusConCtlType::Delay;

    struct Case {
        const char *what;
        const CusConDefinition *second;
        bool throws;
    };
    const Case cases[] = {
        {"same", &def, false},
        // The extra record stays in front of the trailer, which then does not read as the name.
        {"one control more", &longer, true},
        {"one control less", &shorter, false},
        // The announced connections and EQ data are skipped and the rest is read.
        {"other control name", &renamedCtl, false},
        {"other control type", &retyped, false},
    };
    for (const Case &c : cases) {
        CusConDefinition back = learnt(def);
        // This share comes from def itself and fixes the three controls, so it is the share of
        // device 9 that brings the contradiction.
        back.readBackFromDevice(Zan::DeviceUniqueId(7), def.dataForDevice(Zan::DeviceUniqueId(7), converter()), converter());
        ASSERT_TRUE(back.isConsistent);
        // Without Kill, exactly the 36 trailer bytes are left after two records, so that share
        // still reads to its end. With Extra, a record of 36 bytes stands where the trailer is
        // expected.
        const QByteArray data = c.second->dataForDevice(Zan::DeviceUniqueId(9), converter());
        if (c.throws)
            EXPECT_THROW(back.readBackFromDevice(Zan::DeviceUniqueId(9), data, converter()), TreeImportFailure) << c.what;
        else
            EXPECT_NO_THROW(back.readBackFromDevice(Zan::DeviceUniqueId(9), data, converter())) << c.what;
        // Compares addresses: just the row that points to def itself stays consistent. The
        // controls and the colour read first are kept in all rows.
        EXPECT_EQ(back.isConsistent, c.second == &def) << c.what;
        EXPECT_EQ(back.controls.size(), 3u) << c.what;
        EXPECT_EQ(back.colour, QColor(0x12, 0x34, 0x56)) << c.what;
    }
}

TEST(CusConDefinitionData, TrailerMismatches)
{
    const CusConDefinition def = stage();
    CusConDefinition otherName = def;
    otherName.setDisplayNameLatin1("Stage B");
    CusConDefinition otherColour = def;
    otherColour.colour = Qt::yellow;

    {
        CusConDefinition back = learnt(def);
        back.setDisplayNameLatin1("Stage A");
        try {
            back.readBackFromDevice(Zan::DeviceUniqueId(7), otherName.dataForDevice(Zan::DeviceUniqueId(7), converter()), converter());
            FAIL() << "no error";
        } catch (const TreeImportFailure &e) {
            // The message gives the received name first and the one already held second.
            EXPECT_STREQ(e.what(), "Display name mismatch in CusConDefinition: Stage B vs. Stage A");
        }
        EXPECT_FALSE(back.isConsistent);
        EXPECT_EQ(back.controls.size(), 3u); // the controls were merged before the name was read
    }
    {
        CusConDefinition back = learnt(def);
        // The learnt definition has no valid colour, so this share sets it to #123456, and the
        // next one is compared with that.
        back.readBackFromDevice(Zan::DeviceUniqueId(7), def.dataForDevice(Zan::DeviceUniqueId(7), converter()), converter());
        try {
            back.readBackFromDevice(Zan::DeviceUniqueId(9), otherColour.dataForDevice(Zan::DeviceUniqueId(9), converter()), converter());
            FAIL() << "no error";
        } catch (const TreeImportFailure &e) {
            EXPECT_STREQ(e.what(), "Display colour mismatch in CusConDefinition: #ffff00 vs. #123456");
        }
        EXPECT_FALSE(back.isConsistent);
    }
    {
        // Without room for a colour the trailer holds the name only and the colour stays.
        CusConDefinition back = learnt(def);
        // The reader goes by its own trailerSize, which must be 32 to fit a share whose last four
        // bytes, the colour, are chopped off.
        back.trailerSize = 32;
        back.colour = Qt::cyan;
        back.readBackFromDevice(Zan::DeviceUniqueId(7), def.dataForDevice(Zan::DeviceUniqueId(7), converter()).chopped(4), converter());
        EXPECT_TRUE(back.isConsistent);
        EXPECT_EQ(back.colour, QColor(Qt::cyan));
    }
}

TEST(CusConDefinitionData, MalformedSharesFailInsideTheData)
{
    const CusConDefinition def = stage();
    const QByteArray good = def.dataForDevice(Zan::DeviceUniqueId(7), converter());
    QByteArray tooManyConnections = good;
    // Byte 25 is the connection count of the first record. 200 connections would need 1600 bytes,
    // while the whole share has 196.
    tooManyConnections[25] = char(200);
    QByteArray bandsOnGain = good;
    // Byte 26 is the band count, which must be 0 for a gain.
    bandsOnGain[26] = char(2);
    QByteArray badEq = good;
    // Main takes 36 bytes, then come Tone's head of 28 and its one connection of 8. The first EQ
    // record therefore starts at 72, and this is its sixth byte.
    badEq[28 + 8 + 28 + 8 + 5] = char(0x0B); // EQ type 11, record not marked valid

    struct Case {
        const char *what;
        QByteArray data;
        const char *message; // null: any SplitOffParseFailed
    };
    // Cutting ten bytes leaves 186. After Main and Tone 54 remain, fewer than the 28 + 36 = 64
    // that a record and the trailer need, so Kill's head is taken as the trailer and its name is
    // compared with Stage. The share of 40 bytes is below 64 from the start, which puts Main in
    // that place.
    const Case cases[] = {
        {"too many connections", tooManyConnections,
         "Inconsistent CusCon definition: too many local connections claimed"},
        {"bands on a gain", bandsOnGain, "nEqBands == 2 for type 0: not understood"},
        {"bad EQ record", badEq, "IllegalCusConValue: Unsupported EqType 11"},
        // Cut shares are read up to where records no longer fit in front of the trailer.
        {"cut before the last record", good.left(good.size() - 10),
         "Display name mismatch in CusConDefinition: Kill vs. Stage"},
        {"trailer cut inside the name", good.right(36).left(20), nullptr},
        {"trailer cut inside the colour", good.right(36).left(34), nullptr},
        // Too short for a record: the first bytes are taken as the trailer.
        {"shorter than a record and trailer", good.left(40), "Display name mismatch in CusConDefinition: Main vs. Stage"},
        {"nothing", QByteArray(), nullptr},
    };
    for (const Case &c : cases) {
        CusConDefinition back = learnt(def);
        try {
            back.readBackFromDevice(Zan::DeviceUniqueId(7), c.data, converter());
            ADD_FAILURE() << c.what << ": no error";
        } catch (const SplitOffParseFailed &) {
            EXPECT_EQ(c.message, nullptr) << c.what;
        } catch (const Exception &e) {
            ASSERT_NE(c.message, nullptr) << c.what << ": " << e.what();
            EXPECT_STREQ(e.what(), c.message) << c.what;
        }
        EXPECT_FALSE(back.isConsistent) << c.what;
        // A failed share still marks its device as read, so isCompleteForDevice says nothing about
        // success and has to be judged together with isConsistent.
        EXPECT_TRUE(back.isCompleteForDevice(Zan::DeviceUniqueId(7))) << c.what;
    }
}

TEST(CusConDefinitionData, SkippedRecordWithTruncatedDataStaysInside)
{
    const CusConDefinition def = stage();
    CusConDefinition back = learnt(def);
    back.readBackFromDevice(Zan::DeviceUniqueId(7), def.dataForDevice(Zan::DeviceUniqueId(7), converter()), converter());
    CusConDefinition renamed = def;
    // The changed name makes the reader skip this record instead of merging it. It then steps over
    // the connections by the announced count, 250 * 8 = 2000 bytes in a share of 196, and has to
    // fail there.
    renamed.controls[0].name = "Other";
    QByteArray data = renamed.dataForDevice(Zan::DeviceUniqueId(7), converter());
    data[25] = char(250); // announces far more connections than the data holds
    EXPECT_THROW(back.readBackFromDevice(Zan::DeviceUniqueId(7), data, converter()), SplitOffParseFailed);
    EXPECT_FALSE(back.isConsistent);
}

} // namespace
