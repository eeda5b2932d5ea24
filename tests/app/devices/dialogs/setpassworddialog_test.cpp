// The PIN dialog: its input states, and the lock-flags record the device receives.

#include "app/devices/dialogs/lockflags.h"
#include "app/devices/dialogs/setpassworddialog.h"
#include "qel/virtualdevices/amp2mockdevice.h"
#include "support/app/apptest.h"
#include "support/refusingdevice.h"
#include "support/waitfor.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// Widgets are looked up by object name. edit() gives null for a name the dialog does not have, and
// the tests use the result unchecked, so the names passed must match the dialog's object names.
class SetPasswordDialogTest : public AppTest
{
protected:
    static QLineEdit *edit(QDialog &dialog, const char *name)
    {
        return dialog.findChild<QLineEdit *>(QLatin1String(name));
    }
    static QPushButton *ok(QDialog &dialog)
    {
        return dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
    }
    // Types both PINs, sends, and waits until the dialog has closed itself.
    static void send(Kos::SetPasswordDialog &dialog, const char *pin)
    {
        // The wait below is for the dialog to become invisible; a dialog never shown would meet it
        // at once.
        dialog.show();
        QTest::keyClicks(edit(dialog, "pwEdit1"), QLatin1String(pin));
        QTest::keyClicks(edit(dialog, "pwEdit2"), QLatin1String(pin));
        // A failed ASSERT here leaves only send(), and the calling test goes on with its own
        // checks.
        ASSERT_TRUE(ok(dialog)->isEnabled());
        ok(dialog)->click();
        ASSERT_TRUE(waitFor([&] { return !dialog.isVisible(); }, 10000));
    }
};

TEST_F(SetPasswordDialogTest, StatesFollowTheTwoFields)
{
    Qel::Amp2MockDevice *device = addAmp2Device(QStringLiteral("Krel One"));
    Kos::SetPasswordDialog dialog(device);
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Set PIN for \"Krel One\"...");
    EXPECT_EQ(ok(dialog)->text(), QStringLiteral("Set PIN"));
    // A second PIN shorter than the first ("12" against "1234") counts as unfinished and shows no
    // error; one of full length that differs ("1235") is a mismatch and does.
    const struct {
        const char *first, *second;
        Kos::SetPasswordDialog::PasswordState state;
        bool error;
    } cases[] = {{"", "", Kos::SetPasswordDialog::Empty, false},
                 {"1234", "12", Kos::SetPasswordDialog::Incomplete, false},
                 {"1234", "1235", Kos::SetPasswordDialog::Mismatch, true},
                 {"1234", "1234", Kos::SetPasswordDialog::Valid, false}};
    // A label inside a window that is not shown reports isVisible() as false, so without this the
    // mismatch case could not pass.
    dialog.show();
    for (const auto &c : cases) {
        // Typed keys add to what a field already holds, so both fields are emptied before each
        // case.
        edit(dialog, "pwEdit1")->clear();
        edit(dialog, "pwEdit2")->clear();
        QTest::keyClicks(edit(dialog, "pwEdit1"), QLatin1String(c.first));
        QTest::keyClicks(edit(dialog, "pwEdit2"), QLatin1String(c.second));
        EXPECT_EQ(dialog.passwordState(), c.state) << c.first << "/" << c.second;
        EXPECT_EQ(ok(dialog)->isEnabled(), c.state == Kos::SetPasswordDialog::Valid) << c.second;
        EXPECT_EQ(dialog.findChild<QLabel *>(QStringLiteral("errorLabel"))->isVisible(), c.error) << c.second;
    }
    dialog.findChild<QCheckBox *>(QStringLiteral("showPasswdBox"))->setChecked(true);
    EXPECT_EQ(edit(dialog, "pwEdit1")->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(edit(dialog, "pwEdit2")->echoMode(), QLineEdit::Normal);
}

// The device reads the record back from what it was sent; the salt comes from the settings.
TEST_F(SetPasswordDialogTest, DeviceReceivesTheSaltedDigest)
{
    Qel::Amp2MockDevice *device = addAmp2Device(QStringLiteral("Krel One"));
    {
        Kos::SetPasswordDialog dialog(device);
        // The lock-screen box is left as the dialog sets it, and both flag bits are expected on
        // afterwards.
        send(dialog, "1234");
    }
    // What the device took from the record it received; python: hashlib.sha256(b"1234mervol").hexdigest()[:16]
    EXPECT_EQ(device->pinHash().toHex().toStdString(), "bb8b07660794f280");
    EXPECT_TRUE(device->deviceData().genericFlags() & 0x02) << "PIN protection on";
    EXPECT_TRUE(device->deviceData().genericFlags() & 0x04) << "screen locked";
    // The digest covers the PIN followed directly by the salt, here "9876other1". The device's
    // value is 8 bytes, written as 16 hex digits. Both PIN and salt differ from the first round,
    // so a digest left over from it cannot match.
    QSettings().setValue(LockFlags::PinSaltSettingsKey, QStringLiteral("other1"));
    {
        Kos::SetPasswordDialog dialog(device);
        dialog.findChild<QCheckBox *>(QStringLiteral("lockScreenBox"))->setChecked(false);
        send(dialog, "9876");
    }
    // python: hashlib.sha256(b"9876other1").hexdigest()[:16]
    EXPECT_EQ(device->pinHash().toHex().toStdString(), "50dd65391552ec93");
    EXPECT_TRUE(device->deviceData().genericFlags() & 0x02);
    // Bit 0x04 was set by the first PIN. Leaving the box unchecked does not clear it; it only
    // stops the dialog from asking for the lock.
    EXPECT_TRUE(device->deviceData().genericFlags() & 0x04) << "flags 0x05 leave the screen state as it was";
    EXPECT_TRUE(prompter.shown.isEmpty());
}

TEST_F(SetPasswordDialogTest, RefusalAndTimeOutEndInOneBoxEach)
{
    auto refusing = refusingAmp2Device();
    // The refusal is in place before the device is handed over, so it already applies to the first
    // PIN sent.
    refusing->refusals.append({Zan::BasicHeader::MsgDeviceData, 0, Zan::DeviceError::Busy, true});
    RefusingAmp2Device *device = addDevice(std::move(refusing));
    device->setAnswerDelay(1ms);
    const struct {
        bool offline;
        const char *reason;
    } cases[] = {{false, "rejected"}, {true, "timed out"}};
    for (const auto &c : cases) {
        // Online, the device answers and refuses. Offline, no answer comes and the request runs
        // into its time-out. In both cases send() still expects OK to be enabled and the dialog to
        // close.
        device->setOnline(!c.offline);
        // Given before sending, because the box opens while send() is still waiting for the dialog
        // to close.
        prompter.answer(QStringLiteral("OK"));
        Kos::SetPasswordDialog dialog(device);
        send(dialog, "1234");
        ASSERT_FALSE(prompter.shown.isEmpty());
        // The list keeps the boxes of both cases, so the newest one belongs to this case.
        const auto &box = prompter.shown.last();
        EXPECT_EQ(box.icon, Prompter::Icon::Critical);
        EXPECT_EQ(box.title.toStdString(), "Error Setting PIN");
        EXPECT_TRUE(box.text.startsWith(QStringLiteral("Something went wrong while trying to set a new PIN on")))
            << box.text.toStdString();
    }
    EXPECT_EQ(prompter.shown.size(), 2);
    EXPECT_NE(prompter.shown.at(0).text, prompter.shown.at(1).text) << "each names its reason";
}

} // namespace
