#include "zan/devices/directlyconnecteddevice.h"

#include "zan/common/exception.h"
#include "zan/devices/activepresetidrequest.h"
#include "zan/devices/retrievedevicedatarequest.h"
#include "zan/devices/simplecommandrequest.h"
#include "zan/devices/submitdevicedatarequest.h"
#include "zan/protocol/abstractdevicecommandfactory.h"
#include "zan/protocol/monitoringdata.h"

#include "presetlistsyncerfixture.h"
#include "recordingnotificationprocessor.h"
#include "v2answer.h"

#include "support/logcapture.h"
#include "support/testdevice.h"
#include "support/waitfor.h"
#include "zan/preset/treetags.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using Zan::BasicHeader;
using Zan::DirectlyConnectedDevice;
using Zan::PresetInfoList;

namespace {

constexpr Zan::DeviceUniqueId Uid{0xA1B2C3D4};
const QHostAddress DeviceIp(QStringLiteral("127.0.0.5"));
// One input level, no output, one signal-summary block of one byte.
const QByteArray ValidMonitoring = QByteArray::fromHex("010100010401FF00000000");

BasicHeader message(quint8 type, const QByteArray &data, bool ntf = true, Zan::DeviceUniqueId uid = Uid,
                    quint8 component = 0)
{
    BasicHeader h;
    h.setMsgType(BasicHeader::MsgType(type));
    h.setUniqueId(uid.value());
    h.setFlag(BasicHeader::NTF, ntf);
    h.setComponentId(component);
    h.addByteArray(data);
    return h;
}

Zan::DeviceData namedData(const QString &name, quint32 firmware = 0x01020304)
{
    Zan::tDeviceData record;
    record.firmwareVersion = firmware;
    Zan::DeviceData data(record);
    data.setName(name);
    return data;
}

// Everything the device reports, in the order it came.
struct Reports
{
    explicit Reports(DirectlyConnectedDevice *d)
    {
        QObject::connect(d, &Zan::Device::recallNotificationReceived,
                         [this](PresetInfoList::Index idx, PresetInfoList::Index base, bool dirty) {
                             recalls << Recall{idx, base, dirty};
                         });
        QObject::connect(d, &Zan::Device::receivedMonitoringData,
                         [this](Zan::Device *, const Zan::MonitoringData &, int component) {
                             monitoringComponents << component;
                         });
        QObject::connect(d, &Zan::Device::deviceDataChanged, [this] { ++dataChanged; });
        QObject::connect(d, &Zan::Device::onlineStateChanged, [this] { ++onlineChanged; });
        QObject::connect(d, &Zan::Device::actionGlitch, [this] { ++glitches; });
        QObject::connect(d, &DirectlyConnectedDevice::liveCmdGroupReceived,
                         [this](const Zan::LiveCmdGroup &g) { liveGroups << g; });
    }
    int total() const
    {
        return recalls.size() + monitoringComponents.size() + dataChanged + onlineChanged + glitches
            + liveGroups.size();
    }

    struct Recall
    {
        PresetInfoList::Index idx, base;
        bool dirty;
    };
    QList<Recall> recalls;
    QList<int> monitoringComponents;
    int dataChanged = 0;
    int onlineChanged = 0;
    int glitches = 0;
    QList<Zan::LiveCmdGroup> liveGroups;
};

// A version-2 device data answer: two flag bytes, the record, no extension bytes.
Zan::AbstractHeaderPtr recordAnswer(const QString &name, Zan::DeviceUniqueId uid = Uid)
{
    return v2Answer(QByteArray(2, '\0') + namedData(name).data().toBytes(), uid);
}

class DirectlyConnectedDeviceTest : public ::testing::Test
{
public:
    void deliver(const BasicHeader &h) { emit comm.receivedNonResponse(h); }
    void answer(int cmd, const Zan::AbstractHeaderPtr &header)
    {
        emit comm.receivedResponse(comm.queued.at(cmd), header, QByteArray());
        QTest::qWait(5);
    }

