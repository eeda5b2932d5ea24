#include "zan/devices/connectionpulser.h"
#include "zan/devices/directlyconnecteddevice.h"
#include "zan/devices/liverequest.h"
#include "zan/devices/simplecommandrequest.h"

#include "quickexchanger.h"

#include "support/logcapture.h"
#include "support/scriptedudpdevice.h"
#include "support/testdevice.h"
#include "support/waitfor.h"
#include "zan/preset/treetags.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QSignalSpy>

#include <memory>

using Zan::AbstractRequest;
using Zan::BasicHeader;
using Zan::PresetInfoList;
using Answer = ScriptedUdpDevice::Answer;
using Notification = ScriptedUdpDevice::Notification;

// A directly connected device over the real network transport: the exchanger on 127.0.0.1, a
// scripted device on this process's own loopback address at port 5001. Nothing leaves loopback.
namespace {

const QHostAddress LocalIp(QStringLiteral("127.0.0.1"));
const QHostAddress DeviceIp = loopbackAddressOfThisProcess();
constexpr Zan::DeviceUniqueId Uid{0x00C0FFEE};

class DirectlyConnectedDeviceLoopbackTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        scripted.uniqueId = Uid;
        QSignalSpy started(&exchanger, &Zan::IpDataExchanger::newProtocolStarted);
        exchanger.setPollIntervalMs(50);
        exchanger.setWatchlist({DeviceIp});
        exchanger.init();
        ASSERT_TRUE(waitFor([&] { return started.count() == 1; }));
        exchanger.stopSendingPing();
        QObject::connect(&device, &Zan::Device::recallNotificationReceived,
                         [this](PresetInfoList::Index idx, PresetInfoList::Index, bool) { recalled << idx.position; });
        QObject::connect(&device, &Zan::Device::actionGlitch, [this] { ++glitches; });
    }

    // A recall notification of the position, as the device sends it after a front-panel recall.
    static Notification recall(quint8 position, std::optional<quint8> actionNo)
    {
        return Notification{BasicHeader::MsgPresetRecall, QByteArray::fromHex("0000") + char(position) + '\0',
                            actionNo};
    }

    ScriptedUdpDevice scripted{DeviceIp, LocalIp};
    QuickExchanger exchanger{LocalIp, Zan::AbstractHeader::V2};
    Zan::DirectlyConnectedDevice device{&exchanger, Zan::ConnectionInfo(DeviceIp), Uid, Zan::AbstractHeader::V2};
    QList<int> recalled;
    int glitches = 0;
};

} // namespace

// The transport counts the device's action numbers; a gap means notifications were lost, which the
// device reports so that its owner reads the state again.
TEST_F(DirectlyConnectedDeviceLoopbackTest, NotificationsWithActionNumbers)
{
    scripted.notify(recall(1, 0));
    scripted.notify(recall(2, 1));
    ASSERT_TRUE(waitFor([&] { return recalled.size() == 2; }));
    EXPECT_EQ(glitches, 0);

    scripted.notify(recall(3, 5));
    ASSERT_TRUE(waitFor([&] { return recalled.size() == 3; }));
    EXPECT_EQ(glitches, 1);
    scripted.notify(recall(4, 6));
    ASSERT_TRUE(waitFor([&] { return recalled.size() == 4; }));
    EXPECT_EQ(glitches, 1);
    EXPECT_EQ(recalled, (QList<int>{1, 2, 3, 4}));
}

// Another device answering at the address (swapped hardware, a reused address) is not this device:
// its notifications and glitches are not reported as this device's.
TEST_F(DirectlyConnectedDeviceLoopbackTest, NotificationsUnderAnotherUniqueIdAreIgnored)
{
    scripted.notify(recall(1, 0));
    ASSERT_TRUE(waitFor([&] { return recalled.size() == 1; }));

    scripted.uniqueId = Zan::DeviceUniqueId(Uid.value() + 1);
    QSignalSpy transportGlitches(&exchanger, &Zan::IpDataExchanger::actionGlitch);
    scripted.notify(recall(2, 9));
    ASSERT_TRUE(waitFor([&] { return transportGlitches.count() == 1; }));
    scripted.uniqueId = Zan::DeviceUniqueId(Uid.value());
    scripted.notify(recall(3, 10));
    ASSERT_TRUE(waitFor([&] { return recalled.size() == 2; }));
    EXPECT_EQ(recalled, (QList<int>{1, 3}));
    EXPECT_EQ(glitches, 0);
}

TEST_F(DirectlyConnectedDeviceLoopbackTest, MonitoringWithoutNotificationBit)
{
    QList<int> components;
    QObject::connect(&device, &Zan::Device::receivedMonitoringData,
                     [&](Zan::Device *, const Zan::MonitoringData &, int c) { components << c; });
    scripted.notify(Notification{BasicHeader::MsgMonitoringData, QByteArray::fromHex("010100010401FF00000000"),
                                 std::nullopt, false, 2});
    ASSERT_TRUE(waitFor([&] { return components.size() == 1; }));
    EXPECT_EQ(components.first(), 2);
}

