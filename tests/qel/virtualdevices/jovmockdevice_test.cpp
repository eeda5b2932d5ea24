/*
 * Exercises a virtual Jov device with encoded commands and checks the answers, the stored preset
 * slots, the live preset and the emitted signals. Each test works on a device of its own from
 * device(), and refusal() turns a thrown device error into a code, with 0 for an answered command.
 * Some tests go round the command frame and call setPreset(), processLiveCmd() or setDeviceData()
 * directly. The monitoring table index outlives a device, so the tests that look at monitoring
 * packets reset it first.
 */
#include "qel/virtualdevices/jovmockdevice.h"

#include "support/deviceids.h"
#include "support/jovdevicefixture.h"
#include "mockcommands.h"
#include "qel/devices/extensionrecords.h"
#include "qel/preset/pup.h"
#include "support/hexbytes.h"
#include "support/logcapture.h"
#include "zan/device/devicedataextension.h"
#include "zan/device/presetinforecords.h"
#include "zan/live/livecommand.h"
#include "zan/protocol/monitoringdata.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

using Zan::BasicHeader;
using Zan::PresetInfoList;
using namespace MockCommands;
using namespace JovDeviceFixture;

namespace {

// The initial extension block: input 0, master gain 800, "Virtual Device" without model id and with
// short vendor serial 42, inputs and outputs 0-3 controllable.
const QByteArray InitialExtension = hex("01040000"
                                        "030620030000"
                                        "0432" "5669727475616c20446576696365" "00000000000000000000"
                                        "ffff" "0100" "2a00" "000000000000000000000000000000000000"
                                        "0542" "0f00000000000000" "0000000000000000" "0000000000000000"
                                        "0000000000000000" "0f00000000000000" "0000000000000000"
                                        "0000000000000000" "0000000000000000");

QByteArray read(Qel::JovMockDevice &dev, BasicHeader::MsgType type, const QByteArray &w)
{
    return answer(dev, command(type, true, w)).payload;
}

// The active state comes back in the header's message data, not in the payload. In the tests below
// the second byte reads 04 for an unchanged preset, 05 once a live command has altered it and 06
// while a user preset plays; the last two bytes are ff ff until a slot is recalled.
QByteArray activePreset(Qel::JovMockDevice &dev)
{
    return answer(dev, command(BasicHeader::MsgPresetRecall, true, word(0, 0, 0, 0))).header.msgData();
}

// Builds an expected list entry: position, user flag, base slot, then the name padded with zeros.
// Replacing as many bytes as the name has keeps the entry at tPresetInfo::Size, provided the name
// fits behind the three leading bytes.
QByteArray listEntry(quint8 position, bool user, quint8 base, const QByteArray &name)
{
    QByteArray e(Zan::tPresetInfo::Size, '\0');
    e[0] = char(position);
    e[1] = char(user ? 1 : 0);
    e[2] = char(base);
    e.replace(3, name.size(), name);
    return e;
}

QByteArray liveCommand(const char *address, quint32 value)
{
    const auto cmd = Zan::buildV2LiveCmdFromValue(Zan::TIAddr::fromString(QString::fromLatin1(address)), value, false);
    return cmd ? cmd->first.toByteArray() : QByteArray();
}

} // namespace

TEST(JovMockDeviceTest, freshDeviceAnswers)
{
    auto dev = device();
    const QByteArray data = read(*dev, BasicHeader::MsgDeviceData, word(0, 0, 0, 0));
    EXPECT_EQ(data.left(2), hex("0000"));
    EXPECT_EQ(data.mid(2, 68), record().toBytes());
    // The resource state is recomputed from the live preset when it is set: compare the records before it.
    EXPECT_EQ(data.mid(70, 60), InitialExtension.left(60));
    // Each extension record gives its type and its full length in its first two bytes. The first
    // three take 4 + 6 + 50 = 60 bytes, so the type 5 record starts at 70 + 60 = 130; only its
    // head is compared.
    EXPECT_EQ(data.mid(130, 2), hex("0542"));
    EXPECT_EQ(read(*dev, BasicHeader::MsgPresetList, word(0, 0, 0, 0)), hex("0000ff00"));
    EXPECT_EQ(read(*dev, BasicHeader::MsgPresetList, word(0x02, 0, 0, 0)), hex("02000000"));
    EXPECT_EQ(activePreset(*dev), hex("0004ffff"));
    const Zan::BasicHeader header = answer(*dev, command(BasicHeader::MsgPresetRecall, true, word(0, 0, 0, 0))).header;
    EXPECT_EQ(header.msgType(), 4);
    EXPECT_EQ(header.uniqueId(), 0xFFFF0000_uid);
}