    FakeCommunicator comm;
    DirectlyConnectedDevice device{&comm, Zan::ConnectionInfo(DeviceIp), Uid, Zan::AbstractHeader::V2};
    Reports reports{&device};
};

} // namespace

TEST_F(DirectlyConnectedDeviceTest, StartsAliveWithoutRecordsOnOneComponentFactory)
{
    EXPECT_EQ(device.uniqueId(), Uid);
    EXPECT_EQ(device.contactData(), Zan::ConnectionInfo(DeviceIp));
    EXPECT_EQ(device.nComponents(), 0);
    EXPECT_TRUE(device.isOnline());
    EXPECT_FALSE(device.deviceData().isValid());
    EXPECT_EQ(device.protocolVersion(), 1);
    ASSERT_EQ(device.cmdFactories().size(), 1);
    EXPECT_EQ(device.cmdFactories().first()->retrieveDeviceDataCmds().size(), 1);
    EXPECT_EQ(device.communicator(), &comm);

    const DirectlyConnectedDevice v1(&comm, Zan::ConnectionInfo(DeviceIp), Uid, 0);
    EXPECT_EQ(v1.protocolVersion(), 0);
}

TEST_F(DirectlyConnectedDeviceTest, RecallNotifications)
{
    using Idx = PresetInfoList::Index;
    struct Case
    {
        const char *name;
        const char *payload;
        std::optional<Reports::Recall> expected;
        const char *warning;
    };
    const Case cases[] = {
        {"user preset, 4 bytes", "00020700", Reports::Recall{Idx(7, true, 0), Idx(7, true, 0), false}, nullptr},
        {"dirty factory preset", "00010900", Reports::Recall{Idx(9, false, 0), Idx(9, false, 0), true}, nullptr},
        {"separate base", "00060705", Reports::Recall{Idx(7, true, 0), Idx(5, false, 0), false}, nullptr},
        {"banks and base", "000C07050302", Reports::Recall{Idx(7, false, 3), Idx(5, false, 2), false}, nullptr},
        {"banks, no base", "000B07000300", Reports::Recall{Idx(7, true, 3), Idx(7, true, 3), true}, nullptr},
        {"too small", "000207", std::nullopt, "Received presetRecall notification too small 3"},
        {"banks too small", "000C070503", std::nullopt, "Received presetRecallWithBanks notification too small 5"},
        {"empty", "", std::nullopt, "Received presetRecall notification too small 0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        reports.recalls.clear();
        LogCapture log;
        deliver(message(BasicHeader::MsgPresetRecall, QByteArray::fromHex(c.payload)));
        if (c.expected) {
            ASSERT_EQ(reports.recalls.size(), 1);
            EXPECT_EQ(reports.recalls[0].idx, c.expected->idx);
            EXPECT_EQ(reports.recalls[0].base, c.expected->base);
            EXPECT_EQ(reports.recalls[0].dirty, c.expected->dirty);
        } else {
            EXPECT_TRUE(reports.recalls.isEmpty());
            EXPECT_TRUE(log.has(QtWarningMsg, {c.warning})) << log.text().toStdString();
        }
    }
}

// Which messages count as notifications: the NTF bit or monitoring data, and only under the
// device's own unique id.
TEST_F(DirectlyConnectedDeviceTest, RoutesUnsolicitedMessages)
{
    device.init(namedData(QStringLiteral("Amp A")), nullptr, nullptr, 1, {}, nullptr);
    auto log = std::make_shared<RecordingNotificationProcessor::Log>();
    device.setDeviceNotificationProcessor(std::make_unique<RecordingNotificationProcessor>(log, true));
    struct Case
    {
        const char *name;
        BasicHeader header;
        int monitoring;
        int processed;
        QtMsgType logType;
        std::initializer_list<const char *> logPieces;
    };
    const Case cases[] = {
        {"monitoring without NTF", message(10, ValidMonitoring, false, Uid, 3), 1, 0, QtDebugMsg, {}},
        {"broken monitoring", message(10, QByteArray::fromHex("0102"), true), 0, 0, QtWarningMsg,
         {"Received invalid MonitoringData from", "Amp A"}},
        {"device data without NTF", message(2, "x", false), 0, 0, QtDebugMsg,
         {"Ignoring non-response non-notification from", "Amp A", ":", "0x2"}},
        {"another unique id", message(10, ValidMonitoring, true, Zan::DeviceUniqueId(Uid.value() + 1)), 0, 0, QtDebugMsg, {}},
        {"another unique id, device data", message(2, "x", true, Zan::DeviceUniqueId(Uid.value() + 1)), 0, 0, QtDebugMsg, {}},
        {"unknown type", message(0x33, "x", true), 0, 0, QtDebugMsg,
         {"Ignoring unsupported notification from", "Amp A", ":", "0x33"}},
        {"device data", message(2, "Amp B", true), 0, 1, QtDebugMsg, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        reports.monitoringComponents.clear();
        log->payloads.clear();
        LogCapture capture;
        deliver(c.header);
        EXPECT_EQ(reports.monitoringComponents.size(), c.monitoring);
        EXPECT_EQ(log->payloads.size(), c.processed);
        if (c.logPieces.size())
            EXPECT_TRUE(capture.has(c.logType, c.logPieces)) << capture.text().toStdString();
        else
            EXPECT_EQ(capture.count(), 0) << capture.text().toStdString();
    }
    EXPECT_EQ(reports.dataChanged, 1);
    EXPECT_EQ(device.name(), QStringLiteral("Amp B"));
}

TEST_F(DirectlyConnectedDeviceTest, MonitoringDataCarriesTheComponent)
{
    deliver(message(10, ValidMonitoring, true, Uid, 7));
    EXPECT_EQ(reports.monitoringComponents, QList<int>{7});
}

TEST_F(DirectlyConnectedDeviceTest, DeviceDataNotificationsGoToTheInstalledProcessor)
{
    device.init(namedData(QStringLiteral("Amp A")), nullptr, nullptr, 1, {}, nullptr);
    {
        LogCapture capture;
        deliver(message(2, "Amp B"));
        EXPECT_TRUE(capture.has(QtDebugMsg, {"Ignoring MsgDeviceData notification: no processor installed"}));
    }
    auto refusing = std::make_shared<RecordingNotificationProcessor::Log>();
    device.setDeviceNotificationProcessor(std::make_unique<RecordingNotificationProcessor>(refusing, false));
    {
        LogCapture capture;
        deliver(message(2, "Amp B"));
        EXPECT_TRUE(capture.has(QtDebugMsg, {"Ignoring unsupported Zan::DeviceData notification from", "Amp A"}))
            << capture.text().toStdString();
    }
    EXPECT_EQ(refusing->payloads, QList<QByteArray>{"Amp B"});
    EXPECT_EQ(reports.dataChanged, 0);

    auto accepting = std::make_shared<RecordingNotificationProcessor::Log>();
    device.setDeviceNotificationProcessor(std::make_unique<RecordingNotificationProcessor>(accepting, true));
    EXPECT_TRUE(refusing->destroyed);
    deliver(message(2, "Amp C"));
    EXPECT_EQ(reports.dataChanged, 1);
    EXPECT_EQ(device.deviceData().name(), QStringLiteral("Amp C"));
    EXPECT_EQ(refusing->payloads.size(), 1);
}

TEST_F(DirectlyConnectedDeviceTest, LiveCommandNotifications)
{
    const Zan::LiveCmdGroup group{*Zan::buildV2LiveCmdFromValue(Zan::TIAddr{Zan::DeviceTag, Zan::InputTag, 1, Zan::GainTag}, 300, false),
                                  *Zan::buildV2LiveCmdFromString(Zan::TIAddr{Zan::DeviceTag, Zan::InputTag, 0, Zan::NameTag},
                                                                 QStringLiteral("Kick"))};
    QByteArray bytes;
    for (const auto &cmd : group)
        bytes += cmd.first.toByteArray() + cmd.second;

    // Before init: no syncer to tell, the group is still reported.
    deliver(message(1, bytes));
    ASSERT_EQ(reports.liveGroups.size(), 1);
    ASSERT_EQ(reports.liveGroups[0].size(), 2);
    EXPECT_EQ(reports.liveGroups[0][0].first.toByteArray(), group[0].first.toByteArray());
    EXPECT_EQ(reports.liveGroups[0][1].second, QByteArray("Kick", 5));

    QByteArray unsupported = bytes;
    unsupported[0] = char(0x02);
    LogCapture capture;
    deliver(message(1, unsupported));
    EXPECT_EQ(reports.liveGroups.size(), 1);
    EXPECT_TRUE(capture.has(QtDebugMsg, {"Ignoring unsupported live cmd from"})) << capture.text().toStdString();
}

// A live change edits the active preset: the syncer must hold it as dirty by the time listeners of
// the group look, and an unsupported group leaves it untouched.
TEST_F(DirectlyConnectedDeviceTest, LiveCommandsSmudgeTheSyncersActivePresetFirst)
{
    RecordingSyncer syncer(&device);
    device.init(namedData(QStringLiteral("Amp A")), nullptr, nullptr, 1, {}, &syncer);
    ASSERT_EQ(device.presetListSyncer(), &syncer);
    syncer.setActivePreset(Index(1, false, 0), Index(1, false, 0), false);

    QList<QString> order;
    QObject::connect(&syncer, &Zan::PresetListSyncer::activePresetReferenceChanged,
                     [&](int, bool dirty) { order << (dirty ? "dirty" : "clean"); });
    QObject::connect(&device, &DirectlyConnectedDevice::liveCmdGroupReceived,
                     [&] { order << (syncer.isDirty() ? "group after dirty" : "group while clean"); });

    const Zan::LiveCmdGroup group{*Zan::buildV2LiveCmdFromValue(Zan::TIAddr{Zan::DeviceTag, Zan::InputTag, 1, Zan::GainTag}, 300, false)};
    QByteArray bytes = group[0].first.toByteArray() + group[0].second;
    QByteArray unsupported = bytes;
    unsupported[0] = char(0x02);

    deliver(message(1, unsupported));
    EXPECT_TRUE(order.isEmpty());
    EXPECT_FALSE(syncer.isDirty());

    deliver(message(1, bytes));
    EXPECT_EQ(order, (QList<QString>{"dirty", "group after dirty"}));
    EXPECT_EQ(syncer.activePreset(), Index(1, false, 0));
}

TEST_F(DirectlyConnectedDeviceTest, ActionGlitchesOfThisDeviceOnly)
{
    emit comm.actionGlitch(message(4, {}, true, Zan::DeviceUniqueId(Uid.value() + 1)));
    EXPECT_EQ(reports.glitches, 0);
    emit comm.actionGlitch(message(4, {}, true, Uid));
    EXPECT_EQ(reports.glitches, 1);
}

TEST_F(DirectlyConnectedDeviceTest, ConnectionAliveSignalsChangesOnly)
{
    device.setConnectionAlive(true);
    EXPECT_EQ(reports.onlineChanged, 0);
    device.setConnectionAlive(false);
    EXPECT_FALSE(device.isOnline());
    device.setConnectionAlive(false);
    EXPECT_EQ(reports.onlineChanged, 1);
    device.setConnectionAlive(true);
    EXPECT_TRUE(device.isOnline());
    EXPECT_EQ(reports.onlineChanged, 2);
}

TEST_F(DirectlyConnectedDeviceTest, ContactAndProtocolChanges)
{
    const QHostAddress otherIp(QStringLiteral("127.0.0.6"));
    struct Case
    {
        const char *name;
        QHostAddress ip;
        int version;
        bool factoryReplaced;
        int dataChanged;
    };
    const Case cases[] = {
        {"same contact and version", DeviceIp, 1, false, 0},
        {"same contact, other version", DeviceIp, 0, true, 0},
        {"other contact, same version", otherIp, 0, false, 1},
        {"both", DeviceIp, 1, true, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        reports.dataChanged = 0;
        const Zan::AbstractDeviceCommandFactory *before = device.cmdFactories().first();
        const int versionBefore = device.protocolVersion();
        device.setContactData(Zan::ConnectionInfo(c.ip), c.version);
        const Zan::AbstractDeviceCommandFactory *after = device.cmdFactories().first();
        EXPECT_EQ(device.protocolVersion(), c.version);
        EXPECT_EQ(versionBefore != c.version, c.factoryReplaced);
        if (!c.factoryReplaced) {
            EXPECT_EQ(after, before);
        }
        EXPECT_EQ(reports.dataChanged, c.dataChanged);
        EXPECT_EQ(device.contactData(), Zan::ConnectionInfo(c.ip));
        EXPECT_EQ(after->connectionInfo(), Zan::ConnectionInfo(c.ip));
    }
}

TEST_F(DirectlyConnectedDeviceTest, NewFactoryKeepsTheComponentCount)
{
    // Before init: the device data of the first component must still be readable.
    device.setContactData(Zan::ConnectionInfo(DeviceIp), 0);
    device.setContactData(Zan::ConnectionInfo(DeviceIp), 1);
    EXPECT_EQ(device.cmdFactories().first()->retrieveDeviceDataCmds().size(), 1);

    device.init(namedData(QStringLiteral("Amp A")), nullptr, nullptr, 1, {}, nullptr);
    device.setContactData(Zan::ConnectionInfo(DeviceIp), 0);
    device.setContactData(Zan::ConnectionInfo(DeviceIp), 1);
    EXPECT_EQ(device.cmdFactories().first()->retrievePresetCmds(Zan::PresetInfoList::Index(1, false, 0), std::nullopt).size(), 1);
}

TEST_F(DirectlyConnectedDeviceTest, SwitchingCommunicatorsMovesTheNotifications)
{
    FakeCommunicator other;
    device.setCommunicator(&comm);
    deliver(message(4, QByteArray::fromHex("00000100")));
    EXPECT_EQ(reports.recalls.size(), 1);

    device.setCommunicator(&other);
    EXPECT_EQ(device.communicator(), &other);
    deliver(message(4, QByteArray::fromHex("00000100")));
    emit comm.actionGlitch(message(4, {}));
    EXPECT_EQ(reports.recalls.size(), 1);
    EXPECT_EQ(reports.glitches, 0);
    emit other.receivedNonResponse(message(4, QByteArray::fromHex("00000100")));
    emit other.actionGlitch(message(4, {}));
    EXPECT_EQ(reports.recalls.size(), 2);
    EXPECT_EQ(reports.glitches, 1);
}

TEST_F(DirectlyConnectedDeviceTest, InitStoresWhatTheDeviceReported)
{
    LogCapture capture;
    Zan::DeviceDataExtension extension;
    extension.append(QByteArray("ext"));
    device.init(namedData(QStringLiteral("Amp A"), 0x02000507), nullptr, nullptr, 1, extension, nullptr);
    EXPECT_TRUE(capture.has(QtDebugMsg, {"Init device: uniqueId", "0xa1b2c3d4", ", FW", "2.0.5.7"}))
        << capture.text().toStdString();
    EXPECT_EQ(device.name(), QStringLiteral("Amp A"));
    EXPECT_EQ(device.nComponents(), 1);
    EXPECT_EQ(device.deviceDataExtension(), extension);
    EXPECT_EQ(device.presetListSyncer(), nullptr);
}

// The records found during discovery cover one component; with more, init reads all of them again.
TEST_F(DirectlyConnectedDeviceTest, InitOfSeveralComponentsReloadsTheirRecords)
{
    device.init(namedData(QStringLiteral("Amp A")), nullptr, nullptr, 3, {}, nullptr);
    EXPECT_EQ(device.nComponents(), 3);
    ASSERT_TRUE(waitFor([&] { return comm.queued.size() == 3; }));
    QList<int> order;
    QObject::connect(&device, &Zan::Device::deviceDataChanged, [&] { order << 1; });
    QObject::connect(&device, &Zan::Device::receivedDeviceData, [&] { order << 2; });
    for (int i = 0; i < 3; ++i)
        answer(i, recordAnswer(QStringLiteral("Part %1").arg(i)));
    ASSERT_TRUE(waitFor([&] { return order.size() == 2; }));
    EXPECT_EQ(order, (QList<int>{1, 2}));
    ASSERT_EQ(device.deviceData().components().size(), 3);
    EXPECT_EQ(device.name(), QStringLiteral("Part 0"));
    EXPECT_EQ(Zan::DeviceData(device.deviceData().components().at(2)).name(), QStringLiteral("Part 2"));
    EXPECT_EQ(device.deviceDataExtension().size(), 3);
    EXPECT_EQ(device.nComponents(), 3);
}

TEST_F(DirectlyConnectedDeviceTest, InitOfOneComponentReadsNothing)
{
    device.init(namedData(QStringLiteral("Amp A")), nullptr, nullptr, 1, {}, nullptr);
    QTest::qWait(10);
    EXPECT_TRUE(comm.queued.isEmpty());
}

// A reload that fails, or is answered by another device, leaves the known records alone.
TEST_F(DirectlyConnectedDeviceTest, FailedReloadChangesNothing)
{
    struct Case
    {
        const char *name;
        std::function<void(DirectlyConnectedDeviceTest &)> end;
    };
    const Case cases[] = {
        {"timeout", [](DirectlyConnectedDeviceTest &t) { emit t.comm.cmdTimedOut(t.comm.queued.first()); }},
        {"another device", [](DirectlyConnectedDeviceTest &t) { t.answer(0, recordAnswer(QStringLiteral("X"), Zan::DeviceUniqueId(Uid.value() + 1))); }},
        {"broken record", [](DirectlyConnectedDeviceTest &t) {
             t.answer(0, v2Answer(QByteArray(2, '\0') + QByteArray(10, 'x'), Uid));
         }},
    };
    device.init(namedData(QStringLiteral("Amp A")), nullptr, nullptr, 1, {}, nullptr);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        comm.queued.clear();
        reports.dataChanged = 0;
        Ended ended(device.reloadDeviceData());
        ASSERT_TRUE(waitFor([&] { return !comm.queued.isEmpty(); }));
        c.end(*this);
        ASSERT_TRUE(waitFor([&] { return !ended.outcomes.isEmpty(); }));
        EXPECT_NE(ended.outcomes.first(), -1);
        QTest::qWait(5);
        EXPECT_EQ(device.name(), QStringLiteral("Amp A"));
        EXPECT_EQ(reports.dataChanged, 0);
    }
}

// After a write, finished or failed, the device's records are read back and the read is kept with
// the write.
TEST_F(DirectlyConnectedDeviceTest, SubmissionIsFollowedByAReload)
{
    device.init(namedData(QStringLiteral("Amp A")), nullptr, nullptr, 1, {}, nullptr);
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "failed write" : "finished write");
        comm.queued.clear();
        Zan::SubmitDeviceDataRequest *submit = device.submitDeviceData(namedData(QStringLiteral("New")), 0);
        ASSERT_NE(submit, nullptr);
        QPointer<Zan::BasicRequest> followUp;
        QObject::connect(submit, &Zan::AbstractRequest::finished, [&] { followUp = submit->followUpRequest(); });
        QObject::connect(submit, &Zan::AbstractRequest::failed, [&] { followUp = submit->followUpRequest(); });
        ASSERT_TRUE(waitFor([&] { return comm.queued.size() == 1; }));
        EXPECT_EQ(comm.queued.first().header->msgType(), BasicHeader::MsgDeviceData);
        EXPECT_TRUE(comm.queued.first().header->msgData().contains("New"));
        if (fails)
            emit comm.cmdTimedOut(comm.queued.first());
        else
            answer(0, v2Answer({}, Uid));
        ASSERT_TRUE(waitFor([&] { return comm.queued.size() == 2; }));
        EXPECT_NE(followUp, nullptr);
        EXPECT_TRUE(qobject_cast<Zan::RetrieveDeviceDataRequest *>(followUp.data()));
        answer(1, recordAnswer(QStringLiteral("New")));
        EXPECT_TRUE(waitFor([&] { return device.name() == QStringLiteral("New"); }));
        device.init(namedData(QStringLiteral("Amp A")), nullptr, nullptr, 1, {}, nullptr);
    }
}