// The whole group travels as one message to component 254: each command's 16 bytes followed by
// its payload.
TEST_F(DirectlyConnectedDeviceLoopbackTest, LiveGroupGoesOutAsOneMessage)
{
    const Zan::LiveCmdGroup group{
        *Zan::buildV2LiveCmdFromValue(Zan::TIAddr{Zan::DeviceTag, Zan::InputTag, 1, Zan::EqTag, 3, Zan::GainTag}, 0x1234, false),
        *Zan::buildV2LiveCmdFromString(Zan::TIAddr{Zan::DeviceTag, Zan::InputTag, 0, Zan::NameTag}, QStringLiteral("Kick"))};
    const QByteArray golden = QByteArray::fromHex("0000"
                                                  "04000303010100000000"
                                                  "34120000"
                                                  "0100"
                                                  "11000100000000000000"
                                                  "05000000"
                                                  "4B69636B00");
    struct Case
    {
        const char *name;
        Answer answer;
        int outcome;
    };
    const Case cases[] = {
        {"answered", Answer{}, -1},
        {"refused", Answer{Answer::Error, Zan::DeviceError(Zan::DeviceError::Busy), {}}, AbstractRequest::Rejected},
        {"unanswered", Answer{Answer::Silent, {}, {}}, AbstractRequest::TimedOut},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        scripted.received.clear();
        scripted.answers.insert(BasicHeader::MsgLiveCommand, c.answer);
        Zan::SimpleCommandRequest *request = Zan::buildV2LiveRequest(&device, group);
        Ended ended(request);
        request->send();
        ASSERT_TRUE(waitFor([&] { return !ended.outcomes.isEmpty(); }));
        QTest::qWait(20);
        EXPECT_EQ(ended.outcomes, QList<int>{c.outcome});
        ASSERT_GE(scripted.receivedOfType(BasicHeader::MsgLiveCommand), 1);
        for (const QByteArray &d : scripted.received) {
            const BasicHeader h(d);
            if (h.msgType() != BasicHeader::MsgLiveCommand)
                continue;
            EXPECT_EQ(h.msgData().toHex(), golden.toHex());
            EXPECT_EQ(h.componentId(), 254);
            EXPECT_TRUE(h.isFlagSet(BasicHeader::EXP));
        }
    }
}

TEST_F(DirectlyConnectedDeviceLoopbackTest, EmptyLiveGroupSendsNothingAndFinishes)
{
    scripted.answers.insert(BasicHeader::MsgLiveCommand, Answer{});
    Zan::SimpleCommandRequest *request = Zan::buildV2LiveRequest(&device, {});
    Ended ended(request);
    request->send();
    EXPECT_TRUE(ended.outcomes.isEmpty());
    ASSERT_TRUE(waitFor([&] { return !ended.outcomes.isEmpty(); }));
    QTest::qWait(30);
    EXPECT_EQ(ended.outcomes, QList<int>{-1});
    EXPECT_EQ(scripted.receivedOfType(BasicHeader::MsgLiveCommand), 0);
}

// A device-data write is read back over the wire, so the device object holds what the device
// kept (here: the device answers every read with its own name, whatever was written).
TEST_F(DirectlyConnectedDeviceLoopbackTest, DeviceDataWriteIsReadBack)
{
    Zan::tDeviceData kept;
    qstrncpy(kept.name.data(), "Kept", kept.name.size());
    scripted.answers.insert(BasicHeader::MsgDeviceData,
                            Answer{Answer::Reply, {}, QByteArray(2, '\0') + kept.toBytes()});
    Zan::tDeviceData written;
    qstrncpy(written.name.data(), "Written", written.name.size());
    QSignalSpy received(&device, &Zan::Device::receivedDeviceData);
    device.submitDeviceData(Zan::DeviceData(written), 0);
    ASSERT_TRUE(waitFor([&] { return received.count() == 1; }));
    EXPECT_EQ(device.name(), QStringLiteral("Kept"));
}

// A transport destroyed while a pulse waits for its answer fails the pulse from its QObject destructor;
// the pulser then releases the device's connection lock, which must find no transport rather than a
// half-destroyed one (the address sanitizer's undefined-behaviour check stops on the latter).
TEST(DirectlyConnectedDeviceTransport, ATransportDestroyedDuringAPulseIsNotCalledBack)
{
    ScriptedUdpDevice scripted{DeviceIp, LocalIp};
    scripted.uniqueId = Zan::DeviceUniqueId(Uid.value());
    scripted.answers.insert(BasicHeader::MsgLiveModePulse, Answer{Answer::Silent, {}, {}});
    auto exchanger = std::make_unique<QuickExchanger>(LocalIp, Zan::AbstractHeader::V2);
    QSignalSpy started(exchanger.get(), &Zan::IpDataExchanger::newProtocolStarted);
    exchanger->setPollIntervalMs(50);
    exchanger->setWatchlist({DeviceIp});
    exchanger->init();
    ASSERT_TRUE(waitFor([&] { return started.count() == 1; }));
    exchanger->stopSendingPing();
    Zan::DirectlyConnectedDevice device{exchanger.get(), Zan::ConnectionInfo(DeviceIp), Uid, Zan::AbstractHeader::V2};
    Zan::ConnectionPulser pulser{&device};
    QPointer<Zan::SimpleCommandRequest> pulse = pulser.startPulsing(std::chrono::milliseconds(300),
                                                                    std::chrono::milliseconds(7000), false);
    ASSERT_FALSE(pulse.isNull());
    ASSERT_TRUE(waitFor([&] {
        for (const QByteArray &d : scripted.received)
            if (Zan::hasBasicHeader(d) && Zan::BasicHeader(d).msgType() == BasicHeader::MsgLiveModePulse)
                return true;
        return false;
    }));
    exchanger.reset();
    EXPECT_EQ(device.communicator(), nullptr);
}

