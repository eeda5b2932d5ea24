/*
 * Runs a dialog that waits for a device request through the ways the wait can end, and checks the
 * override cursor, the dialog and the error boxes after each. Each case creates a fresh dialog and
 * request, starts the wait, plays its steps and lets the event loop settle after every one. A
 * timer answers error boxes meanwhile, so none can hold up the test.
 */
#include "zangui/dialogs/waitforrequest.h"

#include "support/testdevice.h"
#include "zan/devices/basicrequest.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>

#include <optional>

namespace {

// A request whose end the test decides.
class ScriptedRequest : public Zan::BasicRequest
{
public:
    explicit ScriptedRequest(Zan::DeviceCommunicator *communicator) : BasicRequest(communicator) {}
    void send() override {}
    // An empty value ends the request successfully, a reason makes it fail.
    void end(std::optional<FailureReason> failure) { failure ? fail(*failure) : finish(); }

protected:
    void processResponse(QSharedPointer<Zan::AbstractHeader>, const QByteArray &) override {}
};

class NamedDevice : public TestDevice
{
public:
    QString name() const override { return QStringLiteral("Amp „Bühne“"); }
};

// Answers every critical box as a user would, writing down what it said.
struct BoxAnswerer
{
    // Polling works even while a box blocks in its own event loop, because the timer fires there
    // too. Ticks without an active message box do nothing.
    BoxAnswerer()
    {
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            boxes << box->windowTitle() + QLatin1Char('|') + box->text();
            box->button(QMessageBox::Ok)->click();
        });
        poll.start();
    }
    QTimer poll;
    QStringList boxes;
};

void settle()
{
    for (int i = 0; i < 3; ++i) {
        // processEvents alone does not run deleteLater deletions posted outside an event loop, so
        // they are sent explicitly. Three rounds leave room for events that those deletions or
        // handlers post in turn.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

enum class Step { Finish, Fail, CloseDialog, DestroyDialog, FinishBeforeCall, FailBeforeCall, NullRequest };

// Steps run in order after the wait has started. The two steps named BeforeCall act before it, and
// NullRequest replaces the request; in the loop these three merely settle. Each expected box is
// written as title, bar and text.
struct WaitCase
{
    const char *name;
    std::vector<Step> steps;
    bool dialogVisibleAfter;
    QStringList boxes;
};

TEST(WaitForRequestTest, EveryEndingRestoresTheCursorOnceAndClosesTheDialog)
{
    const QString failureBox = QStringLiteral("Error Sending Vendor Data|Sending vendor data on \"Amp „Bühne“\" failed: \n") +
                               Zan::AbstractRequest::reasonToString(Zan::AbstractRequest::TimedOut);
    // Closing the dialog still lets a later failure be reported, but destroying it drops the
    // report.
    const WaitCase cases[] = {
        {"finished", {Step::Finish}, false, {}},
        {"failed", {Step::Fail}, false, {failureBox}},
        {"dialog closed, then failed", {Step::CloseDialog, Step::Fail}, false, {failureBox}},
        {"dialog destroyed, then failed", {Step::DestroyDialog, Step::Fail}, false, {}},
        {"finished before the wait", {Step::FinishBeforeCall}, false, {}},
        // Its report went out before anyone listened; the request is still there until the loop turns.
        {"failed before the wait", {Step::FailBeforeCall}, false, {failureBox}},
        {"no request", {Step::NullRequest}, false, {}},
    };
    FakeCommunicator communicator;
    NamedDevice device;
    for (const WaitCase &c : cases) {
        SCOPED_TRACE(c.name);
        BoxAnswerer answerer;
        QPointer<QDialog> dialog = new QDialog;
        dialog->show();
        // The wait may delete the request or the dialog, so both are held in guarded pointers that
        // turn null by themselves.
        QPointer<ScriptedRequest> request = new ScriptedRequest(&communicator);
        // A cursor of the caller's own below the wait cursor: a second restore would take it away too.
        QGuiApplication::setOverrideCursor(Qt::CrossCursor);

        const bool before = c.steps.front() == Step::FinishBeforeCall || c.steps.front() == Step::FailBeforeCall;
        if (c.steps.front() == Step::FinishBeforeCall)
            request->end(std::nullopt);
        else if (c.steps.front() == Step::FailBeforeCall)
            request->end(Zan::AbstractRequest::TimedOut);
        const bool noRequest = c.steps.front() == Step::NullRequest;
        ZanGui::waitForRequestAndClose(dialog, noRequest ? nullptr : request.data(), &device,
                                       QStringLiteral("Sending Vendor Data"), QStringLiteral("Sending vendor data"));
        // With a request that has already ended or none at all, the wait cursor need not be there,
        // so it is checked just for a running request.
        if (!before && !noRequest) {
            ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
            EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        }
        for (Step step : c.steps) {
            if (step == Step::Finish)
                request->end(std::nullopt);
            else if (step == Step::Fail)
                request->end(Zan::AbstractRequest::TimedOut);
            else if (step == Step::CloseDialog)
                dialog->close();
            else if (step == Step::DestroyDialog)
                delete dialog;
            settle();
        }

        // Exactly one restore leaves the cross cursor on top. No restore would still show the wait
        // cursor, and two would leave no cursor at all.
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::CrossCursor);
        QGuiApplication::restoreOverrideCursor();
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        // A destroyed dialog counts as not visible; the pointer is tested first because it may be
        // null.
        EXPECT_EQ(dialog && dialog->isVisible(), c.dialogVisibleAfter);
        EXPECT_EQ(answerer.boxes, c.boxes);
        // Either pointer may be null by now, and deleting null does nothing.
        delete dialog;
        delete request;
    }
}

} // namespace
