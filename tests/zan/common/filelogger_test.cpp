/*
 * Drives the file logger in a temporary folder with a clock the test sets, then the console
 * functions, the shared logger instance and the application data folders. A typical test starts a
 * mode, logs, and compares the whole file with the expected bytes; a message logged before a mode
 * is started is dropped. The day mode appends to a file named by date and removes old ones, while
 * the session mode starts its file anew.
 */
#include "zan/common/filelogger.h"

#include "zan/common/appdatasubdir.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QRegularExpression>
#include <quazip/quazip.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

using Zan::FileLogger;

const QMessageLogContext NoContext;

class FileLoggerTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // The clock lambda reads the fixture's now at each call, so a test moves time by assigning to
    // it. The logger holds a pointer to the fixture through that lambda and must not outlive it.
    std::unique_ptr<FileLogger> makeLogger()
    {
        return std::make_unique<FileLogger>(QDir(dir.path()), [this] { return now; });
    }

    QString path(const QString &name) const { return QDir(dir.path()).filePath(name); }

    // A file that cannot be opened gives a marker text, so that it cannot pass for an empty one.
    QByteArray read(const QString &name) const
    {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    // Opening for writing empties a file that exists. A failed assertion here leaves only this
    // helper, not the calling test.
    void touch(const QString &name) const
    {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << name.toStdString();
    }

    QStringList entries() const
    {
        return QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
    }

    QTemporaryDir dir;
    QDateTime now{QDate(2024, 3, 9), QTime(12, 34, 56, 789)};
};

TEST_F(FileLoggerTest, CircularModeDeletesOnlyDayFilesOlderThanSevenDays)
{
    const QStringList kept = {
        "day_2024-03-02.log", // 7 days
        "day_2024-03-20.log", // future
        "day_garbage.log",    // no date: counts as today
        "day_2024-13-01.log", // no valid date
        "session.log",
        "other_2020-01-01.log",
        "day_2020-01-01.txt",
        "DAY_2020-01-01.LOG", // not the pattern
    };
    // Age is counted in days from 2024-03-09: March 2 is 7 days back and stays, March 1 is 8 days
    // back and goes.
    const QStringList deleted = {"day_2024-03-01.log", "day_2023-12-31.log"};
    for (const QString &name : kept + deleted)
        touch(name);
    ASSERT_TRUE(QDir(dir.path()).mkdir("day_2020-01-02.log")); // a folder, not a day file

    auto logger = makeLogger();
    EXPECT_TRUE(logger->fileName().isEmpty());
    logger->initCircular();
    EXPECT_EQ(logger->fileName(), path("day_2024-03-09.log"));

    // Today's file is listed although nothing was logged: starting the mode creates it.
    QStringList expected = kept + QStringList{"day_2020-01-02.log", "day_2024-03-09.log"};
    expected.sort();
    EXPECT_EQ(entries(), expected);
}

TEST_F(FileLoggerTest, CircularAppendsWithinADaySessionStartsEmpty)
{
    {
        auto logger = makeLogger();
        logger->initCircular();
        logger->log(QtInfoMsg, NoContext, "first");
        logger->initCircular(); // a second start on the same day
        logger->log(QtInfoMsg, NoContext, "second");
    }
    {
        auto logger = makeLogger();
        logger->initCircular();
        logger->log(QtInfoMsg, NoContext, "third");
    }
    EXPECT_EQ(read("day_2024-03-09.log"),
              "12:34:56.789  [Info]      first\n"
              "12:34:56.789  [Info]      second\n"
              "12:34:56.789  [Info]      third\n");

    // A start on the next day opens a file of its own. This logger is still alive when the file is
    // read, so a line gets there without waiting for the close.
    now = now.addDays(1);
    auto logger = makeLogger();
    logger->initCircular();
    logger->log(QtInfoMsg, NoContext, "next day");
    EXPECT_EQ(read("day_2024-03-10.log"), "12:34:56.789  [Info]      next day\n");

    // The same logger leaves the day mode for the session mode; the second session start empties
    // the file, so the old line is gone.
    logger->initSessionBased();
    logger->log(QtInfoMsg, NoContext, "old session");
    logger->initSessionBased();
    logger->log(QtInfoMsg, NoContext, "new session");
    EXPECT_EQ(logger->fileName(), path("session.log"));
    EXPECT_EQ(read("session.log"), "12:34:56.789  [Info]      new session\n");
}