TEST_F(DirectlyConnectedDeviceTest, ExtensionOnlySubmissionSendsTheExtension)
{
    device.init(namedData(QStringLiteral("Amp A")), nullptr, nullptr, 1, {}, nullptr);
    device.submitDeviceDataExtension(QByteArray("EXTBYTES"), 0);
    ASSERT_TRUE(waitFor([&] { return !comm.queued.isEmpty(); }));
    EXPECT_TRUE(comm.queued.first().header->msgData().contains("EXTBYTES"));
    EXPECT_FALSE(comm.queued.first().header->msgData().contains("Amp A"));
}

TEST_F(DirectlyConnectedDeviceTest, ActivePresetRequestIsSentAndRead)
{
    Zan::ActivePresetIdRequest *request = device.sendActivePresetIdRequest();
    Ended ended(request);
    PresetInfoList::Index active;
    QObject::connect(request, &Zan::AbstractRequest::finished, [&] { active = request->activeIndex(); });
    ASSERT_TRUE(waitFor([&] { return comm.queued.size() == 1; }));
    answer(0, v2Answer(QByteArray::fromHex("00020700"), Uid));
    ASSERT_EQ(ended.outcomes, QList<int>{-1});
    EXPECT_EQ(active, PresetInfoList::Index(7, true, 0));
}

