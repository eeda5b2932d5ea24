/*
 * Runs commands through a simulated device whose answers come after a set delay, one at a time in
 * queue order. Requests enter through the device, executeCmd() produces the answer when a
 * command's turn comes, and Ended records how the request finished. The tests cover the ways this
 * path can branch: cancelled commands, exceptions, an offline device, and an answer later than the
 * time-out. The rest checks how active presets reach the syncer, destruction during an upload, and
 * the fixed identity values.
 */
#include "zan/devices/mockdevice.h"

#include "support/deviceids.h"
#include "zan/common/exception.h"
#include "zan/devices/mockcommunicator.h"
#include "zan/devices/mockdeviceerror.h"
#include "zan/devices/presetlistsynceramp2.h"
#include "zan/devices/presetlistsynceruserbase.h"
#include "zan/devices/simplecommandrequest.h"
#include "zan/protocol/abstractdevicecommandfactory.h"

#include "presetlistsyncerfixture.h"

#include "support/logcapture.h"
#include "support/testdevice.h"
#include "support/waitfor.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QPointer>
#include <QSignalSpy>

#include <functional>
#include <stdexcept>

using Zan::AbstractRequest;
using Zan::BasicHeader;
using Zan::DeviceCommand;
using namespace std::chrono_literals;

namespace {

// Answers like the virtual devices do (the request header with RES set), or runs the test's
// behaviour instead.
class TestMockDevice : public Zan::MockDevice
{
public:
    TestMockDevice() : MockDevice(nullptr, nullptr) {}
    Zan::DeviceData deviceData() const override { return Zan::DeviceData(); }
    Zan::DeviceDataExtension deviceDataExtension() const override { return {}; }
    Zan::DeviceUniqueId uniqueId() const override { return Zan::DeviceUniqueId(0xC0FFEE); }
    using MockDevice::setPresetListSyncer;

    QPair<QSharedPointer<Zan::AbstractHeader>, QByteArray> executeCmd(const DeviceCommand &cmd) override
    {
        // Recorded before the behaviour runs, so a command whose behaviour throws still counts as
        // executed.
        executed << cmd;
        executedAtMs << clock.elapsed();
        // A throwing behaviour leaves the function here, and the regular answer below is not
        // built.
        if (behaviour)
            behaviour();
        // Rebuilt from the request's bytes, so the answer keeps the sequence number while the
        // request's own header stays unchanged.
        auto h = QSharedPointer<BasicHeader>::create(cmd.header->data());
        h->setFlag(BasicHeader::RES, true);
        h->setFlag(BasicHeader::EXP, false);
        return {h, QByteArray("payload")};
    }

    std::function<void()> behaviour;
    QList<DeviceCommand> executed;
    QList<qint64> executedAtMs;
    QElapsedTimer clock;
};

} // namespace

TEST(MockDeviceTest, AnswersOnePerDelayInQueueOrder)
{
    TestMockDevice device;
    device.setAnswerDelay(100ms);
    // Started before the first command is queued, so the first recorded time includes its whole
    // delay.
    device.clock.start();
    QList<Ended *> ended;
    for (quint8 position : {1, 2, 3})
        ended << new Ended(device.sendRecallRequest({position, false, 0}, {}));
    // Waiting for the last request is enough because answers follow queue order; the loop below
    // checks the others.
    ASSERT_TRUE(waitFor([&] { return ended.last()->outcomes.size() == 1; }, 3000));
    ASSERT_EQ(device.executedAtMs.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(ended[i]->outcomes, QList<int>{-1});
        // One answer per delay: never sooner than the delay after the previous one; later only by what a
        // loaded machine takes to run the timer.
        const qint64 previousMs = i > 0 ? device.executedAtMs[i - 1] : 0;
        EXPECT_GE(device.executedAtMs[i] - previousMs, 90) << i; // coarse timers may fire 5 % early
        // With a 100 ms delay the turns fall at about 100, 200 and 300 ms; the limits are 600, 700
        // and 800 ms.
        EXPECT_LE(device.executedAtMs[i], 100 * (i + 1) + 500) << i;
        if (i > 0) {
            EXPECT_LT(device.executed[i - 1].header->seqNo(), device.executed[i].header->seqNo()) << "queue order";
        }
    }
    qDeleteAll(ended);
}

TEST(MockDeviceTest, CancelledCommandIsNeverAnswered)
{
    TestMockDevice device;
    device.setAnswerDelay(50ms);
    Ended first(device.sendRecallRequest({1, false, 0}, {}));
    Ended second(device.sendRecallRequest({2, false, 0}, {}));
    // Far shorter than the 50 ms delay, so neither command has had its turn when the second is
    // aborted.
    QTest::qWait(5);
    second.request->abort();
    ASSERT_TRUE(waitFor([&] { return first.outcomes.size() == 1; }));
    // The first answer came at about 50 ms and the second turn would fall at about 100 ms. Waiting
    // another 120 ms goes well past it, so a command wrongly left in the queue would be executed
    // and counted.
    QTest::qWait(120);
    EXPECT_EQ(device.executed.size(), 1);
    EXPECT_EQ(second.outcomes, QList<int>{int(AbstractRequest::Aborted)});
}

