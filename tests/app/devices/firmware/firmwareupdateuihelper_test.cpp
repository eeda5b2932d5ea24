/*
 * Takes FirmwareUpdateUIHelper through its whole path: finding a file, refusing it, asking before
 * a reinstall or downgrade, running the modal upload dialog, and the requireFirmware gate around
 * all this. The first fixture covers what ends before an upload; the derived one adds a UDP device
 * on loopback, so that a real upload runs. Box answers and the dialog driver must be set up before
 * the helper is called, as the call returns only after its modal windows have closed. Helper and
 * repository are built on first use, so files the repository is to offer are written earlier.
 */
#include "app/devices/firmware/firmwareupdatedialog.h"
#include "app/devices/firmware/firmwareupdateuihelper.h"

#include "qel/firmware/firmwarerepositoryuniversal.h"
#include "zan/devices/directlyconnecteddevice.h"
#include "zan/protocol/ipdataexchanger.h"

#include "support/app/apptest.h"
#include "support/app/modaldriver.h"
#include "support/logcapture.h"
#include "support/loopback.h"
#include "support/scriptedblockdevice.h"
#include "support/testdata.h"
#include "support/testdevice.h"
#include "support/versionrecord.h"
#include "support/waitfor.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>

using Zan::FirmwareVersionNumber;
using Version = BlockTransferDevice::Version;