TEST_F(DirectlyConnectedDeviceTest, MembersKeepTheirRecordsButTakeTheDevicesFirmware)
{
    device.init(namedData(QStringLiteral("Amp A"), 0x05060708), nullptr, nullptr, 1, {}, nullptr);
    Zan::tDeviceData member = namedData(QStringLiteral("Member")).data();
    member.firmwareVersion = 0x01010101;
    member.serial = 77;
    const Zan::tDeviceData patched = device.patchDeviceDataForMember(member, 2);
    EXPECT_EQ(patched.firmwareVersion, 0x05060708u);
    EXPECT_EQ(patched.serial, 77);
    EXPECT_EQ(Zan::DeviceData(patched).name(), QStringLiteral("Member"));
}

TEST_F(DirectlyConnectedDeviceTest, BootloaderSwitchIsPreparedOnTheCurrentLocalAddress)
{
    comm.localIp = QHostAddress(QStringLiteral("127.0.0.9"));
    Zan::SimpleCommandRequest *request = device.prepareSwitchToBootloaderRequest(true);
    Ended ended(request);
    QTest::qWait(5);
    EXPECT_FALSE(request->isStarted());
    EXPECT_TRUE(comm.queued.isEmpty());
    EXPECT_EQ(request->localAddress(), comm.localIp);

    comm.localIp = QHostAddress(QStringLiteral("127.0.0.10"));
    request->send();
    ASSERT_TRUE(waitFor([&] { return comm.queued.size() == 1; }));
    const Zan::DeviceCommand cmd = comm.queued.first();
    EXPECT_EQ(cmd.header->msgType(), BasicHeader::MsgBootloader);
    EXPECT_EQ(cmd.localAddress, QHostAddress(QStringLiteral("127.0.0.9")));
    EXPECT_EQ(cmd.header->msgData(), device.cmdFactories().first()->switchToBootloaderCmd(true).header->msgData());
    request->abort();
}

TEST_F(DirectlyConnectedDeviceTest, AncillaryNotificationsAreProcessedLikeOthers)
{
    LogCapture capture;
    device.processAncillaryNotification(message(4, QByteArray::fromHex("00020300"), false));
    ASSERT_EQ(reports.recalls.size(), 1);
    EXPECT_EQ(reports.recalls[0].idx, PresetInfoList::Index(3, true, 0));
    EXPECT_TRUE(capture.has(QtDebugMsg, {"Received ancillary notification from", "uid=0xa1b2c3d4", ":", "0x4"}))
        << capture.text().toStdString();
}