TEST(JovMockDeviceTest, refusalsAndTheirCodes)
{
    struct Case
    {
        const char *name;
        Zan::DeviceCommand cmd;
        int code;
    };
    // Code 1 stands for a message the device cannot accept, code 2 for a recall from an empty
    // slot. In a recall word the second byte selects the kind of slot, 0x08 for factory and 0x0A
    // for user. The 69-byte device record is one short of the 2 + 68 bytes needed, and the
    // connection pulse lacks its fifth byte.
    const Case cases[] = {
        {"no generic word", command(BasicHeader::MsgPresetList, true, hex("00")), 1},
        {"flag on erase flash", command(BasicHeader::MsgEraseFlash, false, word(1, 0, 0, 0)), 1},
        {"flag bit 0 on preset list", command(BasicHeader::MsgPresetList, true, word(1, 0, 0, 0)), 1},
        {"flag bit 1 on preset", command(BasicHeader::MsgPreset, true, word(2, 0, 0, 0)), 1},
        {"type 8", command(BasicHeader::MsgPing, true, word(0, 0, 0, 0)), 1},
        {"monitoring type", command(BasicHeader::MsgMonitoringData, true, word(0, 0, 0, 0)), 1},
        {"recall of an empty factory slot", command(BasicHeader::MsgPresetRecall, false, word(0, 0x08, 3, 0)), 2},
        {"recall of an empty user slot", command(BasicHeader::MsgPresetRecall, false, word(0, 0x0A, 3, 0)), 2},
        {"image that does not convert", command(BasicHeader::MsgPreset, false, word(0, 0, 1, 0), "garbage"), 1},
        {"empty image", command(BasicHeader::MsgPreset, false, word(0, 0, 1, 0)), 1},
        {"device record of 69 bytes", command(BasicHeader::MsgDeviceData, false, QByteArray(69, '\0')), 1},
        {"short connection pulse", command(BasicHeader::MsgLiveModePulse, false, word(0, 0, 0, 0)), 1},
        {"erase of the live slot", command(BasicHeader::MsgErasePreset, false, word(0, 0, 255, 0)), 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto dev = device();
        const QByteArray live = dev->responsePreset(PresetInfoList::ActiveIndex);
        LogCapture quiet;
        EXPECT_EQ(refusal(*dev, c.cmd), c.code);
        // A refused request stores nothing.
        EXPECT_EQ(read(*dev, BasicHeader::MsgPresetList, word(0, 0, 0, 0)), hex("0000ff00"));
        EXPECT_EQ(dev->responsePreset(PresetInfoList::ActiveIndex), live);
        EXPECT_EQ(activePreset(*dev), hex("0004ffff"));
    }
}

TEST(JovMockDeviceTest, presetWritesAreListedByBankZeroSlot)
{
    auto dev = device();
    const QByteArray alpha = image(factoryPreset(QStringLiteral("Alpha")).get());
    const QByteArray beta = image(factoryPreset(QStringLiteral("Beta")).get());
    // Slot 4 is written before slot 1, yet the list below gives 1 first: entries are ordered by
    // position, not by time of writing.
    EXPECT_EQ(refusal(*dev, command(BasicHeader::MsgPreset, false, word(0, 0, 4, 0), alpha)), 0);
    EXPECT_EQ(refusal(*dev, command(BasicHeader::MsgPreset, false, word(0, 0, 1, 0), beta)), 0);
    EXPECT_EQ(refusal(*dev, command(BasicHeader::MsgPreset, false, word(0, 0, 2, 2), beta)), 0);
    EXPECT_EQ(read(*dev, BasicHeader::MsgPresetList, word(0, 0, 0, 0)),
              hex("0000ff00") + listEntry(1, false, 0, "Beta") + listEntry(4, false, 0, "Alpha"));
    EXPECT_EQ(read(*dev, BasicHeader::MsgPreset, word(0, 0, 4, 0)), alpha);
    EXPECT_EQ(read(*dev, BasicHeader::MsgPreset, word(0, 0, 2, 2)), beta) << "stored in bank 2, not listed";
    // Reading an empty slot is answered with an empty payload, whereas recalling one is refused
    // with code 2.
    EXPECT_EQ(read(*dev, BasicHeader::MsgPreset, word(0, 0, 3, 0)), QByteArray());

    // Erase and rewrite keep the list in step.
    EXPECT_EQ(refusal(*dev, command(BasicHeader::MsgErasePreset, false, word(0, 0, 1, 0))), 0);
    EXPECT_EQ(refusal(*dev, command(BasicHeader::MsgPreset, false, word(0, 0, 4, 0), beta)), 0);
    EXPECT_EQ(read(*dev, BasicHeader::MsgPresetList, word(0, 0, 0, 0)), hex("0000ff00") + listEntry(4, false, 0, "Beta"));
}

TEST(JovMockDeviceTest, writeToTheLiveSlotIgnoresTheUserFlagAndKeepsTheLivePreset)
{
    auto dev = device();
    const QByteArray alpha = image(factoryPreset(QStringLiteral("Alpha")).get());
    // Position 255 is the live slot. Flag bit 0 asks for a user slot, but the image must land in
    // the plain live slot, with nothing kept under a user slot 255.
    EXPECT_EQ(refusal(*dev, command(BasicHeader::MsgPreset, false, word(1, 0, 255, 0), alpha)), 0);
    EXPECT_EQ(dev->responsePreset(PresetInfoList::ActiveIndex), alpha);
    EXPECT_EQ(dev->responsePreset({255, true, 0}), QByteArray());
    EXPECT_NE(dev->getLivePresetClone()->readValue(Zan::TIAddr::fromString("/device/name")).toString(), "Alpha");
    EXPECT_EQ(read(*dev, BasicHeader::MsgPresetList, word(0, 0, 0, 0)), hex("0000ff00"));
}

TEST(JovMockDeviceTest, recallPutsTheSlotLiveAndLiveCommandsMarkItModified)
{
    auto dev = device();
    dev->addPreset(factoryPreset(QStringLiteral("Alpha")).get(), false);
    QSignalSpy recalls(dev.get(), &Zan::Device::recallNotificationReceived);
    ASSERT_EQ(refusal(*dev, command(BasicHeader::MsgPresetRecall, false, word(0, 0x08, 0, 0))), 0);
    EXPECT_EQ(activePreset(*dev), hex("00040000"));
    EXPECT_EQ(dev->getLivePresetClone()->readValue(Zan::TIAddr::fromString("/device/name")).toString(), "Alpha");

    const QByteArray mute = liveCommand("/device/output[0]/mute", 1);
    ASSERT_FALSE(mute.isEmpty());
    ASSERT_EQ(refusal(*dev, command(BasicHeader::MsgLiveCommand, false, mute)), 0);
    // 05 instead of 04: bit 0 of the second byte marks the live preset as modified, while the slot
    // stays 0.
    EXPECT_EQ(activePreset(*dev), hex("00050000"));
    EXPECT_TRUE(dev->getLivePresetClone()->readValue(Zan::TIAddr::fromString("/device/output[0]/mute")).toBool());
    EXPECT_EQ(dev->buildCurrentPreset()->readValue(Zan::TIAddr::fromString("/device/output[0]/mute")).toBool(), false)
        << "the stored slot stays as it was";

    // Recalling the same slot again reloads its stored image, which drops the mute and clears the
    // modified bit.
    ASSERT_EQ(refusal(*dev, command(BasicHeader::MsgPresetRecall, false, word(0, 0x08, 0, 0))), 0);
    EXPECT_EQ(activePreset(*dev), hex("00040000"));
    EXPECT_FALSE(dev->getLivePresetClone()->readValue(Zan::TIAddr::fromString("/device/output[0]/mute")).toBool());
}

// A user preset plays as its base preset patched with the user's values; erasing it while it plays
// leaves the patched preset live as a modified base preset.
TEST(JovMockDeviceTest, userPresetRecallPatchesItsBaseAndEraseFallsBackToTheBase)
{
    auto dev = device();
    const auto base = factoryPreset(QStringLiteral("Alpha"));
    const std::unique_ptr<Zan::DPreset> user(projectTestRepository()->createEmptyPreset(6501));
    Qel::Pup::adaptStructureToBasePreset(user.get(), base.get());
    Qel::Pup::setPresetReference(user.get(), QStringLiteral("Alpha"), 0);
    const auto gain = Zan::TIAddr::fromString(QStringLiteral("/device/input[0]/gain"));
    user->writeValue(gain, -6.0, true);
    // Factory and user presets are numbered separately: each of the two calls fills slot 0 of its
    // own kind, so the base sits in the slot the reference names.
    dev->addPreset(base.get(), false);
    dev->addPreset(user.get(), true);

    ASSERT_EQ(refusal(*dev, command(BasicHeader::MsgPresetRecall, false, word(0, 0x0A, 0, 0))), 0);
    EXPECT_EQ(activePreset(*dev), hex("00060000")) << "user slot 0 over base slot 0";
    EXPECT_DOUBLE_EQ(dev->getLivePresetClone()->readValue(gain).toDouble(), -6.0);

    // Flag bit 0 makes this erase user slot 0 and not the base. The state goes from 06 to 05: the
    // user bit (2) is cleared and the modified bit (1) set.
    ASSERT_EQ(refusal(*dev, command(BasicHeader::MsgErasePreset, false, word(0x01, 0, 0, 0))), 0);
    EXPECT_EQ(activePreset(*dev), hex("00050000")) << "the base, modified";
    EXPECT_DOUBLE_EQ(dev->getLivePresetClone()->readValue(gain).toDouble(), -6.0) << "what plays stays";

    // A user preset naming a base slot that holds nothing is refused and changes nothing.
    Qel::Pup::setPresetReference(user.get(), QStringLiteral("Gone"), 7);
    // Goes into user slot 0 again, which the erase has freed, so the recall below finds the preset
    // and fails only over its missing base slot.
    dev->addPreset(user.get(), true);
    LogCapture quiet;
    EXPECT_NE(refusal(*dev, command(BasicHeader::MsgPresetRecall, false, word(0, 0x0A, 0, 0))), 0);
    EXPECT_EQ(activePreset(*dev), hex("00050000"));
}

TEST(JovMockDeviceTest, liveCommandMessageTakesWholeRecordsOnly)
{
    auto dev = device();
    const QByteArray two = liveCommand("/device/output[0]/mute", 1) + liveCommand("/device/output[0]/gain", 0);
    ASSERT_EQ(two.size(), 32);
    const double gainBefore = dev->getLivePresetClone()->readValue(Zan::TIAddr::fromString("/device/output[0]/gain")).toDouble();
    // Sends 32 + 8 = 40 bytes. The cut third record would unmute output 0, so a mute that is still
    // on proves the trailing half was not applied.
    dev->processLiveCmd(two + liveCommand("/device/output[0]/mute", 0).left(8));
    const auto live = dev->getLivePresetClone();
    EXPECT_TRUE(live->readValue(Zan::TIAddr::fromString("/device/output[0]/mute")).toBool()) << "the cut third is ignored";
    EXPECT_NE(live->readValue(Zan::TIAddr::fromString("/device/output[0]/gain")).toDouble(), gainBefore);
    // Written back to the live slot.
    EXPECT_EQ(dev->responsePreset(PresetInfoList::ActiveIndex), image(live.get()));
}

TEST(JovMockDeviceTest, addBinaryPresetTakesTheFirstFreeBankZeroPosition)
{
    auto dev = device();
    const QByteArray alpha = image(factoryPreset(QStringLiteral("Alpha")).get());
    dev->setPreset({0, false, 0}, alpha);
    dev->setPreset({2, false, 0}, alpha);
    dev->setPreset({1, true, 0}, alpha);
    dev->setPreset({1, false, 3}, alpha);
    // Factory positions 0 and 2 are taken in bank 0. The user preset at 1 and the bank 3 preset at
    // 1 don't count, so the new preset goes to position 1. Among user presets only 1 is taken, so
    // the second call below gives 0.
    dev->addBinaryPreset(alpha, false);
    EXPECT_EQ(dev->responsePreset({1, false, 0}), alpha);
    dev->addBinaryPreset(alpha, true);
    EXPECT_EQ(dev->responsePreset({0, true, 0}), alpha);
}

TEST(JovMockDeviceTest, eachStoredWriteDecodesItsImageOnce)
{
    auto dev = device();
    const QByteArray alpha = image(factoryPreset(QStringLiteral("Alpha")).get());
    const int before = dev->presetDecodeCount();
    for (int i = 0; i < 20; ++i)
        dev->addBinaryPreset(alpha, false);
    // One decode per write: neither storing an image nor updating the list may decode it a second
    // time.
    EXPECT_EQ(dev->presetDecodeCount() - before, 20);
    EXPECT_EQ(dev->presetInfoList().data().size(), 20);
}

TEST(JovMockDeviceTest, deviceRecordWriteReplacesTheRecordAndIgnoresExtensionBytes)
{
    auto dev = device();
    QSignalSpy changed(dev.get(), &Zan::Device::deviceDataChanged);
    Zan::tDeviceData other = record(Zan::DeviceTypeId(130));
    const QByteArray name("Renamed");
    // Cleared first because "Renamed" covers just seven bytes, and the rest of the previous name
    // would otherwise follow it.
    other.name.fill(0);
    std::copy(name.begin(), name.end(), other.name.begin());
    // A leading 00 00 announces the device record. The four bytes behind it have the form of an
    // input-selection record for input 9, and must leave the stored input at 0.
    const QByteArray msg = hex("0000") + other.toBytes() + hex("01040900");
    ASSERT_EQ(refusal(*dev, command(BasicHeader::MsgDeviceData, false, msg)), 0);
    EXPECT_EQ(dev->deviceData().data().toBytes(), other.toBytes());
    EXPECT_EQ(dev->deviceDataExtension().at(0).left(60), InitialExtension.left(60));
    EXPECT_EQ(changed.count(), 1);
}

TEST(JovMockDeviceTest, extensionWritesReplaceTheirRecords)
{
    auto dev = device();
    const QByteArray input = hex("01040300");
    const QByteArray gain = hex("03061002" "0100");
    // Length 0x12 = 18 bytes: 2 of head, 4 of hardware features, 2 of type id, 2 of serial, 1 of
    // vendor and 7 of zeros. Numbers are little-endian, so 39 30 is 0x3039 = 12345.
    const QByteArray identity = hex("0212" "08000000" "8200" "3930" "05" "00000000000000");
    const QByteArray ident = Qel::buildModelIdentBlock(QStringLiteral("Box"), 0x77, quint16(9999), QStringLiteral("T"));
    // A leading 01 00 announces extension records. They are sent in the type order 2, 4, 3, 1,
    // which shows that each is found by its type byte and not by its place.
    const QByteArray msg = hex("0100") + identity + ident + gain + input;
    ASSERT_EQ(refusal(*dev, command(BasicHeader::MsgDeviceData, false, msg)), 0);
    const Zan::DeviceDataExtension ext = dev->deviceDataExtension();
    EXPECT_EQ(Qel::readInputSelectionTlv(ext, 0), input);
    EXPECT_EQ(Qel::readMasterGainBlock(ext, 0), gain);
    const QByteArray storedIdent = Qel::readExtensionRecord(ext, 0, 4, 50);
    // Within the 50-byte record the name fills bytes 2-25, the model id 26-27, the flag 28-29 and
    // the serial 30-31; 9999 is 0x270f and so is stored as 0f 27.
    EXPECT_EQ(storedIdent.mid(2, 24), ident.mid(2, 24));
    EXPECT_EQ(storedIdent.mid(26, 2), hex("7700"));
    EXPECT_EQ(storedIdent.mid(28, 4), hex("0100" "0f27")) << "own flag kept, announced serial written";
    EXPECT_EQ(dev->deviceData().hardwareFeatures(), 8u);
    EXPECT_EQ(dev->deviceData().typeId(), 0x82_dti);
    EXPECT_EQ(dev->deviceData().serial(), 12345);
    EXPECT_EQ(quint8(dev->deviceData().vendorId()), 5);
}

TEST(JovMockDeviceTest, vendorSerialFlagStaysTheDevicesOwn)
{
    struct Case
    {
        const char *name;
        std::optional<quint16> ownSerial;
        std::optional<quint16> written;
        QByteArray expected; // bytes 28-31 afterwards
    };
    // 0x1234 is stored low byte first as 34 12. When the message names no serial, the device's 42,
    // 0x2a, stays.
    const Case cases[] = {
        {"device with serial, written serial", quint16(42), quint16(0x1234), hex("0100" "3412")},
        {"device with serial, none written", quint16(42), std::nullopt, hex("0100" "2a00")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto dev = device();
        // The device's own record carries short serial 42; a write keeps the device's own flag.
        ASSERT_EQ(c.ownSerial, quint16(42));
        dev->setDeviceData(hex("0100") + Qel::buildModelIdentBlock(QStringLiteral("New"), 2, c.written, QString()));
        EXPECT_EQ(Qel::readExtensionRecord(dev->deviceDataExtension(), 0, 4, 50).mid(28, 4), c.expected);
    }
}

TEST(JovMockDeviceTest, resetErasesStoredPresetsAndEmptiesTheLivePreset)
{
    auto dev = device();
    dev->addPreset(factoryPreset(QStringLiteral("Alpha")).get(), false);
    // Recalled before the reset so that Alpha is live and the active slot is 0; the checks below
    // can then tell what the reset changes from what it leaves.
    ASSERT_EQ(refusal(*dev, command(BasicHeader::MsgPresetRecall, false, word(0, 0x08, 0, 0))), 0);
    ASSERT_EQ(refusal(*dev, command(BasicHeader::MsgEraseFlash, false, word(0, 0, 0, 0))), 0);
    EXPECT_EQ(read(*dev, BasicHeader::MsgPresetList, word(0, 0, 0, 0)), hex("0000ff00"));
    EXPECT_EQ(dev->responsePreset({0, false, 0}), QByteArray());
    EXPECT_FALSE(dev->responsePreset(PresetInfoList::ActiveIndex).isEmpty());
    EXPECT_NE(dev->getLivePresetClone()->readValue(Zan::TIAddr::fromString("/device/name")).toString(), "Alpha");
    EXPECT_EQ(activePreset(*dev), hex("00040000")) << "active index stays";
}

TEST(JovMockDeviceTest, presetListWriteIsAnsweredWithError)
{
    auto dev = device();
    LogCapture log;
    // Here the device reports the error by the ERR flag of an ordinary answer, so answer() is
    // used; refusal() would return 0.
    const Answer a = answer(*dev, command(BasicHeader::MsgPresetList, false, word(0, 0, 0, 0)));
    EXPECT_TRUE(a.header.isFlagSet(BasicHeader::ERR));
    EXPECT_TRUE(log.has(QtWarningMsg, {"Preset reordering not implemented."}));
}

TEST(JovMockDeviceTest, monitoringPacketsFollowTheSharedTable)
{
    Qel::JovMockDevice::resetMonitoringTableIndex();
    auto dev = device();
    QList<Zan::MonitoringData> packets;
    QObject::connect(dev.get(), &Zan::Device::receivedMonitoringData,
                     [&](Zan::Device *, const Zan::MonitoringData &m, int component) {
                         EXPECT_EQ(component, 0);
                         packets << m;
                     });
    dev->sendMonitoringPacket();
    ASSERT_EQ(packets.size(), 1);
    // The index steps on before each value is read: the four inputs come from positions 1-4 and
    // the six outputs from 5-10.
    const QVector<float> in = packets[0].inputLevels();
    const QVector<float> out = packets[0].outputLevels();
    ASSERT_EQ(in.size(), 4);
    EXPECT_FLOAT_EQ(in[0], 0.05f);
    EXPECT_FLOAT_EQ(in[3], 0.2f);
    ASSERT_EQ(out.size(), 6);
    const float expectedOut[6] = {0.03f, 0.5f, 0.45f, 0.006f, 0.7f, 0.09f};
    // Outputs are the table value times the output's gain; an output without a gain entry counts
    // as gain 1.
    const QVector<float> gains = dev->outputGains();
    for (int j = 0; j < 6; ++j)
        EXPECT_FLOAT_EQ(out[j], expectedOut[j] * (j < gains.size() ? gains[j] : 1.0f)) << j;

    // The next packet starts at table position 11 (1.5): its summary carries 1/1.5 and 175.
    dev->sendMonitoringPacket();
    dev->sendMonitoringPacket();
    ASSERT_EQ(packets.size(), 3);
    EXPECT_FLOAT_EQ(packets[1].inputLevels().value(0), 1.5f);
    // Third packet: positions 21, 22, 0, 1 for inputs; outputs from position 2 (0.1).
    EXPECT_FLOAT_EQ(packets[2].inputLevels().value(0), 0.002f);
}

TEST(JovMockDeviceTest, summaryRecordOfLoudAndMutedOutputs)
{
    Qel::JovMockDevice::resetMonitoringTableIndex();
    auto dev = device();
    dev->processLiveCmd(liveCommand("/device/output[0]/mute", 1));
    QList<Zan::MonitoringData> packets;
    QObject::connect(dev.get(), &Zan::Device::receivedMonitoringData,
                     [&](Zan::Device *, const Zan::MonitoringData &m, int) { packets << m; });
    // The table index runs 0, 10, 20, 7, 17, 4: the sixth packet's output 2 is position 11 (1.5).
    for (int i = 0; i < 6; ++i)
        dev->sendMonitoringPacket();
    // Each packet uses 4 + 6 = 10 of the 23 positions, hence 20 + 10 - 23 = 7. The sixth starts
    // from index 4: inputs read 5-8, outputs begin at 9, and output 2 gets 11.
    ASSERT_EQ(packets.size(), 6);
    const auto muted = packets[0].signalSummaryExtensionBlock(0);
    EXPECT_FLOAT_EQ(packets[0].outputLevels().value(0), 0.0f);
    // A level of 0 is reported with factor 1 and 100, not with a reciprocal, which would divide by
    // zero.
    EXPECT_FLOAT_EQ(muted.gainFactorA, 1.0f);
    EXPECT_FLOAT_EQ(muted.gainFactorB, 1.0f);
    EXPECT_EQ(muted.flags, 100);
    const auto loud = packets[5].signalSummaryExtensionBlock(2);
    EXPECT_FLOAT_EQ(packets[5].outputLevels().value(2), 1.5f);
    EXPECT_NEAR(loud.gainFactorA, 0.6667f, 1e-4);
    EXPECT_FLOAT_EQ(loud.gainFactorB, 1.0f);
    EXPECT_EQ(loud.flags, 175);
}

TEST(JovMockDeviceTest, connectionPulseStartsAndStopsMonitoring)
{
    Qel::JovMockDevice::resetMonitoringTableIndex();
    auto dev = device();
    int packets = 0;
    QObject::connect(dev.get(), &Zan::Device::receivedMonitoringData, [&] { ++packets; });
    // Time-out 300 ms, period 2 cs.
    ASSERT_EQ(refusal(*dev, command(BasicHeader::MsgLiveModePulse, false, hex("00002c0102"))), 0);
    // Bytes 2-3 are the time-out, low byte first: 2c 01 is 0x012c = 300. The last byte is the
    // period, 2 cs = 20 ms, so 100 ms leave room for about five packets; asking for two allows for
    // slow timers.
    QTest::qWait(100);
    EXPECT_GE(packets, 2);
    // Period 0: no more packets, though live mode stays.
    ASSERT_EQ(refusal(*dev, command(BasicHeader::MsgLiveModePulse, false, hex("00002c0100"))), 0);
    // Read after the command and before the event loop runs again, so no packet sent later can
    // slip into the count.
    const int stopped = packets;
    QTest::qWait(80);
    EXPECT_EQ(packets, stopped);
    // A time-out stops them as well.
    ASSERT_EQ(refusal(*dev, command(BasicHeader::MsgLiveModePulse, false, hex("0000320002"))), 0);
    // 32 00 is a time-out of 50 ms, so waiting 150 ms goes well past it. The 80 ms after that
    // would hold about four packets if monitoring still ran.
    QTest::qWait(150);
    const int afterTimeout = packets;
    QTest::qWait(80);
    EXPECT_EQ(packets, afterTimeout);
}