// The guided update and the firmware gate, with boxes scripted through the prompter and the update dialog
// driven while it runs modally. Uploads go to a scripted device on this process's loopback address.
namespace {

const QHostAddress LocalIp(QStringLiteral("127.0.0.1"));

// Every type not named by the family rules takes Jov firmware over the network.
constexpr Zan::DeviceTypeId JovType{140};

// Asks for real visibility, so a button on another page gives null just like a missing one. The
// drivers use null to tell that the dialog has not reached that page yet.
QPushButton *buttonOf(QWidget *dialog, const QString &text)
{
    for (QPushButton *b : dialog->findChildren<QPushButton *>())
        if (b->text() == text && b->isVisible())
            return b;
    return nullptr;
}

using UpdateDialogDriver = ModalDriver<FirmwareUpdateDialog>;

class FirmwareUpdateUIHelperTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(firmwareDir()));
    }

    QString firmwareDir() const { return folder().filePath(QStringLiteral("firmware")); }

    // Leaves a repository that is already built as it is. Tests that rely on the repository's
    // choice add their files before the first helper() call.
    void addFirmwareFile(const QString &name, const QByteArray &content)
    {
        QFile file(QDir(firmwareDir()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    Qel::FirmwareRepositoryUniversal &repository()
    {
        if (!m_repository)
            m_repository = std::make_unique<Qel::FirmwareRepositoryUniversal>(firmwareDir(), firmwareDir());
        return *m_repository;
    }

    FirmwareUpdateUIHelper &helper()
    {
        if (!m_helper) {
            m_helper = std::make_unique<FirmwareUpdateUIHelper>(&repository(), nullptr, nullptr, &window);
            // Bounds the wait for a device that stays away to 1.5 seconds. openSfwu passes the
            // value on to the uploader it returns.
            m_helper->setUpdateTimeout(std::chrono::milliseconds(1500));
        }
        return *m_helper;
    }

    // A version-2 device of a Jov type on this process's loopback address, vendor 1, variant 1: the
    // repository's "ctl-1-2-…" file is its firmware.
    std::unique_ptr<Zan::DirectlyConnectedDevice> makeDevice(const FirmwareVersionNumber &firmware,
                                                             int typeId = JovType.value(), int vendorId = 1,
                                                             int variant = 1)
    {
        auto d = std::make_unique<Zan::DirectlyConnectedDevice>(
            &exchanger, Zan::ConnectionInfo(loopbackAddressOfThisProcess()), BlockTransferDevice::UniqueId, 1);
        Zan::tDeviceData record;
        record.typeId = Zan::DeviceTypeId(typeId);
        record.firmwareVersion = firmware.toUint32();
        record.vendorId = Zan::VendorId(vendorId);
        record.firmwareVariant = quint8(variant);
        Zan::DeviceData data(record);
        data.setName(QStringLiteral("Rack Amp"));
        d->init(data, nullptr, nullptr, 1, {}, nullptr);
        return d;
    }

    QStringList titles() const
    {
        QStringList list;
        for (const ScriptedPrompter::Shown &s : prompter.shown)
            list << s.title;
        return list;
    }

    QWidget window;
    Zan::IpDataExchanger exchanger{LocalIp, Zan::AbstractHeader::V2};
    std::unique_ptr<Qel::FirmwareRepositoryUniversal> m_repository;
    // Declared after the window, the exchanger and the repository, so the helper is destroyed
    // before the objects it was given.
    std::unique_ptr<FirmwareUpdateUIHelper> m_helper;
};

const QByteArray JovImage = QByteArray(")JOV)FWU") + QByteArray(3000, '\x5a');

} // namespace

TEST_F(FirmwareUpdateUIHelperTest, RefusalsEndInOneBoxAndNoDialog)
{
    addFirmwareFile(QStringLiteral("amp-0x31-200-v0.104.4.9.sfwu"), JovImage);
    addFirmwareFile(QStringLiteral("ctl-0x1-2-v1.0.3.0.sfwu"), JovImage);
    // Not a directly connected device, which is enough for the helper to refuse it as unsupported.
    TestDevice virtualDevice(nullptr, Zan::ConnectionInfo(loopbackAddressOfThisProcess()));
    const auto oldJov = makeDevice({1, 0, 1, 7});
    const auto unknownVariant = makeDevice({1, 0, 2, 0}, 154);
    const auto ruyAmp = makeDevice({0, 104, 0, 0}, 176, 0x31, 0);
    struct Case
    {
        Zan::Device *device;
        const char *title;
        const char *textPiece;
    };
    // The 176 amplifier finds a Jov file: a family it does not take.
    const Case cases[] = {
        {&virtualDevice, "Firmwareupdate unsupported", "not able to update the firmware"},
        {oldJov.get(), "Automatic Update Not Supported", "The current firmware on \"Rack Amp\""},
        {unknownVariant.get(), "Failed Initializing Automatic Update", "could not be identified"},
        {ruyAmp.get(), "Firmware incompatible with device", "not compatible"},
    };
    UpdateDialogDriver driver;
    // Present just to count: the callback leaves a dialog alone, and seen must still be 0 at the
    // end.
    driver.onDialog([](FirmwareUpdateDialog *) { return false; });
    for (const Case &c : cases) {
        prompter.shown.clear();
        prompter.answer(QStringLiteral("OK"));
        EXPECT_FALSE(helper().guidedFirmwareUpdate(c.device)) << c.title;
        ASSERT_EQ(prompter.shown.size(), 1) << c.title;
        EXPECT_EQ(prompter.shown[0].icon, Prompter::Icon::Critical);
        EXPECT_EQ(prompter.shown[0].title, QString::fromLatin1(c.title));
        EXPECT_TRUE(prompter.shown[0].text.contains(QString::fromLatin1(c.textPiece))) << prompter.shown[0].text.toStdString();
    }
    // Lets events that are already pending run, so that a dialog opened late would be counted as
    // well.
    QCoreApplication::processEvents();
    EXPECT_EQ(driver.seen, 0);
}

TEST_F(FirmwareUpdateUIHelperTest, FilesOfNoKnownFamilyAreRefused)
{
    // The refusal box takes the product name in its title and text from the application name.
    QCoreApplication::setApplicationName(QStringLiteral("Corvana"));
    struct Case
    {
        const char *name;
        QByteArray content;
        bool accepted;
    };
    // The QOR file has a tag of the same shape as the accepted ones and is refused all the same,
    // so a readable tag is not enough.
    const Case cases[] = {
        {"jov.sfwu", JovImage, true},
        {"rux.sfwu", QByteArray(")RUX)FWU") + QByteArray(40, 'a'), true},
        {"qor.sfwu", QByteArray(")QOR)FWU") + QByteArray(40, 'a'), false},
        {"plain.bin", QByteArray(200, 'a'), false},
    };
    for (const Case &c : cases) {
        addFirmwareFile(QString::fromLatin1(c.name), c.content);
        prompter.shown.clear();
        if (!c.accepted)
            prompter.answer(QStringLiteral("OK"));
        const auto uploader = helper().openSfwu(QDir(firmwareDir()).filePath(QString::fromLatin1(c.name)));
        EXPECT_EQ(bool(uploader), c.accepted) << c.name;
        if (c.accepted) {
            EXPECT_TRUE(prompter.shown.isEmpty());
            EXPECT_EQ(uploader->timeoutInterval(), std::chrono::milliseconds(1500));
            continue;
        }
        ASSERT_EQ(prompter.shown.size(), 1) << c.name;
        EXPECT_EQ(prompter.shown[0].title, QStringLiteral("Not a Corvana firmware"));
        EXPECT_EQ(prompter.shown[0].text,
                  QStringLiteral("The selected file could not be identified as a Corvana firmware update."));
    }
}

TEST_F(FirmwareUpdateUIHelperTest, SameOrOlderVersionIsAskedAboutFirst)
{
    struct Case
    {
        FirmwareVersionNumber device;
        const char *title;
        const char *yes;
        const char *phrase;
    };
    const Case cases[] = {
        {{1, 0, 3, 0}, "Firmware Reinstall", "Yes, Please Reinstall", "the same as"},
        {{1, 0, 4, 0}, "Firmware Downgrade", "Yes, Please Downgrade", "older than"},
    };
    addFirmwareFile(QStringLiteral("ctl-0x1-2-v1.0.3.0.sfwu"), JovImage);
    UpdateDialogDriver driver;
    driver.onDialog([](FirmwareUpdateDialog *) { return false; });
    for (const Case &c : cases) {
        const auto device = makeDevice(c.device);
        prompter.shown.clear();
        prompter.answer(QStringLiteral("No, Forget It!"));
        EXPECT_FALSE(helper().guidedFirmwareUpdate(device.get()));
        ASSERT_EQ(prompter.shown.size(), 1);
        // A reference into the list of shown boxes. It is used up before the second helper call,
        // which may append to that list and move its elements.
        const ScriptedPrompter::Shown &box = prompter.shown[0];
        EXPECT_EQ(box.icon, Prompter::Icon::Warning);
        EXPECT_EQ(box.title, QString::fromLatin1(c.title));
        EXPECT_EQ(box.buttons, QStringList({QString::fromLatin1(c.yes), QStringLiteral("No, Forget It!")}));
        EXPECT_TRUE(box.text.contains(QStringLiteral("1.0.3.0 delivered with this software seems to be %1 the one")
                                          .arg(QString::fromLatin1(c.phrase))))
            << box.text.toStdString();
        // Escape answers No as well.
        prompter.close();
        EXPECT_FALSE(helper().guidedFirmwareUpdate(device.get()));
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(driver.seen, 0);
}

TEST_F(FirmwareUpdateUIHelperTest, UserChosenFileGetsTheNeutralDialog)
{
    addFirmwareFile(QStringLiteral("mine.sfwu"), JovImage);
    const auto device = makeDevice({1, 0, 3, 0});
    QString label;
    QStringList pageZero;
    UpdateDialogDriver driver;
    driver.onDialog([&](FirmwareUpdateDialog *dialog) {
        // Label and buttons are copied inside the callback, because the dialog can be looked at
        // only while it runs.
        label = dialog->findChild<QLabel *>()->text();
        for (QPushButton *b : dialog->findChildren<QPushButton *>())
            if (b->isVisible())
                pageZero << b->text();
        dialog->reject();
        return true;
    });
    EXPECT_FALSE(helper().carryOutV2Fwu(device.get(), QDir(firmwareDir()).filePath(QStringLiteral("mine.sfwu")),
                                        FirmwareVersionNumber(-1, -1, -1, -1)));
    EXPECT_TRUE(prompter.shown.isEmpty());
    EXPECT_EQ(pageZero, QStringList({QStringLiteral("Start"), QStringLiteral("Cancel")}));
    EXPECT_TRUE(label.startsWith(QStringLiteral("\n\t<p>Please note:</p>"))) << label.toStdString();
}

TEST_F(FirmwareUpdateUIHelperTest, GateOpensWithoutBoxForGoodFirmwareAndStaysShutOnCancel)
{
    TestDevice device(nullptr, Zan::ConnectionInfo(loopbackAddressOfThisProcess()));
    const auto good = [](const Zan::Device *) { return true; };
    const auto bad = [](const Zan::Device *) { return false; };
    // The predicate is asked first: firmware it accepts passes without a box, even where ignoring
    // would be allowed.
    EXPECT_TRUE(helper().requireFirmware(&device, good, QStringLiteral("Needs 2.0"), true));
    EXPECT_TRUE(prompter.shown.isEmpty());

    prompter.answer(QStringLiteral("Cancel"));
    EXPECT_FALSE(helper().requireFirmware(&device, bad, QStringLiteral("Needs 2.0"), false));
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown[0].title, QStringLiteral("Firmware Update Needed"));
    EXPECT_EQ(prompter.shown[0].text, QStringLiteral("Needs 2.0"));
    EXPECT_EQ(prompter.shown[0].buttons, QStringList({QStringLiteral("Update Firmware Now"), QStringLiteral("Cancel")}));

    prompter.close();
    // The last argument adds the third button. Closing the box counts as a refusal, not as
    // ignoring.
    EXPECT_FALSE(helper().requireFirmware(&device, bad, QStringLiteral("Needs 2.0"), true));
    // The list has not been cleared since the first box, hence index 1.
    EXPECT_EQ(prompter.shown[1].buttons, QStringList({QStringLiteral("Update Firmware Now"), QStringLiteral("Cancel"),
                                                      QStringLiteral("Ignore (FOR TESTING ONLY)")}));

    LogCapture log;
    prompter.answer(QStringLiteral("Ignore (FOR TESTING ONLY)"));
    EXPECT_TRUE(helper().requireFirmware(&device, bad, QStringLiteral("Needs 2.0"), true));
    EXPECT_TRUE(log.has(QtWarningMsg, {"Purposely ignoring FW update on"}));

    // An update that cannot even start keeps the gate shut.
    prompter.answer(QStringLiteral("Update Firmware Now"));
    // Answers are used in the order given: the first goes to the gate's question, this one to the
    // box that refuses the update.
    prompter.answer(QStringLiteral("OK"));
    EXPECT_FALSE(helper().requireFirmware(&device, bad, QStringLiteral("Needs 2.0"), false));
    EXPECT_EQ(prompter.shown.last().title, QStringLiteral("Firmwareupdate unsupported"));
}

namespace {

// How the scripted device behaves during a guided update.
enum class DeviceEnd { ComesBack, TakesNoImage, StaysAway };

class GuidedUpdateLoopbackTest : public FirmwareUpdateUIHelperTest
{
protected:
    void SetUp() override
    {
        FirmwareUpdateUIHelperTest::SetUp();
        addFirmwareFile(QStringLiteral("ctl-0x1-2-v1.0.3.0.sfwu"), JovImage);
        // Looks at a datagram before the scripted device does. A filled list is sent as the reply,
        // an empty list means silence, and nullopt passes the datagram on to the device's normal
        // logic.
        scripted.intercept = [this](const QByteArray &d) -> std::optional<QList<QByteArray>> {
            using B = Zan::BasicHeader;
            if (!Zan::hasBasicHeader(d))
                return std::nullopt;
            const B h(d);
            if (h.msgType() == B::MsgDeviceData && h.isRequest() && h.msgData() == QByteArray::fromHex("01000000"))
                return QList<QByteArray>{BlockTransferDevice::v2Msg(h, {B::RES}, versionRecord(0x01000200, 0x100, 0x100))};
            if (h.msgType() == B::MsgBootloader) {
                // Counted ahead of the TakesNoImage test, so a switch sent to a device that took
                // no image would still be noticed.
                ++switches;
                return QList<QByteArray>{BlockTransferDevice::v2Msg(h, {B::RES}, {})};
            }
            if (end == DeviceEnd::TakesNoImage)
                return QList<QByteArray>{};
            return std::nullopt;
        };
        // Makes the exchanger discover the scripted device first, as the protocol object for its
        // address is looked up right after.
        findByWatchlistPing(exchanger, scripted);
        // Shortens the wait for a mute device to 100 ms. If the protocol is of another class, the
        // cast gives null and its timeout stays as it was.
        if (auto *engine = qobject_cast<Zan::V2DataExchangerProtocol *>(
                exchanger.protocolForIp(loopbackAddressOfThisProcess()).data()))
            engine->setAnswerTimeoutMs(100);
        device = makeDevice({1, 0, 2, 0});
    }

    // Starts the dialog, plays the device's part and closes the dialog once the update has ended; label
    // keeps the dialog's last text.
    void driveTheDialog()
    {
        // Works as a small state machine: false asks to be called again, true ends the driving.
        // The flags started, escapePressed and rebooted keep each action from being repeated on
        // later calls.
        driver.onDialog([this](FirmwareUpdateDialog *dialog) {
            if (QPushButton *start = buttonOf(dialog, QStringLiteral("Start Update")); start && !started) {
                started = true;
                start->click();
                return false;
            }
            // Pressed while the upload runs, when the dialog must stay open. What happened is
            // stored for the test to check afterwards.
            if (dialog->isRunning() && !escapePressed) {
                escapePressed = true;
                QTest::keyClick(dialog, Qt::Key_Escape);
                closedByEscape = !dialog->isVisible();
            }
            // The uploader is a child of the helper and is found that way; null means that there
            // is none at the moment.
            auto *uploader = helper().findChild<Zan::FirmwareUploader *>();
            if (uploader && end == DeviceEnd::ComesBack && !rebooted
                && uploader->logText().contains(QStringLiteral("is initiating the update"))) {
                // Plays the reboot by dropping the connection and bringing it back, once the log
                // says that the device has begun the update. With StaysAway this part is skipped,
                // so the uploader waits in vain and the update fails.
                rebooted = true;
                device->setConnectionAlive(false);
                device->setConnectionAlive(true);
            }
            // Close appears after success and failure alike. Text and outcome are saved before the
            // click, because the dialog is gone afterwards.
            if (QPushButton *close = buttonOf(dialog, QStringLiteral("Close"))) {
                label = dialog->findChild<QLabel *>()->text();
                outcome = dialog->outcome();
                close->click();
                return true;
            }
            return false;
        });
    }

    UdpBlockDevice scripted{Version::V2, LocalIp};
    std::unique_ptr<Zan::DirectlyConnectedDevice> device;
    DeviceEnd end = DeviceEnd::ComesBack;
    UpdateDialogDriver driver;
    int switches = 0;
    bool started = false;
    bool rebooted = false;
    bool escapePressed = false;
    bool closedByEscape = false;
    QString label;
    // Starts as NotStarted, so that a run whose dialog did not reach its last page cannot pass for
    // a success or a failure.
    FirmwareUpdateDialog::Outcome outcome = FirmwareUpdateDialog::Outcome::NotStarted;
};

} // namespace

TEST_F(GuidedUpdateLoopbackTest, SuccessfulUpdateSendsTheRepositoryImage)
{
    driveTheDialog();
    EXPECT_TRUE(helper().guidedFirmwareUpdate(device.get())) << label.toStdString();
    EXPECT_EQ(outcome, FirmwareUpdateDialog::Outcome::Succeeded);
    // The device must have received the file byte for byte, including its leading tag: 8 + 3000
    // bytes.
    EXPECT_EQ(scripted.logic.received, JovImage);
    EXPECT_EQ(switches, 1);
    EXPECT_TRUE(prompter.shown.isEmpty());
    EXPECT_TRUE(escapePressed);
    EXPECT_FALSE(closedByEscape) << "Escape closed the dialog while the upload ran";
}

TEST_F(GuidedUpdateLoopbackTest, FailedUpdatesKeepTheGateShut)
{
    // One fixture serves both failures, so switches adds up over them: TakesNoImage contributes
    // none and StaysAway one.
    for (const DeviceEnd failing : {DeviceEnd::TakesNoImage, DeviceEnd::StaysAway}) {
        end = failing;
        // Without this reset the driver would not click the start button in the second pass.
        // escapePressed is left set, so Escape is tried in the first pass only.
        started = false;
        prompter.answer(QStringLiteral("Update Firmware Now"));
        driveTheDialog();
        EXPECT_FALSE(helper().requireFirmware(device.get(), [](const Zan::Device *) { return false; },
                                              QStringLiteral("Needs 1.0.3"), false))
            << int(failing);
        EXPECT_EQ(outcome, FirmwareUpdateDialog::Outcome::Failed) << label.toStdString();
        EXPECT_EQ(driver.seen > 0, true);
    }
    EXPECT_EQ(switches, 1) << "only the device that took the image was switched";
}

TEST_F(GuidedUpdateLoopbackTest, CancelledDialogKeepsTheGateShut)
{
    prompter.answer(QStringLiteral("Update Firmware Now"));
    driver.onDialog([](FirmwareUpdateDialog *dialog) {
        buttonOf(dialog, QStringLiteral("Cancel"))->click();
        return true;
    });
    EXPECT_FALSE(helper().requireFirmware(device.get(), [](const Zan::Device *) { return false; },
                                          QStringLiteral("Needs 1.0.3"), false));
    // Cancelling on the first page must mean that not a single image byte went out.
    EXPECT_TRUE(scripted.logic.received.isEmpty());
}

TEST_F(GuidedUpdateLoopbackTest, UpdateThatDidNotHelpStillOpensTheGateWithACriticalLine)
{
    LogCapture log;
    prompter.answer(QStringLiteral("Update Firmware Now"));
    driveTheDialog();
    // The predicate says no even after the update, yet the gate opens because the update itself
    // succeeded. A true result therefore does not prove that the predicate holds; the critical log
    // line is what records the difference.
    EXPECT_TRUE(helper().requireFirmware(device.get(), [](const Zan::Device *) { return false; },
                                         QStringLiteral("Needs 9.0"), false));
    EXPECT_EQ(outcome, FirmwareUpdateDialog::Outcome::Succeeded);
    EXPECT_TRUE(log.has(QtCriticalMsg, {"FW not good despite update on"}));
}