TEST_F(FileLoggerTest, LinePaddingAndTypeTexts)
{
    auto logger = makeLogger();
    logger->initSessionBased();
    const QMessageLogContext context("/src/zan/x.cpp", 12, "f()", "default");
    // The time takes 12 characters, two blanks follow, and the type text is padded to 12, so each
    // message starts after 26 characters. [Debug] gets 5 blanks, [Critical] gets 2, and a type
    // without a text leaves the field blank. The source file in the context does not show up in
    // the line.
    const struct { QtMsgType type; const char *message; } cases[] = {
        {QtDebugMsg, "d"},
        {QtInfoMsg, "i"},
        {QtWarningMsg, "w"},
        {QtCriticalMsg, "c"},
        {QtMsgType(5), "unknown type"},
        {QtWarningMsg, "a [Warning] whose type text is longer than it: [Critical]"},
    };
    for (const auto &c : cases)
        logger->log(c.type, context, c.message);
    now.setTime(QTime(7, 5, 3, 4));
    logger->log(QtWarningMsg, context, "early");

    EXPECT_EQ(read("session.log"),
              "12:34:56.789  [Debug]     d\n"
              "12:34:56.789  [Info]      i\n"
              "12:34:56.789  [Warning]   w\n"
              "12:34:56.789  [Critical]  c\n"
              "12:34:56.789              unknown type\n"
              "12:34:56.789  [Warning]   a [Warning] whose type text is longer than it: [Critical]\n"
              "07:05:03.004  [Warning]   early\n");
}

TEST_F(FileLoggerTest, WorkerThreadLinesCarryTheThreadIdentity)
{
    auto logger = makeLogger();
    logger->initSessionBased();
    QString id;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        id = QString::number(quintptr(QThread::currentThread()), 16);
        logger->log(QtWarningMsg, NoContext, "from worker");
    }));
    worker->start();
    ASSERT_TRUE(worker->wait(10000));

    // leftJustified fills short text but does not cut long text: an address of 12 hex digits makes
    // 14 characters with the parentheses, and the type then follows without a blank.
    const QString part = QStringLiteral("(%1)").arg(id).leftJustified(10);
    EXPECT_EQ(QString::fromLocal8Bit(read("session.log")),
              QStringLiteral("12:34:56.789  ") + part + QStringLiteral("[Warning]   from worker\n"));
}

TEST_F(FileLoggerTest, LinesOfManyThreadsStayWhole)
{
    auto logger = makeLogger();
    logger->initSessionBased();
    constexpr int Threads = 6;
    constexpr int Lines = 200;
    std::vector<std::unique_ptr<QThread>> workers;
    for (int t = 0; t < Threads; ++t) {
        // t is captured by value because the loop changes it while the threads run; the logger is
        // shared by reference and has to live until the waits below are done.
        workers.emplace_back(QThread::create([&logger, t] {
            for (int i = 0; i < Lines; ++i)
                logger->log(QtDebugMsg, NoContext, QStringLiteral("thread %1 line %2 ").arg(t).arg(i).repeated(4));
        }));
        workers.back()->start();
    }
    for (auto &w : workers)
        ASSERT_TRUE(w->wait(30000));

    const QStringList lines = QString::fromLocal8Bit(read("session.log")).split('\n', Qt::SkipEmptyParts);
    // 6 threads times 200 lines give 1200. The count finds lost or joined lines, the pattern finds
    // lines mixed within; the order between threads is left open.
    ASSERT_EQ(lines.size(), Threads * Lines);
    const QRegularExpression whole(
        QStringLiteral("^12:34:56\\.789  \\([0-9a-f]+\\) *\\[Debug\\]     (thread \\d+ line \\d+ ){4}$"));
    for (const QString &line : lines)
        ASSERT_TRUE(whole.match(line).hasMatch()) << line.toStdString();
}

TEST_F(FileLoggerTest, MessagesAreDroppedUntilAFileIsOpen)
{
    auto logger = makeLogger();
    logger->log(QtWarningMsg, NoContext, "before any mode");
    EXPECT_TRUE(entries().isEmpty());

    // A folder where the file should be: the file cannot be opened, messages go nowhere.
    ASSERT_TRUE(QDir(dir.path()).mkdir("session.log"));
    logger->initSessionBased();
    logger->log(QtWarningMsg, NoContext, "unopenable");
    EXPECT_EQ(entries(), QStringList{"session.log"});
    EXPECT_TRUE(QFileInfo(path("session.log")).isDir());
}

