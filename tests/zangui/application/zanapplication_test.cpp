// The application object in processes of its own: the helper program (tests/helpers) builds one and
// reports what happened, one line per fact.
#include "zangui/application/singleinstance.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>

namespace {

const QString Organisation = QStringLiteral("CorvanaTest");

// Runs the helper program once and reads its standard output line by line. The constructor does
// not wait for the start, so a helper that cannot run shows up as an empty nextLine(). Read the
// expected lines first and ask for exitCode() last, since that waits for the process to end.
class Helper
{
public:
    Helper(const QString &part, const QString &application, const QStringList &arguments = {},
           const QString &folder = {})
    {
        // Starts from the test's own environment, so paths and other settings still reach the
        // helper; the offscreen platform lets it build windows without a display.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // Qt's platform plugin leaks on the way out; the test processes check leaks of this code.
        environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        m_process.setProcessEnvironment(environment);
        // Warnings and sanitizer reports go straight to the test's error output, which keeps them
        // from mixing with the lines nextLine() compares.
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        if (!folder.isEmpty())
            m_process.setWorkingDirectory(folder);
        m_process.start(QStringLiteral(CORVANA_ZANAPPLICATION_HELPER),
                        QStringList{part, Organisation, application} + arguments);
    }

    ~Helper()
    {
        // A failed ASSERT leaves the test while its helpers still run; ending them here keeps them
        // from outliving it.
        if (m_process.state() != QProcess::NotRunning)
            kill();
    }

    // The next line the helper prints, without its line break; empty when none comes in time.
    QString nextLine(int timeoutMs = 20000)
    {
        // New data may be only part of a line, so the loop checks again after each wait. The
        // timeout therefore counts for one wait, not for the whole call.
        while (!m_process.canReadLine()) {
            // A helper that has ended may have left complete lines in the buffer. They are still
            // handed out one by one: the inner nextLine(0) is entered only when a line is ready,
            // so it returns without waiting.
            if (m_process.state() == QProcess::NotRunning || !m_process.waitForReadyRead(timeoutMs))
                return m_process.canReadLine() ? nextLine(0) : QString();
        }
        return QString::fromUtf8(m_process.readLine()).chopped(1);
    }

    // The exit code of a normal end, -1 for a crash or a helper that does not end in time.
    int exitCode(int timeoutMs = 20000)
    {
        // waitForFinished() also returns false when the process had already ended before the call.
        // Only false together with a process that is not at rest means a timeout; otherwise the
        // exit status below is valid.
        if (!m_process.waitForFinished(timeoutMs) && m_process.state() != QProcess::NotRunning)
            return -1;
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    }

    void kill()
    {
        // kill() only sends the signal. Waiting for the end makes sure the process is gone before
        // a test starts the next helper under the same names.
        m_process.kill();
        m_process.waitForFinished(5000);
    }

private:
    QProcess m_process;
};

QString uniqueApplication()
{
    return QStringLiteral("ZanApplicationTest ") + QUuid::createUuid().toString();
}

// An instance helper's first line: the names and key its application object took from the command line.
QString startLine(const QString &application)
{
    // The key is computed here from the expected names, so the line matches only if the helper's
    // application took over both names unchanged.
    return QStringLiteral("names %1|%2 key %3")
        .arg(Organisation, application, ZanGui::instanceKey(Organisation, application));
}

// Base64 keeps a payload with line breaks or non-ASCII characters on one plain line. A line with
// another prefix gives an empty result, so a helper that reports something unexpected fails the
// comparison.
QByteArray fromBase64Line(const QString &line, const QString &prefix)
{
    return line.startsWith(prefix) ? QByteArray::fromBase64(line.mid(prefix.size()).toLatin1()) : QByteArray();
}

} // namespace