// Whatever a simulated device throws becomes an error answer; nothing ends the program.
TEST(MockDeviceTest, ThrownErrorsBecomeErrorAnswers)
{
    struct Case
    {
        const char *name;
        std::function<void()> throwIt;
        quint16 code;
    };
    // Only MockDeviceError carries a code of its own, here 2. The other three exceptions come out
    // as 5, the code of DeviceError::Internal.
    const Case cases[] = {
        {"refusal", [] { throw Zan::MockDeviceError(Zan::DeviceError::UnknownResource); }, 2},
        {"library error", [] { throw Zan::Exception(QStringLiteral("broken tree")); }, 5},
        {"standard error", [] { throw std::out_of_range("index"); }, 5},
        {"bad alloc", [] { throw std::bad_alloc(); }, 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TestMockDevice device;
        device.behaviour = c.throwIt;
        // Watches the transport next to the request, so the answer itself can be examined as well
        // as the outcome. Argument 1 of the signal is the header, argument 2 the payload.
        QSignalSpy responses(device.mockCommunicator(), &Zan::DeviceCommunicator::receivedResponse);
        Ended ended(device.sendRecallRequest({1, false, 0}, {}));
        ASSERT_TRUE(waitFor([&] { return ended.outcomes.size() == 1; }));
        EXPECT_EQ(ended.outcomes.first(), int(AbstractRequest::Rejected));
        EXPECT_EQ(ended.errorCode, c.code);
        ASSERT_EQ(responses.size(), 1);
        const auto header = responses.first().at(1).value<Zan::AbstractHeaderPtr>();
        // An error answer has the same flags as a regular one: RES set and EXP cleared.
        EXPECT_TRUE(header->isFlagSet(BasicHeader::RES));
        EXPECT_FALSE(header->isFlagSet(BasicHeader::EXP));
        // The id is the one TestMockDevice reports from uniqueId().
        EXPECT_EQ(header->uniqueId(), 0xC0FFEE_uid);
        EXPECT_TRUE(responses.first().at(2).toByteArray().isEmpty());
    }
}

TEST(MockDeviceTest, OfflineDeviceLetsCommandsTimeOutAtTheirTurn)
{
    TestMockDevice device;
    device.setAnswerDelay(30ms);
    QSignalSpy online(&device, &Zan::Device::onlineStateChanged);
    device.setOnline(false);
    // Repeating the current state must not emit the signal again, so the count stays at 1.
    device.setOnline(false);
    EXPECT_EQ(online.count(), 1);
    EXPECT_FALSE(device.isOnline());

    QElapsedTimer t;
    t.start();
    Ended ended(device.sendRecallRequest({1, false, 0}, {}));
    ASSERT_TRUE(waitFor([&] { return ended.outcomes.size() == 1; }));
    EXPECT_EQ(ended.outcomes.first(), int(AbstractRequest::TimedOut));
    EXPECT_LT(t.elapsed(), 1000) << "after the answer delay, not the command time-out";
    // An offline device does not act on the command at all, unlike one that is merely slower than
    // the time-out.
    EXPECT_TRUE(device.executed.isEmpty());

    QList<QString> order;
    // Connected after going offline, so the list holds only what the return causes. It is compared
    // right after setOnline(true) without a wait, so both signals must be emitted before that call
    // returns, the state change first.
    QObject::connect(&device, &Zan::Device::onlineStateChanged, [&] { order << "online"; });
    QObject::connect(&device, &Zan::Device::receivedDeviceData, [&] { order << "data"; });
    device.setOnline(true);
    EXPECT_EQ(order, (QList<QString>{"online", "data"}));
}

// A device slower than a command's time-out still acts on the command, but the request times out, as
// on a real link; a command with time to spare is answered.
TEST(MockDeviceTest, AnswerSlowerThanTheTimeoutEndsTheRequestTimedOut)
{
    TestMockDevice device;
    // The delay lies between the two time-outs: 50 ms runs out before the answer at 60 ms, while
    // 70 ms leaves 10 ms to spare.
    device.setAnswerDelay(60ms);
    const struct {
        int timeoutMs;
        int outcome;
    } cases[] = {{50, int(AbstractRequest::TimedOut)}, {70, -1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.timeoutMs);
        // Both cases share one device; without clearing, the second would count 2 commands.
        device.executed.clear();
        // Built by hand, not through sendRecallRequest(), because the time-out has to be set
        // before the request is sent.
        auto *request = new Zan::SimpleCommandRequest(
            &device, [](const Zan::AbstractDeviceCommandFactory *f) { return QList<DeviceCommand>{f->rebootCmd()}; });
        request->setCmdTimeout(c.timeoutMs);
        Ended ended(request);
        request->send();
        ASSERT_TRUE(waitFor([&] { return ended.outcomes.size() == 1; }));
        EXPECT_EQ(ended.outcomes.first(), c.outcome);
        // Read without a further wait, so the device must have acted by the time the outcome is
        // seen, even when that outcome is a time-out.
        EXPECT_EQ(device.executed.size(), 1) << "the device acts on the command either way";
    }
}

TEST(MockDeviceTest, ActivePresetWithoutSyncerIsLoggedAndDropped)
{
    TestMockDevice device;
    LogCapture log;
    device.setActivePreset({1, false, 0}, {1, false, 0}, true);
    // The call has to return normally without a syncer and leave exactly one warning.
    EXPECT_EQ(log.messages({QtWarningMsg}).size(), 1);
}

TEST(MockDeviceTest, ActivePresetGoesToTheSyncer)
{
    TestMockDevice device;
    // Built on the device and declared after it: locals are destroyed in reverse order, so the
    // syncer goes first.
    RecordingSyncer syncer(&device);
    device.setPresetListSyncer(&syncer);
    LogCapture log;
    struct Case
    {
        Index active, base;
        bool dirty;
    };
    // Active and base differ so a swap shows; the last case returns to a clean state.
    for (const Case &c : {Case{Index(3, true, 1), Index(1, false, 0), true},
                          Case{Index(2, false, 0), Index(4, false, 2), false}}) {
        device.setActivePreset(c.active, c.base, c.dirty);
        EXPECT_EQ(syncer.activePreset(), c.active);
        EXPECT_EQ(syncer.activeBasePreset(), c.base);
        EXPECT_EQ(syncer.isDirty(), c.dirty);
    }
    EXPECT_TRUE(log.messages({QtWarningMsg}).isEmpty()) << log.text().toStdString();
}

// The transport of a simulated device is its child: destroyed with an upload under way, the device takes
// the transport along, which fails the upload, and the preset list syncer, a later child, answers that
// with a resync while the device is no longer one. The resync must not reach for the device.
TEST(MockDeviceTest, DestroyedWithAnUploadUnderWay)
{
    struct Case
    {
        const char *name;
        // A factory, because each case creates its own device and the syncer needs that device as
        // its argument.
        std::function<Zan::PresetListSyncer *(Zan::Device *)> makeSyncer;
        Index slot;
    };
    const Case cases[] = {
        {"bank-0 upload, list resync", [](Zan::Device *d) { return new Zan::PresetListSyncerUserBase(d); },
         Index(4, false, 0)},
        {"crossover upload, catalogue resync",
         [](Zan::Device *d) {
             auto *syncer = new Zan::PresetListSyncerAmp2(d);
             syncer->setXoverListAutoSync(true);
             return syncer;
         },
         Index(4, false, 0)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto *device = new TestMockDevice;
        // Long enough that the upload is still unanswered when the device is deleted just below.
        device->setAnswerDelay(1s);
        device->setPresetListSyncer(c.makeSyncer(device));
        Ended upload(device->presetListSyncer()->submitRawPresetToIdx({"image"}, c.slot, false));
        delete device;
        // Checked without waiting: the upload must fail during the delete itself, and exactly
        // once. Ended lives on the stack and outlasts the device, so it can still record this.
        EXPECT_EQ(upload.outcomes, QList<int>{int(AbstractRequest::TimedOut)});
        // Runs the event loop after the device is gone, so deferred work that still reached for it
        // would surface inside this test.
        QTest::qWait(10); // whatever was made as the device went ends on its own
    }
}

TEST(MockDeviceTest, IdentityOfASimulatedDevice)
{
    TestMockDevice device;
    EXPECT_EQ(device.nComponents(), 1);
    EXPECT_EQ(device.cmdFactories().size(), 1);
    // A simulated device has no network address, so the host is null.
    EXPECT_TRUE(device.contactData().hostAddress().isNull());
    // One component, hence a single bit, which is set because the device starts online.
    EXPECT_EQ(device.onlineStatus(), QBitArray(1, true));
    Zan::tDeviceData record;
    record.startupPreset = 9;
    // Patching for member 3 must leave the record as it was. The nonzero startup preset makes a
    // reset to defaults show up in the bytes.
    EXPECT_EQ(device.patchDeviceDataForMember(record, 3).toBytes(), record.toBytes());
    EXPECT_STREQ(Zan::MockDeviceError(Zan::DeviceError::BadRequest).what(), "BAD_REQUEST");
    // The same 5 that ThrownErrorsBecomeErrorAnswers expects for exceptions without a device error
    // code.
    EXPECT_EQ(Zan::MockDeviceError(Zan::DeviceError::Internal).error().code(), 5);
}