TEST_F(FileLoggerTest, ExportZipsTheTopLevelFilesAndReportsTheOutcome)
{
    touch("day_2024-03-08.log");
    auto logger = makeLogger();
    logger->initCircular();
    logger->log(QtInfoMsg, NoContext, "exported");
    ASSERT_TRUE(QDir(dir.path()).mkpath("sub"));
    touch("sub/inner.log");

    QTemporaryDir out;
    const QString zip = QDir(out.path()).filePath("logs.zip");
    // The export runs while the logger that wrote today's file is still alive. The file in the sub
    // folder must not turn up in the archive.
    ASSERT_TRUE(logger->exportLogsToZipfile(zip));
    QuaZip archive(zip);
    ASSERT_TRUE(archive.open(QuaZip::mdUnzip));
    QStringList names = archive.getFileNameList();
    names.sort();
    EXPECT_EQ(names, (QStringList{"day_2024-03-08.log", "day_2024-03-09.log"}));

    // A plain file stands where the target path needs a folder, so the archive cannot be created.
    QFile plainFile(QDir(out.path()).filePath("plain"));
    ASSERT_TRUE(plainFile.open(QIODevice::WriteOnly));
    plainFile.close();
    EXPECT_FALSE(logger->exportLogsToZipfile(QDir(out.path()).filePath("plain/logs.zip")));
    EXPECT_FALSE(logger->exportLogsToZipfile(out.path())); // a folder, not a file

    FileLogger gone(QDir(QDir(out.path()).filePath("no-such-folder")));
    EXPECT_FALSE(gone.exportLogsToZipfile(QDir(out.path()).filePath("gone.zip")));
}

TEST_F(FileLoggerTest, FailedExportLeavesAnArchiveOfThatNameAsItWas)
{
    QTemporaryDir out;
    const QString zip = QDir(out.path()).filePath("logs.zip");
    QFile old(zip);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("the previous export");
    old.close();
    // A log file that cannot be read: the archive cannot be completed.
    touch("unreadable.log");
    ASSERT_TRUE(QFile::setPermissions(path("unreadable.log"), QFileDevice::Permissions()));
    QFile probe(path("unreadable.log"));
    // An account such as root reads the file in spite of its permissions; the export could then
    // succeed and there would be no failure to observe.
    if (probe.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "permissions do not stop this user from reading";
    auto logger = makeLogger();
    EXPECT_FALSE(logger->exportLogsToZipfile(zip));
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("the previous export"));
}

// A flood of messages (15,000 datagrams in a second added 1.6 MB) must not fill the disk: a file grows
// to its bound, says so, counts what it leaves out and writes the count when it is closed; a later
// start on the same day finds it full and counts from the first line. Each mode, each start.
TEST_F(FileLoggerTest, AFileStopsAtItsBoundAndCountsTheLinesLeftOut)
{
    const QByteArray line = "12:34:56.789  [Warning]   " + QByteArray(70, 'x') + "\n"; // 97 bytes
    const QByteArray full = "12:34:56.789  [Warning]   The log file has reached 1000 bytes: further lines are "
                            "counted, not written.\n";
    const auto left = [](int n) {
        return "12:34:56.789  [Warning]   " + QByteArray::number(n)
               + " lines were not written: the log file had reached 1000 bytes.\n";
    };
    // With 97 bytes a line, 10 lines make 970 bytes. The 11th still finds the file below 1000, is
    // written whole and takes it to 1067. The 12th finds the bound passed: the notice goes in once
    // and counting starts, so a flood of 15000 leaves out 15000 - 11 = 14989. Exactly 11 lines
    // give no notice, as none was left out.
    const struct
    {
        const char *name;
        bool circular;
        int lines;
        QByteArray before; // the file's content from an earlier start
        QByteArray expected;
    } cases[] = {
        {"below the bound", true, 10, {}, line.repeated(10)},
        {"one line past it", true, 11, {}, line.repeated(11)},
        {"a flood", true, 15000, {}, line.repeated(11) + full + left(14989)},
        {"full from an earlier start", true, 3, line.repeated(11), line.repeated(11) + full + left(3)},
        {"a flood in a session", false, 500, {}, line.repeated(11) + full + left(489)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = c.circular ? QStringLiteral("day_2024-03-09.log") : QStringLiteral("session.log");
        // The cases of the day mode share one file name, and that mode appends, so what the case
        // before left must go first.
        QFile::remove(path(name));
        if (!c.before.isEmpty()) {
            QFile earlier(path(name));
            ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
            earlier.write(c.before);
        }
        {
            // The logger has a block of its own: its destructor closes the file and so writes the
            // count that is compared below.
            auto logger = makeLogger();
            logger->setMaxFileBytes(1000);
            c.circular ? logger->initCircular() : logger->initSessionBased();
            for (int i = 0; i < c.lines; ++i)
                logger->log(QtWarningMsg, NoContext, QString(70, QLatin1Char('x')));
        }
        const QByteArray written = read(name);
        EXPECT_EQ(written.size(), c.expected.size());
        EXPECT_EQ(written, c.expected);
    }
}

TEST_F(FileLoggerTest, FatalMessageIsOnDiskBeforeTheProgramStops)
{
    // Forked child: it writes into this test's temporary folder, which the parent then reads.
    testing::FLAGS_gtest_death_test_style = "fast";
    auto logger = makeLogger();
    logger->initSessionBased();
    // The child ends at the fatal message without running the logger's destructor, so log() itself
    // must have brought the line to the file.
    EXPECT_DEATH(logger->log(QtFatalMsg, NoContext, "fatal end"), "");
    EXPECT_EQ(read("session.log"), "12:34:56.789  [Fatal]     fatal end\n");
}

TEST(FileLoggerConsoleTest, ConsoleLinesCarryTypeAndFileName)
{
    // Only the last part of the path is shown, padded so that messages line up; a context without
    // a file shows a dot. Console lines carry no time.
    const QMessageLogContext withFile("/home/dev/corvana/zan/common/widget.cpp", 7, "f()", "default");
    testing::internal::CaptureStderr();
    Zan::log2Console(QtWarningMsg, withFile, "to stderr");
    Zan::log2Console(QtCriticalMsg, NoContext, "no file");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[Warning]  widget.cpp                to stderr\n"
              "[Critical] .                         no file\n");

    const QMessageLogContext longName("src/a_source_file_with_a_long_name.cpp", 1, "f()", "default");
    testing::internal::CaptureStdout();
    Zan::log2Stdout(QtDebugMsg, longName, "to stdout");
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "[Debug]    a_source_file_with_a_long_name.cpp to stdout\n");
}