TEST(ZanApplicationProcess, ASecondStartHandsItsRequestToTheFirstAndEnds)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString nonAscii = QDir(folder.path()).filePath(QStringLiteral("Bühne ☊.scn"));
    const struct {
        const char *what;
        QStringList files;
        QByteArray message;
    } cases[] = {
        {"no file", {}, "raise"},
        {"relative files, the first counts", {"show/plan.scn", "other.scn"},
         "open:" + QDir(folder.path()).filePath(QStringLiteral("show/plan.scn")).toUtf8()},
        {"non-ASCII absolute file", {nonAscii}, "open:" + nonAscii.toUtf8()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A new name for each case keeps its key apart from those of the rounds before.
        const QString application = uniqueApplication();
        Helper first(QStringLiteral("instance"), application);
        ASSERT_EQ(first.nextLine(), startLine(application));
        // The second helper may start only after this line. Started side by side, either of the
        // two could win the claim.
        ASSERT_EQ(first.nextLine(), "primary");

        // The later start runs in another folder than the first: a relative name must not reach it as such.
        Helper second(QStringLiteral("instance"), application, c.files, folder.path());
        EXPECT_EQ(second.nextLine(), startLine(application));
        EXPECT_EQ(second.nextLine(), "secondary sent");
        EXPECT_EQ(second.exitCode(), 0);

        // For the relative case the path must lie in the second helper's folder, which shows that
        // the sender made it absolute, not the receiver.
        EXPECT_EQ(fromBase64Line(first.nextLine(), QStringLiteral("message ")), c.message);
        // The first helper ends by itself after one message, so its exit can be awaited without a
        // kill.
        EXPECT_EQ(first.exitCode(), 0);
    }
}

TEST(ZanApplicationProcess, AStartAfterTheFirstWasKilledIsTheFirstAgain)
{
    const QString application = uniqueApplication();
    Helper crashed(QStringLiteral("instance"), application);
    ASSERT_EQ(crashed.nextLine(), startLine(application));
    ASSERT_EQ(crashed.nextLine(), "primary");
    crashed.kill(); // leaves its segment and its server name behind

    Helper next(QStringLiteral("instance"), application);
    ASSERT_EQ(next.nextLine(), startLine(application));
    ASSERT_EQ(next.nextLine(), "primary");
    // A third start shows that the new first instance has taken over the server name too:
    // "primary" alone says nothing about whether messages reach it.
    Helper later(QStringLiteral("instance"), application);
    ASSERT_EQ(later.nextLine(), startLine(application));
    EXPECT_EQ(later.nextLine(), "secondary sent");
    EXPECT_EQ(fromBase64Line(next.nextLine(), QStringLiteral("message ")), "raise");
}

TEST(ZanApplicationProcess, AnExceptionEscapingASlotIsReportedAndEndsTheEventLoopWithCodeOne)
{
    // The expected text is this lead, a line break and the exception's own message in double
    // quotes; only the title tells the two kinds of exception apart.
    const QString lead = QStringLiteral("Tell this to the support team, they may be able to help you:\n");
    const struct {
        const char *part;
        QString title;
        QString text;
    } cases[] = {
        {"throw-exception", "Oops, something has gone wrong...",
         lead + QString::fromUtf8("\"the device „Bühne 3“ went away\"")},
        {"throw-text", "Ouch, it looks like the programmer has made a mistake...",
         lead + "\"a table index out of range\""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.part);
        Helper helper(QString::fromLatin1(c.part), uniqueApplication());
        // The order of the lines is part of the test: the rescue has to be reported before the
        // title and text of the box.
        EXPECT_EQ(helper.nextLine(), QStringLiteral("rescued")) << "the user's work is kept before the box";
        EXPECT_EQ(helper.nextLine(), QStringLiteral("title ") + c.title);
        EXPECT_EQ(QString::fromUtf8(fromBase64Line(helper.nextLine(), QStringLiteral("text "))), c.text);
        EXPECT_EQ(helper.exitCode(), 1) << "no crash, and the loop's own code";
    }
}

TEST(ZanApplicationProcess, ADocumentOpenRequestBecomesASignalAndIsHandled)
{
    const QString file = QStringLiteral("/srv/shows/Bühne.scn");
    Helper helper(QStringLiteral("file-open"), uniqueApplication(), {file});
    EXPECT_EQ(helper.nextLine(), QStringLiteral("requested ") + file);
    // The two lines check separate things, the signal with the unchanged path and the event being
    // reported as handled.
    EXPECT_EQ(helper.nextLine(), "handled 1");
    EXPECT_EQ(helper.exitCode(), 0);
}

TEST(ZanApplicationProcess, ClosingTheLastWindowMarksTheApplicationShuttingDown)
{
    Helper helper(QStringLiteral("last-window"), uniqueApplication());
    // The flag may change only with the third report. An application that set it when just any
    // window closes would already print 1 in the second.
    EXPECT_EQ(helper.nextLine(), "shutting-down 0");
    EXPECT_EQ(helper.nextLine(), "shutting-down 0") << "another window is still open";
    EXPECT_EQ(helper.nextLine(), "shutting-down 1");
    EXPECT_EQ(helper.exitCode(), 0);
}
