/*
 * Checks the texts, the page and the alert marks that SystemInfoDialog shows for an amplifier,
 * first from what is known at construction and then from monitoring packets. The fixture's helpers
 * find the labels by object name, so the tests depend on those names and not on accessors of the
 * dialog. The dialog tests take a manager from connectedAmplifier() and stop if it is null.
 * Packets go straight into displayMonitoringData(), which changes the display only after show().
 */
#include "app/devices/krel/systeminfodialog.h"

#include "krelapptest.h"
#include "support/monitoringpacket.h"
#include "zan/protocol/monitoringdata.h"
#include "zangui/meters/ledindicator.h"
#include "zangui/style/globalstyleparams.h"

#include <QLabel>
#include <QStackedWidget>

using KrelCon::SystemInfoDialog;

namespace {

class SystemInfoDialogTest : public KrelAppTest
{
protected:
    static QString text(const SystemInfoDialog &dialog, const char *name)
    {
        const auto *label = dialog.findChild<QLabel *>(QLatin1String(name));
        // A label that is not found gives a text with its name, so a renamed widget shows up in
        // the failed comparison.
        return label ? label->text() : QStringLiteral("<missing %1>").arg(QLatin1String(name));
    }
    static bool alert(const SystemInfoDialog &dialog, const char *name)
    {
        // A property that was never set reads as an invalid QVariant, whose toBool() is false:
        // such a label counts as not alerted.
        return dialog.findChild<QLabel *>(QLatin1String(name))->property("isAlert").toBool();
    }
    static QString page(const SystemInfoDialog &dialog)
    {
        return dialog.findChild<QStackedWidget *>()->currentWidget()->objectName();
    }
};

} // namespace