TEST(FileLoggerConsoleDeathTest, FatalConsoleMessageStopsAfterWriting)
{
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_DEATH(Zan::log2Console(QtFatalMsg, NoContext, "console end"), "\\[Fatal\\]    \\. +console end");
}

// The program's own logger: silent until started, then writing below the application data.
TEST(FileLoggerInstanceTest, Log2FileWritesThroughTheSingleLogger)
{
    FileLogger *logger = FileLogger::instance();
    ASSERT_NE(logger, nullptr);
    EXPECT_EQ(logger, FileLogger::instance());
    const QDir logs = Zan::appDataSubDir("logs");
    EXPECT_EQ(logger->logFolder().absolutePath(), logs.absolutePath());
    // In test mode Qt's standard locations point away from the user's real data, so starting the
    // shared logger does not empty a session log in daily use.
    EXPECT_TRUE(QStandardPaths::isTestModeEnabled());

    // This needs a process in which nothing earlier has started a mode on the shared logger; after
    // this test it stays started.
    Zan::log2File(QtWarningMsg, NoContext, "dropped");
    EXPECT_TRUE(logger->fileName().isEmpty());

    logger->initSessionBased();
    Zan::log2File(QtWarningMsg, NoContext, "kept");
    EXPECT_EQ(logger->fileName(), logs.filePath("session.log"));
    QFile file(logger->fileName());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.endsWith("[Warning]   kept\n")) << text.constData();
    EXPECT_FALSE(text.contains("dropped"));
}

TEST(AppDataSubDirTest, CreatesNestedFolders)
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::DataLocation);
    const QDir made = Zan::appDataSubDir("appdatasubdir-test/a/b");
    EXPECT_TRUE(made.exists());
    EXPECT_EQ(made.absolutePath(), QDir(base).absoluteFilePath("appdatasubdir-test/a/b"));
    EXPECT_EQ(Zan::appDataSubDir("appdatasubdir-test/a/b").absolutePath(), made.absolutePath());
    QDir(QDir(base).filePath("appdatasubdir-test")).removeRecursively();
}

TEST(AppDataSubDirDeathTest, AFolderThatCannotBeMadeIsFatal)
{
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    const QString base = QStandardPaths::writableLocation(QStandardPaths::DataLocation);
    ASSERT_TRUE(QDir().mkpath(base));
    // The threadsafe style runs this test again from its start in the child, where opening the
    // existing blocker for writing succeeds once more. The child dies before remove(), so the
    // parent clears the file away.
    QFile blocker(QDir(base).filePath("appdatasubdir-blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_DEATH(Zan::appDataSubDir("appdatasubdir-blocker/sub"), "Failed to create AppData sub dir");
    blocker.remove();
}

} // namespace
