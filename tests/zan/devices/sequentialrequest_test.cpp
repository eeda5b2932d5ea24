#include "zan/devices/sequentialrequest.h"

#include "support/testdevice.h"
#include "support/waitfor.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QSignalSpy>

using Zan::AbstractRequest;
using Zan::SequentialRequest;
using Zan::SimpleSequentialRequest;

namespace {

// A sub-request the test drives by hand; like real requests it deletes itself once it has ended.
class StepRequest : public AbstractRequest
{
public:
    bool isStarted() const override { return started; }
    bool isFinished() const override { return ended; }
    double progress() const override { return ended ? 1.0 : currentProgress; }
    Zan::DeviceError error() const override { return deviceError; }
    void abort() override
    {
        ++aborts;
        if (!ended)
            fail(Aborted);
    }

    void step(double p)
    {
        started = true;
        currentProgress = p;
        emit progressed(p);
    }
    void finish()
    {
        started = ended = true;
        deleteLater();
        emit finished();
    }
    void fail(FailureReason reason)
    {
        started = ended = true;
        deleteLater();
        emit failed(reason);
    }

    bool started = false;
    bool ended = false;
    double currentProgress = 0;
    int aborts = 0;
    Zan::DeviceError deviceError;
};

// A sequence with given weights that finishes once every step has.
class WeightedSequence : public SequentialRequest
{
public:
    WeightedSequence(const QVector<QPair<AbstractRequest *, double>> &steps)
    {
        for (const auto &s : steps)
            runRequest(s.first, s.second);
        remaining = steps.size();
    }
    QList<AbstractRequest *> finishedSteps;

protected:
    void onRequestFinished(AbstractRequest *request) override
    {
        finishedSteps << request;
        if (--remaining == 0)
            finish();
    }

private:
    int remaining;
};

} // namespace

TEST(SequentialRequestTest, ProgressCountsAFinishedAndDeletedStepWithItsFullWeight)
{
    QPointer<StepRequest> first = new StepRequest, second = new StepRequest;
    auto *seq = new WeightedSequence({{first, 0.5}, {second, 0.5}});
    QSignalSpy progressed(seq, &AbstractRequest::progressed);
    EXPECT_FALSE(seq->isStarted());

    first->step(0.4);
    EXPECT_DOUBLE_EQ(seq->progress(), 0.2);
    first->finish();
    ASSERT_TRUE(waitFor([&] { return first.isNull(); }));
    second->step(0);
    EXPECT_DOUBLE_EQ(seq->progress(), 0.5);
    EXPECT_TRUE(seq->isStarted());
    EXPECT_FALSE(seq->isFinished());
    EXPECT_EQ(seq->currentRequest(), second.data());

    ASSERT_GE(progressed.count(), 3);
    QList<double> reported;
    for (const auto &args : progressed)
        reported << args.at(0).toDouble();
    EXPECT_TRUE(std::is_sorted(reported.begin(), reported.end())) << "progress dropped";
    second->finish();
    delete seq;
}

TEST(SequentialRequestTest, ErrorIsThatOfTheCurrentStepOrNone)
{
    auto *step = new StepRequest;
    step->deviceError = Zan::DeviceError(Zan::DeviceError::Busy);
    auto *seq = new WeightedSequence({{step, 1.0}});
    EXPECT_EQ(seq->error().code(), 0xFFFF);
    step->step(0.1);
    EXPECT_EQ(seq->error().code(), Zan::DeviceError::Busy);
    delete seq;
    delete step;
}

TEST(SequentialRequestTest, FinishedStepsGoToTheSubclassAndEndTheSequenceOnce)
{
    auto *a = new StepRequest, *b = new StepRequest;
    auto *seq = new WeightedSequence({{a, 0.3}, {b, 0.7}});
    QPointer<WeightedSequence> guard(seq);
    Ended ended(seq);
    b->finish();
    a->finish();
    EXPECT_EQ(seq->finishedSteps, (QList<AbstractRequest *>{b, a}));
    EXPECT_EQ(ended.outcomes, QList<int>{-1});
    EXPECT_DOUBLE_EQ(seq->progress(), 1.0);
    ASSERT_TRUE(waitFor([&] { return guard.isNull(); }));
}

// The first failure fails the sequence with its reason and aborts the steps still running; later
// failures, the aborted steps' own included, are not reported again.
TEST(SequentialRequestTest, FirstFailureAbortsTheOthersAndIsReportedOnce)
{
    QPointer<StepRequest> a = new StepRequest, b = new StepRequest;
    auto *seq = new SimpleSequentialRequest({a, b});
    QPointer<AbstractRequest> guard(seq);
    Ended ended(seq);
    a->step(0.5);
    b->step(0.5);
    a->fail(AbstractRequest::TimedOut);
    EXPECT_EQ(ended.outcomes, QList<int>{int(AbstractRequest::TimedOut)});
    EXPECT_EQ(b->aborts, 1);
    EXPECT_TRUE(b->ended);
    ASSERT_TRUE(waitFor([&] { return guard.isNull(); }));
}

TEST(SimpleSequentialRequestTest, FinishesWhenAllGivenRequestsHaveInAnyOrder)
{
    auto *a = new StepRequest, *b = new StepRequest, *c = new StepRequest;
    auto *seq = new SimpleSequentialRequest({a, b, c});
    Ended ended(seq);
    c->finish();
    a->finish();
    EXPECT_TRUE(ended.outcomes.isEmpty());
    EXPECT_NEAR(seq->progress(), 2.0 / 3, 1e-12);
    b->finish();
    EXPECT_EQ(ended.outcomes, QList<int>{-1});
}

TEST(SimpleSequentialRequestTest, TwoFailuresOneAfterTheOtherAreReportedOnce)
{
    auto *a = new StepRequest, *b = new StepRequest;
    auto *seq = new SimpleSequentialRequest({a, b});
    Ended ended(seq);
    // b ignores the abort, as a request that already gave up its commands does, and fails later.
    b->ended = true;
    a->fail(AbstractRequest::Rejected);
    b->fail(AbstractRequest::TimedOut);
    EXPECT_EQ(ended.outcomes, QList<int>{int(AbstractRequest::Rejected)});
}

// Nothing to wait for must still end, and late enough for a caller that connects after creating it.
TEST(SimpleSequentialRequestTest, EmptySetFinishesOnTheNextTurn)
{
    auto *seq = new SimpleSequentialRequest({});
    QPointer<AbstractRequest> guard(seq);
    EXPECT_FALSE(seq->isStarted());
    EXPECT_TRUE(seq->isFinished());
    Ended ended(seq);
    ASSERT_TRUE(waitFor([&] { return !ended.outcomes.isEmpty(); }));
    EXPECT_EQ(ended.outcomes, QList<int>{-1});
    ASSERT_TRUE(waitFor([&] { return guard.isNull(); }));
    EXPECT_EQ(ended.outcomes, QList<int>{-1});
}

// A test that stops early (a failed ASSERT) leaves its recorder behind while the request lives on; the
// request ending later must not reach the recorder's memory.
TEST(EndedRecorder, OutlivedByItsRequestStaysUntouched)
{
    QPointer<StepRequest> finishing = new StepRequest, failing = new StepRequest;
    {
        Ended first(finishing);
        Ended second(failing);
    }
    finishing->finish();
    failing->fail(AbstractRequest::TimedOut);
    ASSERT_TRUE(waitFor([&] { return finishing.isNull() && failing.isNull(); }));
}
