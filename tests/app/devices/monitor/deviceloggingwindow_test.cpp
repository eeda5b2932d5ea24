/*
 * Drives a DeviceLoggingWindow through its child widgets, with mock devices as the source of
 * packets. A run starts and stops with clicks on the log button; in between, packets are emitted
 * by hand and the window's timer writes entries to a file in the test's folder. The tests then
 * read that file back, count or parse its entries and compare them with what was emitted. They
 * also cover the path suggestion, the paths that keep the button disabled, and a file that cannot
 * be opened.
 */
#include "app/devices/monitor/deviceloggingwindow.h"

#include "qel/virtualdevices/jovmockdevice.h"
#include "qel/sync/devicemanager.h"
#include "zan/protocol/monitoringdata.h"

#include "support/app/apptest.h"
#include "support/logcapture.h"
#include "support/monitoringpacket.h"
#include "support/testdata.h"
#include "support/waitfor.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>

// The device logger over the virtual devices of the test's device manager; the log is read back with
// python's JSON decoder, so that each entry is a document of its own.
namespace {

using Bit = Zan::tSystemStatusExtensionHeader::StatusBit;

class DeviceLoggingWindowTest : public AppTest
{
protected:
    // The documents of the log as python reads them; an empty array when python is missing.
    QJsonArray documents(const QString &log)
    {
        const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
        if (python.isEmpty())
            return {};
        QProcess split;
        split.start(python, {TestData::path(QStringLiteral("devicelog/split_documents.py")), log});
        // Blocks for up to ten seconds; the exit code and output are read after this, because they
        // are complete once the process has ended.
        EXPECT_TRUE(split.waitForFinished(10000));
        EXPECT_EQ(split.exitCode(), 0) << split.readAllStandardError().toStdString();
        return QJsonDocument::fromJson(split.readAllStandardOutput()).array();
    }