TEST(SystemInfoUptime, HoursAndPaddedMinutes)
{
    // Leftover seconds are cut off, so 3599 s is 59 minutes, and hours are not folded into days.
    // 3660 s is one hour and one minute, the minute padded with a space to two characters. The
    // largest quint32 gives 1193046 hours and 1695 seconds, of which 28 whole minutes are shown.
    const struct
    {
        quint32 seconds;
        const char *text;
    } cases[] = {
        {0, "0 h  0 m"}, {3599, "0 h 59 m"}, {3660, "1 h  1 m"}, {90000, "25 h  0 m"}, {4294967295u, "1193046 h 28 m"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(KrelCon::uptimeText(c.seconds), QLatin1String(c.text)) << c.seconds;
}

TEST_F(SystemInfoDialogTest, DeviceRowsAndLinkFilledAtConstruction)
{
    Qel::SyncManagerAmp2 *manager = connectedAmplifier();
    ASSERT_NE(manager, nullptr);
    SystemInfoDialog dialog(manager);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Krel One / System Info"));
    EXPECT_EQ(page(dialog), QStringLiteral("placeholderPage"));
    EXPECT_EQ(text(dialog, "linkLabel"), QStringLiteral("Connected"));
    EXPECT_EQ(dialog.findChild<ZanGui::LedIndicator *>()->color(),
              ZanGui::GlobalStyleParams::instance()->linkIndicatorInSync());
    EXPECT_FALSE(text(dialog, "ipLabel").isEmpty());
    EXPECT_FALSE(text(dialog, "fwVersionLabel").isEmpty());
    // The amplifier carries no MAC record; its long serial is blank.
    EXPECT_EQ(text(dialog, "macAddrLabel"), QStringLiteral("-"));
    EXPECT_EQ(text(dialog, "serialLabel"), QString());
    // Only the ending is compared, so the test holds for whatever uptime the amplifier reports.
    EXPECT_TRUE(text(dialog, "uptimeLabel").endsWith(QStringLiteral(" m")));
    EXPECT_TRUE(text(dialog, "uptimeTotalLabel").endsWith(QStringLiteral(" m")));
}

TEST_F(SystemInfoDialogTest, LongSerialShowsItsText)
{
    // Set before the amplifier connects, because the dialog fills this row in its constructor.
    serialText = "KR-0042";
    Qel::SyncManagerAmp2 *manager = connectedAmplifier();
    ASSERT_NE(manager, nullptr);
    SystemInfoDialog dialog(manager);
    EXPECT_EQ(text(dialog, "serialLabel"), QStringLiteral("KR-0042"));
}

TEST_F(SystemInfoDialogTest, PacketsFillTheOutputsFansAndInputsOnlyWhileShown)
{
    Qel::SyncManagerAmp2 *manager = connectedAmplifier();
    ASSERT_NE(manager, nullptr);
    SystemInfoDialog dialog(manager);
    using Bit = Zan::tSystemStatusExtensionHeader::StatusBit;
    // The bit names count from 0 and the labels from 1: WarningTemp1 marks outTempLabel2,
    // WarningVoltage3 marks outVLabel4 and ProtectionTemp2 shows outProtectLabel3.
    const quint32 status = (1u << Bit::Lock0) | (1u << Bit::Connected) | (1u << Bit::ProtectionTemp2)
        | (1u << Bit::WarningTemp1) | (1u << Bit::WarningFan0) | (1u << Bit::WarningVoltage3);
    const Zan::MonitoringData packet(systemStatusMonitoringPacket(status, {40, 55, -3, 0}));
    ASSERT_TRUE(packet.isValid());

    dialog.displayMonitoringData(packet);
    EXPECT_EQ(page(dialog), QStringLiteral("placeholderPage")) << "hidden: nothing changes";
    EXPECT_TRUE(text(dialog, "aes12Label").isEmpty());

    dialog.show();
    // The same packet is sent again, since the hidden dialog kept nothing of the first one.
    dialog.displayMonitoringData(packet);
    EXPECT_EQ(page(dialog), QStringLiteral("mainPage"));
    EXPECT_EQ(text(dialog, "outTempLabel1"), QStringLiteral("40°C"));
    EXPECT_EQ(text(dialog, "outTempLabel2"), QStringLiteral("55°C"));
    EXPECT_EQ(text(dialog, "outTempLabel3"), QStringLiteral("-3°C"));
    EXPECT_EQ(text(dialog, "outVLabel1"), QStringLiteral("0 V"));
    EXPECT_EQ(text(dialog, "leftFanLabel"), QStringLiteral("0"));
    EXPECT_FALSE(alert(dialog, "outTempLabel1"));
    EXPECT_TRUE(alert(dialog, "outTempLabel2"));
    EXPECT_TRUE(alert(dialog, "leftFanLabel"));
    EXPECT_FALSE(alert(dialog, "rightFanLabel"));
    EXPECT_TRUE(alert(dialog, "outVLabel4"));
    EXPECT_FALSE(alert(dialog, "outVLabel3"));
    // isVisible() is true only when all the ancestors are visible too, so this check needs the
    // dialog shown and the main page current.
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(dialog.findChild<QLabel *>(QStringLiteral("outProtectLabel%1").arg(i))->isVisible(), i == 3) << i;
    EXPECT_EQ(text(dialog, "aes12Label"), QStringLiteral("Locked"));
    EXPECT_EQ(text(dialog, "aes34Label"), QStringLiteral("Unlocked"));
    EXPECT_EQ(text(dialog, "danteLabel"), QStringLiteral("Connected"));

    // Without the status block every bit reads clear and the temperatures are missing.
    dialog.displayMonitoringData(Zan::MonitoringData(speakerMonitoringPacket({}, {}, false)));
    EXPECT_EQ(text(dialog, "outTempLabel1"), QStringLiteral("-"));
    EXPECT_EQ(text(dialog, "danteLabel"), QStringLiteral("Not Connected"));
    // The previous packet had set this alert, so a packet without the block must also clear old
    // marks.
    EXPECT_FALSE(alert(dialog, "outTempLabel2"));
}

TEST_F(SystemInfoDialogTest, DanteStateFromBitsTwoAndThree)
{
    Qel::SyncManagerAmp2 *manager = connectedAmplifier();
    ASSERT_NE(manager, nullptr);
    SystemInfoDialog dialog(manager);
    dialog.show();
    // The value 4 is bit 2, connected, and 8 is bit 3, muted. With both set (12) the text is
    // "Muted", while bit 3 alone still reads as not connected.
    const struct
    {
        quint32 status;
        const char *text;
    } cases[] = {{0, "Not Connected"}, {4, "Connected"}, {4 | 8, "Muted"}, {8, "Not Connected"}};
    for (const auto &c : cases) {
        // One dialog serves all the cases, so each text must also replace the one before it.
        dialog.displayMonitoringData(Zan::MonitoringData(systemStatusMonitoringPacket(c.status, {0, 0, 0, 0})));
        EXPECT_EQ(text(dialog, "danteLabel"), QLatin1String(c.text)) << c.status;
    }
}
