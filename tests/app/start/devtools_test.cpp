// The developers' console and export: which buttons a selection allows, what is printed of answers,
// non-responses and time-outs, the connection pulse, and the export of a device's preset.

#include "app/designer/document/presetmanager.h"
#include "app/designer/document/workingpresetkeeper.h"
#include "app/start/devicecommbox.h"
#include "app/start/devtools.h"
#include "app/start/jovmanagerwindow.h"

#include "zan/protocol/basicheader.h"
#include "zan/protocol/slipdataexchanger.h"
#include "zan/protocol/slipport.h"
#include "zan/protocol/slipudpport.h"

#include "support/app/apptest.h"
#include "support/app/startwindowonrun.h"
#include "support/refusingdevice.h"
#include "support/serialtestports.h"
#include "support/waitfor.h"

#include <QCheckBox>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSerialPort>
#include <QSettings>
#include <QSpinBox>
#include <QStandardItemModel>

namespace {

// Keeps what the console queues instead of sending it down a serial line.
class RecordingSlip : public Zan::SlipDataExchanger
{
public:
    void queueCmd(Zan::DeviceCommand cmd) override { queued.append(cmd); }
    QList<Zan::DeviceCommand> queued;
};

class DevToolsTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        window = std::make_unique<StartWindowOnRun>(repository());
        // A device on the network in the connection column.
        auto *item = new QStandardItem(QStringLiteral("127.0.0.9"));
        item->setData(QVariant::fromValue(Zan::ConnectionInfo(QHostAddress(QStringLiteral("127.0.0.9")))), Qt::UserRole);
        devices.setColumnCount(3);
        devices.setItem(0, 2, item);
        box = std::make_unique<DeviceCommBox>(&transport, window->run().presetManager(), &devices);
    }
    void TearDown() override
    {
        box.reset();
        window.reset();
        AppTest::TearDown();
    }
    QString lastLines() const { return box->terminal()->toPlainText(); }

    RecordingSlip transport;
    QStandardItemModel devices;
    std::unique_ptr<StartWindowOnRun> window;
    std::unique_ptr<DeviceCommBox> box;
};

// The transport is the serial one: a network connection leaves every command button disabled.
TEST_F(DevToolsTest, CommandButtonsNeedASerialConnection)
{
    EXPECT_EQ(box->connection().hostAddress(), QHostAddress(QStringLiteral("127.0.0.9")));
    const QList<QPushButton *> buttons = box->findChildren<QPushButton *>();
    EXPECT_EQ(buttons.size(), 7);
    for (const QPushButton *button : buttons)
        EXPECT_FALSE(button->isEnabled()) << button->objectName().toStdString();
    for (const QSpinBox *spin : box->findChildren<QSpinBox *>())
        EXPECT_TRUE(spin->isEnabled());
}

TEST_F(DevToolsTest, PrintsAnswersNonResponsesAndTimeOuts)
{
    // The selection is a network one: answers from serial ports are someone else's.
    const auto header = QSharedPointer<Zan::BasicHeader>::create();
    emit transport.receivedResponse(Zan::DeviceCommand(), header, QByteArray("\x01\xab", 2));
    EXPECT_FALSE(lastLines().contains(QStringLiteral("BlockData"))) << lastLines().toStdString();

    devices.item(0, 2)->setData(QVariant::fromValue(Zan::ConnectionInfo()), Qt::UserRole);
    box->onPortSelected();
    emit transport.receivedResponse(Zan::DeviceCommand(), header, QByteArray("\x01\xab", 2));
    EXPECT_TRUE(lastLines().endsWith(QStringLiteral("BlockData:\n01ab"))) << lastLines().toStdString();
    emit transport.receivedResponse(Zan::DeviceCommand(), header, QByteArray());
    EXPECT_TRUE(lastLines().endsWith(QStringLiteral("No Block Data.")));

    emit transport.receivedNonResponse(Zan::BasicHeader());
    EXPECT_FALSE(lastLines().contains(QStringLiteral("Non-Response")));
    box->findChild<QCheckBox *>(QStringLiteral("nonResponseBox"))->setChecked(true);
    emit transport.receivedNonResponse(Zan::BasicHeader());
    EXPECT_TRUE(lastLines().contains(QStringLiteral("\nNon-Response: ")));

    emit transport.cmdTimedOut(Zan::DeviceCommand(QHostAddress(QStringLiteral("127.0.0.7")), header, QByteArray()));
    EXPECT_TRUE(lastLines().endsWith(QStringLiteral(" timed out."))) << lastLines().toStdString();
}

