// The log view: the text up to a zero byte, an unreadable log, and the export (read back by python's
// zipfile) with its failure box.

#include "app/common/logfileview.h"
#include "support/app/apptest.h"
#include "zan/common/filelogger.h"

#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>

namespace {

// Runs a view without a user: chosen is the save dialog's answer and the prompter records the
// boxes, so a test can drive an export from start to end.
class LogFileViewTest : public AppTest
{
protected:
    // ASSERT_TRUE returns from this helper alone, so the helper has to be void and the calling
    // test runs on after a failure. Leaving the scope closes the file, which flushes the bytes
    // before a view reads them.
    void writeLog(const QByteArray &content)
    {
        QDir().mkpath(logs.path());
        QFile file(logs.filePath(QStringLiteral("session.log")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    // The exporter works on the logs folder, whatever logFile names. Both lambdas capture the
    // fixture, so a view must not outlive it.
    std::unique_ptr<LogFileView> view(const QString &logFile)
    {
        auto made = std::make_unique<LogFileView>(logFile, [this](const QString &zip) {
            return Zan::FileLogger(logs).exportLogsToZipfile(zip);
        });
        // An empty chosen stands for a cancelled dialog. Each call records caption, suggested path
        // and filter, read back as at(0) to at(2).
        made->setSaveFileChooser([this](QWidget *, const QString &caption, const QString &suggested, const QString &filter) {
            asked.append({caption, suggested, filter});
            return chosen;
        });
        return made;
    }

    QString text(LogFileView &v) const { return v.findChild<QPlainTextEdit *>(QStringLiteral("textView"))->toPlainText(); }
    bool exportEnabled(LogFileView &v) const { return v.findChild<QPushButton *>(QStringLiteral("exportButton"))->isEnabled(); }

    QDir logs{folder().filePath(QStringLiteral("logs"))};
    QString chosen;
    QList<QStringList> asked;
};

TEST_F(LogFileViewTest, ShowsTheLogUpToAZeroByte)
{
    // The explicit length carries the zero byte along, where a plain C string would end. The text
    // takes 10 + 1 + 7 + 2 = 20 bytes, the zero is the 21st, and hidd fills the remaining four.
    writeLog(QByteArray("first line\nsecond \xc3\xa4\0hidden", 25));
    const auto v = view(logs.filePath(QStringLiteral("session.log")));
    EXPECT_TRUE(text(*v).isEmpty()) << "nothing before the first refresh";
    v->refresh();
    EXPECT_EQ(text(*v), QString::fromUtf8("first line\nsecond \xc3\xa4"));
    EXPECT_TRUE(exportEnabled(*v));
}

TEST_F(LogFileViewTest, UnreadableLogSaysSoUntilALaterRefreshSucceeds)
{
    const auto v = view(logs.filePath(QStringLiteral("session.log")));
    v->refresh();
    EXPECT_EQ(text(*v).toStdString(), "Failed to open logfile.");
    EXPECT_FALSE(exportEnabled(*v));
    writeLog("now there");
    v->refresh();
    EXPECT_EQ(text(*v).toStdString(), "now there");
    EXPECT_TRUE(exportEnabled(*v));
}

TEST_F(LogFileViewTest, ExportWritesAnArchiveEvenWhileHiddenAndUnreadable)
{
    writeLog("logged");
    QFile other(logs.filePath(QStringLiteral("day_2026-12-18.log")));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("yesterday");
    // Closing flushes the bytes, as this file object stays in scope while the export runs.
    other.close();
    QDir().mkpath(logs.filePath(QStringLiteral("sub")));
    const auto v = view(folder().filePath(QStringLiteral("missing.log")));
    chosen = folder().filePath(QStringLiteral("export.zip"));
    v->exportLogs();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.first().at(0).toStdString(), "Export application logs");
    EXPECT_TRUE(asked.first().at(1).endsWith(QStringLiteral("Zelvo CorvanaTests - logs.zip"))) << asked.first().at(1).toStdString();
    EXPECT_EQ(asked.first().at(2).toStdString(), "zip-Archives (*.zip)");
    EXPECT_TRUE(prompter.shown.isEmpty());

    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
    // Skipping this late keeps the dialog checks above in force on machines without python3.
    if (python.isEmpty())
        GTEST_SKIP() << "no python3 to read the archive";
    QProcess reader;
    reader.start(python, {QStringLiteral("-c"),
                          QStringLiteral("import sys, zipfile; z = zipfile.ZipFile(sys.argv[1]); "
                                         "print(','.join(sorted(z.namelist())), z.read('session.log').decode())"),
                          chosen});
    ASSERT_TRUE(reader.waitForFinished(30000));
    // print puts one space between the joined names and the content of session.log. The folder sub
    // must not appear among the names.
    EXPECT_EQ(QString::fromUtf8(reader.readAllStandardOutput()).trimmed().toStdString(),
              "day_2026-12-18.log,session.log logged")
        << reader.readAllStandardError().toStdString();
}

TEST_F(LogFileViewTest, FailedExportEndsInOneBoxAndCancelInNothing)
{
    writeLog("logged");
    const auto v = view(logs.filePath(QStringLiteral("session.log")));
    chosen.clear();
    v->exportLogs();
    EXPECT_TRUE(prompter.shown.isEmpty()) << "cancelled";

    // The parent folders do not exist, so no archive can be created at this path.
    chosen = folder().filePath(QStringLiteral("no/such/folder/export.zip"));
    prompter.answer(QStringLiteral("OK"));
    v->exportLogs();
    // The cancelled export left the list empty, so the one box belongs to the second call.
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown.first().icon, Prompter::Icon::Critical);
    EXPECT_EQ(prompter.shown.first().title.toStdString(), "Export application logs");
    EXPECT_FALSE(QFile::exists(chosen));
}

} // namespace
