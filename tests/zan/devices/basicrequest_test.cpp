#include "zan/devices/basicrequest.h"
#include "zan/devices/devicerequest.h"

#include "support/testdevice.h"
#include "support/waitfor.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>
#include <QSignalSpy>

#include <functional>
#include <optional>

using Zan::AbstractRequest;
using Zan::BasicHeader;
using Zan::BasicRequest;
using Zan::DeviceCommand;

namespace {

DeviceCommand command(quint16 seqNo)
{
    auto h = QSharedPointer<BasicHeader>::create();
    h->setMsgType(BasicHeader::MsgPresetRecall);
    h->setSeqNo(seqNo);
    return DeviceCommand(Zan::ConnectionInfo(QHostAddress(QStringLiteral("127.0.0.9"))), h, QByteArray());
}

Zan::AbstractHeaderPtr answer(quint16 seqNo, quint16 errorCode = Zan::DeviceError::NoErrorCode)
{
    auto h = QSharedPointer<BasicHeader>::create();
    h->setSeqNo(seqNo);
    h->setFlag(BasicHeader::RES, true);
    if (errorCode != Zan::DeviceError::NoErrorCode)
        h->setError(Zan::DeviceError(errorCode));
    return h;
}

// Sends its commands and finishes when each is answered; records what reaches processResponse.
class ProbeRequest : public BasicRequest
{
public:
    ProbeRequest(Zan::DeviceCommunicator *c, QList<DeviceCommand> cmds) : BasicRequest(c), m_cmds(cmds) {}
    void send() override
    {
        for (const DeviceCommand &cmd : qAsConst(m_cmds))
            sendCommand(cmd);
        finishLaterIfIdle();
    }
    using BasicRequest::validateFlags;
    QList<quint16> answered;

protected:
    void processResponse(QSharedPointer<Zan::AbstractHeader> header, const QByteArray &) override
    {
        answered << header->seqNo();
        if (answered.size() == m_cmds.size())
            finish();
    }

private:
    QList<DeviceCommand> m_cmds;
};

// Collects the outcome of one request: its signals, its state when it ended (it is deleted soon
// after) and whether it was deleted.
struct Outcome
{
    explicit Outcome(AbstractRequest *r)
        : request(r), finished(r, &AbstractRequest::finished), failed(r, &AbstractRequest::failed)
    {
        const auto record = [this, r] {
            progressAtEnd = r->progress();
            finishedAtEnd = r->isFinished();
            errorAtEnd = r->error();
        };
        QObject::connect(r, &AbstractRequest::finished, record);
        QObject::connect(r, &AbstractRequest::failed, record);
    }
    int ends() const { return finished.count() + failed.count(); }
    AbstractRequest::FailureReason reason() const
    {
        return failed.isEmpty() ? AbstractRequest::FailureReason(-1)
                                : failed.first().first().value<AbstractRequest::FailureReason>();
    }
    void settle() const
    {
        QTest::qWait(20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QPointer<AbstractRequest> request;
    QSignalSpy finished;
    QSignalSpy failed;
    double progressAtEnd = -1;
    bool finishedAtEnd = false;
    Zan::DeviceError errorAtEnd;
};

class BasicRequestTest : public ::testing::Test
{
protected:
    ProbeRequest *start(QList<DeviceCommand> cmds)
    {
        auto *r = new ProbeRequest(&communicator, cmds);
        r->send();
        EXPECT_TRUE(waitFor([&] { return communicator.queued.size() == cmds.size(); }));
        return r;
    }
    FakeCommunicator communicator;
};

} // namespace

// Every way a request ends: exactly one signal, progress 1, and the request deletes itself.
TEST_F(BasicRequestTest, EndsExactlyOnceWithTheRightSignal)
{
    struct Case
    {
        const char *name;
        std::function<void(FakeCommunicator &, ProbeRequest *)> event;
        bool succeeds;
        AbstractRequest::FailureReason reason;
    };
    const Case cases[] = {
        {"all answered",
         [](FakeCommunicator &c, ProbeRequest *) {
             emit c.receivedResponse(command(1), answer(1), {});
             emit c.receivedResponse(command(2), answer(2), {});
         },
         true, AbstractRequest::Aborted},
        {"device error",
         [](FakeCommunicator &c, ProbeRequest *) { emit c.receivedResponse(command(2), answer(2, 3), {}); }, false,
         AbstractRequest::Rejected},
        {"both time out",
         [](FakeCommunicator &c, ProbeRequest *) {
             emit c.cmdTimedOut(command(1));
             emit c.cmdTimedOut(command(2));
         },
         false, AbstractRequest::TimedOut},
        {"abort", [](FakeCommunicator &, ProbeRequest *r) { r->abort(); }, false, AbstractRequest::Aborted},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ProbeRequest *r = start({command(1), command(2)});
        Outcome outcome(r);
        // How it failed is kept from the report on, for whoever looks only after it.
        EXPECT_FALSE(r->failure().has_value());
        std::optional<AbstractRequest::FailureReason> failureAtReport;
        bool reported = false;
        const auto look = [&] {
            reported = true;
            failureAtReport = r->failure();
        };
        QObject::connect(r, &AbstractRequest::finished, look);
        QObject::connect(r, &AbstractRequest::failed, look);
        c.event(communicator, r);
        ASSERT_TRUE(waitFor([&] { return outcome.ends() > 0; }));
        EXPECT_TRUE(reported);
        EXPECT_EQ(failureAtReport, c.succeeds ? std::nullopt : std::optional(c.reason));
        EXPECT_EQ(outcome.progressAtEnd, 1.0);
        EXPECT_TRUE(outcome.finishedAtEnd);
        outcome.settle();
        EXPECT_EQ(outcome.ends(), 1);
        EXPECT_EQ(outcome.finished.count(), c.succeeds ? 1 : 0);
        if (!c.succeeds) {
            EXPECT_EQ(outcome.reason(), c.reason);
        }
        EXPECT_TRUE(outcome.request.isNull()) << "deleted after ending";
        communicator.queued.clear();
        communicator.cancelled.clear();
    }
}

TEST_F(BasicRequestTest, RejectionKeepsTheDeviceErrorAndWithdrawsTheOtherCommands)
{
    ProbeRequest *r = start({command(1), command(2), command(3)});
    Outcome outcome(r);
    EXPECT_EQ(r->error().code(), Zan::DeviceError::NoErrorCode);
    emit communicator.receivedResponse(command(2), answer(2, Zan::DeviceError::Busy), {});
    ASSERT_TRUE(waitFor([&] { return outcome.ends() == 1; }));
    EXPECT_EQ(outcome.reason(), AbstractRequest::Rejected);
    EXPECT_EQ(outcome.errorAtEnd.code(), Zan::DeviceError::Busy);
    ASSERT_TRUE(waitFor([&] { return communicator.cancelled.size() == 2; }));
    EXPECT_EQ(communicator.cancelled, (QList<DeviceCommand>{command(1), command(3)}));
}

// Giving up on a request withdraws every command still pending, so none of them reaches the device
// afterwards: an abort, a time-out of one command, and an early finish alike.
TEST_F(BasicRequestTest, EndingWithdrawsEveryPendingCommand)
{
    {
        ProbeRequest *r = start({command(1), command(2), command(3)});
        r->abort();
        ASSERT_TRUE(waitFor([&] { return communicator.cancelled.size() == 3; }));
        EXPECT_EQ(communicator.cancelled, (QList<DeviceCommand>{command(1), command(2), command(3)}));
    }
    communicator.queued.clear();
    communicator.cancelled.clear();
    {
        start({command(4), command(5), command(6)});
        emit communicator.cmdTimedOut(command(5));
        ASSERT_TRUE(waitFor([&] { return communicator.cancelled.size() == 2; }));
        EXPECT_EQ(communicator.cancelled, (QList<DeviceCommand>{command(4), command(6)}));
    }
}

TEST_F(BasicRequestTest, ReportsAboutOtherOrAnsweredCommandsAreIgnored)
{
    ProbeRequest *r = start({command(1), command(2)});
    Outcome outcome(r);
    emit communicator.receivedResponse(command(1), answer(1), {});
    emit communicator.receivedResponse(command(1), answer(1), {}); // duplicate
    emit communicator.receivedResponse(command(9), answer(9), {}); // another request's
    emit communicator.cmdTimedOut(command(1));                     // already answered
    emit communicator.cmdTimedOut(command(9));
    QTest::qWait(30);
    EXPECT_EQ(r->answered, QList<quint16>{1});
    EXPECT_EQ(outcome.ends(), 0);
    emit communicator.receivedResponse(command(2), answer(2), {});
    ASSERT_TRUE(waitFor([&] { return outcome.finished.count() == 1; }));
}

TEST_F(BasicRequestTest, StatesAndProgressFollowTheTransportsReports)
{
    ProbeRequest *r = start({command(1), command(2)});
    QSignalSpy progressed(r, &AbstractRequest::progressed);
    EXPECT_EQ(r->state(), BasicRequest::Queued);
    emit communicator.cmdSent(command(9));
    EXPECT_EQ(r->state(), BasicRequest::Queued) << "another request's command";
    emit communicator.cmdSent(command(1));
    EXPECT_EQ(r->state(), BasicRequest::Sent);
    emit communicator.cmdProgressed(command(2), 0.25);
    emit communicator.cmdProgressed(command(9), 0.75);
    ASSERT_TRUE(waitFor([&] { return progressed.count() == 1; }));
    QTest::qWait(10);
    EXPECT_EQ(progressed.count(), 1);
    EXPECT_EQ(r->progress(), 0.25);
    EXPECT_EQ(communicator.queued.first().timeout_ms, 500);
    r->abort();
}

TEST_F(BasicRequestTest, AbortWithNothingPendingDoesNothing)
{
    auto *unsent = new ProbeRequest(&communicator, {command(1)});
    Outcome outcome(unsent);
    unsent->abort();
    outcome.settle();
    EXPECT_EQ(outcome.ends(), 0);
    EXPECT_EQ(unsent->state(), BasicRequest::Init);
    EXPECT_FALSE(outcome.request.isNull());
    delete unsent;
}

TEST_F(BasicRequestTest, CommandTimeoutIsCopiedIntoLaterCommands)
{
    auto *r = new ProbeRequest(&communicator, {command(1)});
    r->setCmdTimeout(2000);
    r->send();
    ASSERT_TRUE(waitFor([&] { return communicator.queued.size() == 1; }));
    EXPECT_EQ(communicator.queued.first().timeout_ms, 2000);
    r->abort();
}

// A request with nothing to send ends by itself, but not before its caller had the chance to
// connect: on the next turn of the event loop.
TEST_F(BasicRequestTest, NothingToSendFinishesOnTheNextTurn)
{
    auto *r = new ProbeRequest(&communicator, {});
    Outcome outcome(r);
    r->send();
    EXPECT_EQ(outcome.ends(), 0);
    ASSERT_TRUE(waitFor([&] { return outcome.finished.count() == 1; }));
    outcome.settle();
    EXPECT_EQ(outcome.ends(), 1);
    EXPECT_TRUE(outcome.request.isNull());
}

// Commands no transport takes end in a time-out, never in silence.
TEST_F(BasicRequestTest, LostTransportEndsInTimeOut)
{
    {
        auto *r = new ProbeRequest(nullptr, {command(1)});
        Outcome outcome(r);
        r->send();
        EXPECT_EQ(outcome.ends(), 0);
        ASSERT_TRUE(waitFor([&] { return outcome.ends() == 1; }));
        EXPECT_EQ(outcome.reason(), AbstractRequest::TimedOut);
    }
    {
        auto *gone = new FakeCommunicator;
        auto *r = new ProbeRequest(gone, {command(1)});
        Outcome outcome(r);
        r->send();
        delete gone;
        ASSERT_TRUE(waitFor([&] { return outcome.ends() == 1; }));
        EXPECT_EQ(outcome.reason(), AbstractRequest::TimedOut);
        outcome.settle();
        EXPECT_EQ(outcome.ends(), 1);
    }
}

TEST_F(BasicRequestTest, ValidateFlagsLooksAtTheFirstByteOnly)
{
    struct Case
    {
        quint32 flags;
        std::vector<int> accepted;
        bool ok;
    };
    const Case cases[] = {
        {0x00, {}, true},          {0x01, {}, false},          {0x80, {}, false},
        {0x02, {1}, true},         {0x06, {1, 2}, true},       {0x06, {1}, false},
        {0xFF00, {}, true},        {0xFFFFFF00, {}, true},     {0x03, {0, 1, 9}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.flags);
        ProbeRequest *r = start({command(1)});
        Outcome outcome(r);
        EXPECT_EQ(r->validateFlags(Zan::tV2Flags{c.flags}, c.accepted), c.ok);
        if (c.ok) {
            r->abort();
        } else {
            EXPECT_EQ(outcome.reason(), AbstractRequest::ProcessingError);
        }
        outcome.settle();
        EXPECT_EQ(outcome.ends(), 1);
        communicator.queued.clear();
    }
}

TEST(FailureReasonTest, TextsAndNumbers)
{
    EXPECT_EQ(AbstractRequest::reasonToString(AbstractRequest::Aborted), "The request has been aborted.");
    EXPECT_EQ(AbstractRequest::reasonToString(AbstractRequest::Rejected), "Request rejected by device.");
    EXPECT_EQ(AbstractRequest::reasonToString(AbstractRequest::TimedOut), "Request timed out.");
    EXPECT_EQ(AbstractRequest::reasonToString(AbstractRequest::ProcessingError), "Error processing request.");
    EXPECT_EQ(int(AbstractRequest::ProcessingError), 3);
}