// The pulse's time-out is the preset index in tenths of a second.
TEST_F(DevToolsTest, ConnectionPulseTimesOutInTenthsOfTheIndex)
{
    auto *index = box->findChild<QSpinBox *>(QStringLiteral("presetIdxBox"));
    const struct {
        int index;
        const char *line;
    } cases[] = {{0, "Sending Connection Pulse: timeout=0s, monitoringPeriod=0.5s"},
                 {255, "Sending Connection Pulse: timeout=25.5s, monitoringPeriod=0.5s"}};
    for (const auto &c : cases) {
        index->setValue(c.index);
        box->sendConnectionPulse();
        EXPECT_TRUE(lastLines().endsWith(QLatin1String(c.line))) << lastLines().toStdString();
        ASSERT_FALSE(transport.queued.isEmpty());
        EXPECT_EQ(Zan::BasicHeader(transport.queued.last().header->data()).msgTypeEnum(), Zan::BasicHeader::MsgLiveModePulse);
    }
    EXPECT_EQ(transport.queued.size(), 2);
}

// A device's preset is no project preset: one message, no file, and the chosen path is not kept.
TEST_F(DevToolsTest, ExportOfADevicePresetWritesNothingAndKeepsNoPath)
{
    const QString path = folder().filePath(QStringLiteral("kt5.xml"));
    DevTools *tools = window->devTools();
    ASSERT_TRUE(tools);
    tools->chooseFileToSave = [&](QWidget *, const QString &, const QString &, const QString &) { return path; };
    const auto device = refusingJovDevice();
    window->run().presetManager()->working()->setWorkingPresetAddr({device.get(), 0}, true);
    prompter.answer(QStringLiteral("OK"));
    tools->exportKt5FirXmlPlainText();
    EXPECT_EQ(prompter.shown.size(), 1);
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(QSettings().contains(QStringLiteral("kt5XmlExportPath")));
    window->run().presetManager()->working()->setWorkingPresetAddr({nullptr, -1}, true);
}

// The serial transport over the test's pseudo-terminal.
class PtyExchanger : public Zan::SlipDataExchanger
{
public:
    QString portName;

protected:
    Zan::SlipUdpPort *createPort(const QSerialPortInfo &) override
    {
        auto *serial = new QSerialPort;
        serial->setPortName(portName);
        return new Zan::SlipUdpPort(new Zan::SlipPort(serial), LocalPort);
    }
};

class DevToolsPtyTest : public AppTest
{
protected:
    PtyPair pty;
    PtyExchanger transport;
};

// A console command leaves over a real serial line as one SLIP frame from port 5002 to the device's 5001,
// carrying the version-2 device data request.
TEST_F(DevToolsPtyTest, ACommandLeavesOverTheSerialLine)
{
    REQUIRE_PTY_PAIR(pty);
    transport.portName = pty.first();
    QSerialPort device;
    device.setPortName(pty.second());
    ASSERT_TRUE(device.open(QIODevice::ReadWrite)) << qPrintable(device.errorString());
    StartWindowOnRun window(repository());
    QStandardItemModel devices;
    DeviceCommBox box(&transport, window.run().presetManager(), &devices);

    box.sendDeviceDataReq();
    QByteArray wire;
    ASSERT_TRUE(waitFor([&] {
        wire += device.readAll();
        return wire.size() >= 7 + 16 && wire.endsWith(char(0xC0));
    }));
    EXPECT_EQ(wire.left(5), bytes({0xC0, 0x13, 0x8A, 0x13, 0x89})) << wire.toHex().toStdString();
    const Zan::BasicHeader sent(wire.mid(9, 16));
    EXPECT_EQ(sent.msgTypeEnum(), Zan::BasicHeader::MsgDeviceData) << wire.toHex().toStdString();
    EXPECT_TRUE(box.terminal()->toPlainText().contains(QStringLiteral("Sending device data request...")));
}

} // namespace