    QString logPath() const { return folder().filePath(QStringLiteral("run.log")); }
};

// Creates an empty file, or empties an existing one. The ASSERT leaves this helper but not the
// calling test, which carries on with the failure recorded.
void touch(const QString &path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

} // namespace

TEST_F(DeviceLoggingWindowTest, SuggestsTheFirstFreeName)
{
    const QString documentsDir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    ASSERT_TRUE(QDir().mkpath(documentsDir));
    // With the plain name and _1 both taken, the search has to go on to _2.
    touch(QDir(documentsDir).filePath(QStringLiteral("temperatures.log")));
    touch(QDir(documentsDir).filePath(QStringLiteral("temperatures_1.log")));
    EXPECT_EQ(DeviceLoggingWindow(&deviceManager()).findPathnameSuggestion(),
              QDir(documentsDir).absoluteFilePath(QStringLiteral("temperatures_2.log")));

    // The remembered path has a number of its own, which is dropped before the search: run_7.log
    // leads to run.log while that is free, and to run_1.log once run.log exists.
    QSettings().setValue(QStringLiteral("deviceLogPath"), folder().filePath(QStringLiteral("run_7.log")));
    EXPECT_EQ(DeviceLoggingWindow(&deviceManager()).findPathnameSuggestion(), logPath());
    touch(logPath());
    DeviceLoggingWindow window(&deviceManager());
    EXPECT_EQ(window.findPathnameSuggestion(), folder().filePath(QStringLiteral("run_1.log")));
    // An existing file keeps the button disabled.
    window.findChild<QLineEdit *>(QStringLiteral("filePathEdit"))->setText(logPath());
    EXPECT_FALSE(window.findChild<QPushButton *>(QStringLiteral("logButton"))->isEnabled());
    // Here the name is free but its folder does not exist, which must disable the button as well.
    window.findChild<QLineEdit *>(QStringLiteral("filePathEdit"))->setText(folder().filePath(QStringLiteral("no/dir/x.log")));
    EXPECT_FALSE(window.findChild<QPushButton *>(QStringLiteral("logButton"))->isEnabled());
}

TEST_F(DeviceLoggingWindowTest, OneDocumentPerIntervalWithEachOnlineDevice)
{
    Qel::JovMockDevice *left = addJovDevice(140, QStringLiteral("Left"));
    addJovDevice(140, QStringLiteral("Right"));
    Qel::JovMockDevice *away = addJovDevice(140, QStringLiteral("Away"));
    ASSERT_EQ(deviceManager().devices().size(), 3);
    // Taken offline before the run starts, so no entry may name this device, even though it emits
    // a packet later.
    away->setOnline(false);
    DeviceLoggingWindow window(&deviceManager());
    window.setIntervalMs(100);
    // A fixed clock gives every entry the same known time; the 345 ms show that milliseconds reach
    // the timestamp.
    window.setClock([] { return QDateTime(QDate(2026, 12, 19), QTime(8, 1, 2, 345)); });
    window.findChild<QLineEdit *>(QStringLiteral("filePathEdit"))->setText(logPath());
    auto *log = window.findChild<QPushButton *>(QStringLiteral("logButton"));
    ASSERT_TRUE(log->isEnabled());
    log->click();
    ASSERT_TRUE(window.isLogging());
    const auto packet = [](quint32 status, std::array<qint8, 4> t) {
        return Zan::MonitoringData(systemStatusMonitoringPacket(status, t));
    };
    // Both packets of Left are emitted without a return to the event loop, so they land in one
    // interval and are merged: the highest value per channel, {30, -1, 10, 20} with {25, 5, 12,
    // -128} giving {30, 5, 12, 20}, and the protection bits of either component, 0 and 3, giving
    // 1001.
    emit left->receivedMonitoringData(left, packet(1u << Bit::ProtectionTemp0, {30, -1, 10, 20}), 0);
    emit left->receivedMonitoringData(left, packet(1u << Bit::ProtectionTemp3, {25, 5, 12, -128}), 1);
    emit away->receivedMonitoringData(away, packet(0, {90, 90, 90, 90}), 0);
    // The timer writes the entries that follow: the packets' one, then one without packets.
    const auto entries = [this] {
        // Opens the file anew for every poll, and counts 0 as long as it cannot be opened.
        QFile f(logPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll().count("\"timestamp\"") : 0;
    };
    // Three entries are the one from the start, the one with the packets and one after them.
    ASSERT_TRUE(waitFor([&] { return entries() >= 3; }, 3000));
    log->click();
    EXPECT_FALSE(window.isLogging());

    const QJsonArray docs = documents(logPath());
    if (docs.isEmpty())
        GTEST_SKIP() << "python3 is needed to read the log";
    ASSERT_GE(docs.size(), 2);
    EXPECT_EQ(docs[0].toObject().value(QStringLiteral("timestamp")).toString(), QStringLiteral("2026-12-19T08:01:02.345"));
    for (const QJsonValue &doc : docs) {
        const QJsonArray devices = doc.toObject().value(QStringLiteral("devices")).toArray();
        QStringList names;
        for (const QJsonValue &d : devices)
            names << d.toObject().value(QStringLiteral("name")).toString();
        // Sorted because the order of the devices within an entry is not part of what is tested.
        names.sort();
        EXPECT_EQ(names, QStringList({QStringLiteral("Left"), QStringLiteral("Right")}));
    }
    // The first entry is written at the start, before the packets; the second holds them.
    QJsonObject leftData;
    for (const QJsonValue &d : docs[1].toObject().value(QStringLiteral("devices")).toArray())
        if (d.toObject().value(QStringLiteral("name")) == QStringLiteral("Left"))
            leftData = d.toObject().value(QStringLiteral("data")).toObject();
    EXPECT_EQ(leftData.value(QStringLiteral("protected")).toString(), QStringLiteral("1001"));
    EXPECT_EQ(leftData.value(QStringLiteral("temperatures")).toArray(), QJsonArray({30, 5, 12, 20}));
    // The last entry shows that merged values are cleared after being written; otherwise Left
    // would still report 1001.
    for (const QJsonValue &d : docs.last().toObject().value(QStringLiteral("devices")).toArray())
        EXPECT_EQ(d.toObject().value(QStringLiteral("data")).toObject().value(QStringLiteral("protected")).toString(),
                  QStringLiteral("0000"));

    // A second run on the same path appends to the file.
    const int before = docs.size();
    window.findChild<QLineEdit *>(QStringLiteral("filePathEdit"))->setText(logPath());
    // The log now exists, which disables the button, so it is enabled by hand to let the click
    // through.
    log->setEnabled(true);
    log->click();
    // Stops at once, without waiting for the timer: the entry written at the start is enough to
    // make the count grow.
    log->click();
    EXPECT_GT(documents(logPath()).size(), before);
}

TEST_F(DeviceLoggingWindowTest, UnwritableFileEndsTheRunWithOneMessage)
{
    DeviceLoggingWindow window(&deviceManager());
    // A folder cannot be opened as a file.
    const QString dirPath = folder().filePath(QStringLiteral("a-folder.log"));
    window.findChild<QLineEdit *>(QStringLiteral("filePathEdit"))->setText(dirPath);
    // The folder is made after its path was entered, and the button is then enabled by hand, so
    // that the failure happens on opening and not in the path check.
    ASSERT_TRUE(QDir().mkpath(dirPath));
    auto *log = window.findChild<QPushButton *>(QStringLiteral("logButton"));
    log->setEnabled(true);
    LogCapture capture;
    // Must be set before the click, since the message is shown and answered while click() runs.
    prompter.answer(QStringLiteral("OK"));
    log->click();
    EXPECT_FALSE(window.isLogging());
    EXPECT_FALSE(log->isChecked());
    EXPECT_TRUE(capture.has(QtCriticalMsg, {"Failed logging to"}));
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown[0].icon, Prompter::Icon::Critical);
}
