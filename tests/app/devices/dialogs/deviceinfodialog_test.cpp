// The device information dialog: what it shows, the IP arithmetic, and the chain of records the device
// receives, read back from the device.

#include "app/devices/dialogs/deviceinfodialog.h"
#include "app/devices/dialogs/ipsettings.h"
#include "qel/devices/extensionrecords.h"
#include "qel/sync/devicemanager.h"
#include "qel/virtualdevices/jovmockdevice.h"
#include "support/app/apptest.h"
#include "support/deviceids.h"
#include "support/refusingdevice.h"
#include "support/testdevice.h"
#include "support/waitfor.h"
#include "zan/devices/directlyconnecteddevice.h"
#include "zangui/input/validators.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

using namespace std::chrono_literals;

namespace {

TEST(IpSettingsTest, MasksPrefixesAndGateways)
{
    const struct {
        int prefix;
        const char *mask;
    } masks[] = {{24, "255.255.255.0"}, {8, "255.0.0.0"}, {30, "255.255.255.252"}, {31, ""}, {32, ""}, {0, ""}, {7, ""}};
    for (const auto &c : masks)
        EXPECT_EQ(IpSettings::netmaskForPrefix(c.prefix).toStdString(), c.mask) << c.prefix;
    const struct {
        const char *mask;
        int prefix;
    } prefixes[] = {{"255.255.255.0", 24}, {"255.0.255.0", -1}, {"0.0.0.0", 0}, {"255.255.255.255", 32}, {"junk", -1}};
    for (const auto &c : prefixes)
        EXPECT_EQ(IpSettings::prefixOfNetmask(QLatin1String(c.mask)), c.prefix) << c.mask;
    const QHostAddress ip(QStringLiteral("192.168.1.20"));
    EXPECT_FALSE(IpSettings::isGatewayInSubnet(ip, QHostAddress(QStringLiteral("10.0.0.1")), 24));
    EXPECT_TRUE(IpSettings::isGatewayInSubnet(ip, QHostAddress(QStringLiteral("192.168.1.1")), 24));
    EXPECT_FALSE(IpSettings::isGatewayInSubnet(ip, QHostAddress(QStringLiteral("192.168.1.1")), -1));
    EXPECT_FALSE(IpSettings::isGatewayInSubnet(ip, QHostAddress(QStringLiteral("192.168.1.1")), 31));
    EXPECT_EQ(IpSettings::firstHostOfSubnet(ip, 24), QHostAddress(QStringLiteral("192.168.1.1")));
    EXPECT_EQ(IpSettings::firstHostOfSubnet(QHostAddress(QStringLiteral("10.20.30.40")), 8),
              QHostAddress(QStringLiteral("10.0.0.1")));
}

class DeviceInfoDialogTest : public AppTest
{
protected:
    template <class W>
    static W *child(QDialog &dialog, const char *name)
    {
        return dialog.findChild<W *>(QLatin1String(name));
    }
    static QPushButton *upload(QDialog &dialog)
    {
        return dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
    }
    // Clicks "Upload Changes" and waits until the dialog has ended.
    static bool uploadAndWait(QDialog &dialog)
    {
        upload(dialog)->click();
        return waitFor([&] { return !dialog.isVisible(); }, 10000);
    }

    // A virtual device behind a loopback peer, as the device manager knows it.
    Zan::Device *networkDevice(Qel::JovMockDevice **virtualDevice)
    {
        useLoopbackPeers();
        *virtualDevice = addJovDevice(154, QStringLiteral("Stage Left"));
        EXPECT_TRUE(waitUntilFound(*virtualDevice));
        return deviceManager().deviceForUniqueId((*virtualDevice)->uniqueId());
    }

    // The device record of a virtual device rewritten with the given IP settings.
    static void storeIp(Qel::VirtualDevice *device, const char *ip, const char *gateway, quint8 prefix)
    {
        Zan::DeviceData data = device->deviceData();
        data.setIp(QHostAddress(QLatin1String(ip)));
        data.setGateway(QHostAddress(QLatin1String(gateway)));
        data.setSubnetPrefixLength(prefix);
        device->setDeviceData(QByteArray(2, '\0') + data.data().toBytes());
    }
};

TEST_F(DeviceInfoDialogTest, VirtualDeviceShowsNoNetworkSettingsAndOpensWithoutUpload)
{
    Qel::JovMockDevice *device = addJovDevice(154, QStringLiteral("Stage Left"));
    DeviceInfoDialog dialog(device, repository());
    dialog.show();
    EXPECT_FALSE(child<QGroupBox>(dialog, "networkGroup")->isVisible());
    EXPECT_FALSE(upload(dialog)->isVisible());
    EXPECT_EQ(upload(dialog)->text(), QStringLiteral("Upload Changes"));
    EXPECT_EQ(child<QLineEdit>(dialog, "deviceNameLineEdit")->text(), QStringLiteral("Stage Left"));
    EXPECT_TRUE(child<QLineEdit>(dialog, "vendorLineEdit")->text().startsWith(QStringLiteral("Vendor ")));
    child<QLineEdit>(dialog, "deviceNameLineEdit")->setText(QStringLiteral("Stage Right"));
    EXPECT_TRUE(upload(dialog)->isVisible());
    ASSERT_TRUE(uploadAndWait(dialog));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(device->name(), QStringLiteral("Stage Right"));
}

TEST_F(DeviceInfoDialogTest, StoredPrefixGivesTheShownNetmask)
{
    Qel::JovMockDevice *device = addJovDevice(154, QStringLiteral("Stage Left"));
    const struct {
        quint8 prefix;
        const char *mask;
    } cases[] = {{0, "255.255.255.0"}, {16, "255.255.0.0"}, {31, "..."}, {32, "..."}};
    for (const auto &c : cases) {
        storeIp(device, "192.168.1.20", "192.168.1.1", c.prefix);
        DeviceInfoDialog dialog(device, repository());
        EXPECT_EQ(child<QLineEdit>(dialog, "netmaskEdit")->text().toStdString(), c.mask) << int(c.prefix);
    }
}

TEST_F(DeviceInfoDialogTest, GatewayOutsideTheSubnetIsCorrectedBeforeAnythingIsSent)
{
    Qel::JovMockDevice *virtualDevice = nullptr;
    Zan::Device *device = networkDevice(&virtualDevice);
    ASSERT_NE(device, nullptr);
    storeIp(virtualDevice, "192.168.1.20", "192.168.1.1", 24);
    device->presetListSyncer(); // the manager's record follows the device's next report
    DeviceInfoDialog dialog(device, repository());
    dialog.show();
    ASSERT_TRUE(child<QGroupBox>(dialog, "networkGroup")->isVisible());
    child<QCheckBox>(dialog, "ipBox")->setChecked(false);
    child<QLineEdit>(dialog, "ipEdit")->setText(QStringLiteral("192.168.1.20"));
    child<QLineEdit>(dialog, "netmaskEdit")->setText(QStringLiteral("255.255.255.0"));
    child<QLineEdit>(dialog, "gatewayEdit")->setText(QStringLiteral("10.0.0.1"));
    child<QLineEdit>(dialog, "deviceNameLineEdit")->setText(QStringLiteral("Stage Moved"));
    upload(dialog)->click();
    QLabel *alert = child<QLabel>(dialog, "validationErrorLabel");
    EXPECT_TRUE(alert->isVisible());
    EXPECT_TRUE(alert->text().startsWith(QStringLiteral("The chosen gateway 10.0.0.1 was outside of the subnet.")))
        << alert->text().toStdString();
    EXPECT_EQ(ZanGui::normalizedIpAddress(child<QLineEdit>(dialog, "gatewayEdit")->text()),
              QStringLiteral("192.168.1.1"));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(virtualDevice->name(), QStringLiteral("Stage Left")) << "nothing sent";

    child<QLineEdit>(dialog, "ipEdit")->setText(QStringLiteral("192.168.1.30"));
    ASSERT_TRUE(uploadAndWait(dialog));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(virtualDevice->deviceData().ip(), QHostAddress(QStringLiteral("192.168.1.30")));
    EXPECT_EQ(virtualDevice->deviceData().gateway(), QHostAddress(QStringLiteral("192.168.1.1")));
    EXPECT_EQ(virtualDevice->deviceData().subnetPrefixLength(), 24);
    EXPECT_EQ(virtualDevice->name(), QStringLiteral("Stage Moved"));
}

// Without a subnet there is no gateway to suggest: an invalid netmask or address gets its own alert, and a
// mask the dialog could not show again (prefix 31) is refused as well.
TEST_F(DeviceInfoDialogTest, InvalidNetmaskIsRefusedWithoutASuggestion)
{
    Qel::JovMockDevice *virtualDevice = nullptr;
    Zan::Device *device = networkDevice(&virtualDevice);
    ASSERT_NE(device, nullptr);
    for (const char *mask : {"255.0.255.0", "255.255.255.254"}) {
        DeviceInfoDialog dialog(device, repository());
        dialog.show();
        child<QCheckBox>(dialog, "ipBox")->setChecked(false);
        child<QLineEdit>(dialog, "ipEdit")->setText(QStringLiteral("192.168.1.20"));
        child<QLineEdit>(dialog, "netmaskEdit")->setText(QLatin1String(mask));
        child<QLineEdit>(dialog, "gatewayEdit")->setText(QStringLiteral("10.0.0.1"));
        upload(dialog)->click();
        QLabel *alert = child<QLabel>(dialog, "validationErrorLabel");
        EXPECT_TRUE(alert->isVisible()) << mask;
        EXPECT_FALSE(alert->text().contains(QStringLiteral("outside of the subnet"))) << mask;
        EXPECT_EQ(ZanGui::normalizedIpAddress(child<QLineEdit>(dialog, "gatewayEdit")->text()),
                  QStringLiteral("10.0.0.1"))
            << mask;
        EXPECT_TRUE(dialog.isVisible()) << mask;
    }
}

TEST_F(DeviceInfoDialogTest, FlagAndNameGoAsVendorRecordThenDeviceData)
{
    Qel::JovMockDevice *device = addJovDevice(154, QStringLiteral("Stage Left"));
    const quint32 before = device->deviceData().hardwareFeatures();
    DeviceInfoDialog dialog(device, repository());
    dialog.show();
    QCheckBox *flag = nullptr;
    for (int i = 0; i < 9 && !flag; ++i) {
        auto *box = dialog.findChild<QCheckBox *>(QStringLiteral("flag%1Box").arg(i));
        if (box->isVisible() && box->isEnabled())
            flag = box;
    }
    ASSERT_NE(flag, nullptr) << "an editable flag";
    flag->toggle();
    ASSERT_TRUE(uploadAndWait(dialog));
    EXPECT_NE(device->deviceData().hardwareFeatures(), before) << "the tag-2 record arrived";
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(DeviceInfoDialogTest, FirstRefusalEndsTheChainInOneBox)
{
    auto made = refusingJovDevice();
    made->refusals.append({Zan::BasicHeader::MsgDeviceData, 0, Zan::DeviceError::Busy, true});
    RefusingJovDevice *device = addDevice(std::move(made));
    device->setAnswerDelay(1ms);
    const QString name = device->name();
    DeviceInfoDialog dialog(device, repository());
    dialog.show();
    child<QSpinBox>(dialog, "deviceIdBox")->setValue(141);
    child<QLineEdit>(dialog, "deviceNameLineEdit")->setText(QStringLiteral("Renamed"));
    prompter.answer(QStringLiteral("OK"));
    ASSERT_TRUE(uploadAndWait(dialog));
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown.first().title.toStdString(), "Failed Setting Device Info");
    EXPECT_EQ(prompter.shown.first().text.toStdString(),
              QStringLiteral("Request to set Device Info was rejected by \"%1\".").arg(name).toStdString());
    EXPECT_EQ(device->writeCounts.value(Zan::BasicHeader::MsgDeviceData), 1) << "nothing after the refusal";
    EXPECT_EQ(device->name(), name);
}

TEST_F(DeviceInfoDialogTest, TimeOutEndsInOneBox)
{
    Qel::JovMockDevice *device = addJovDevice(154, QStringLiteral("Stage Left"));
    DeviceInfoDialog dialog(device, repository());
    dialog.show();
    child<QLineEdit>(dialog, "deviceNameLineEdit")->setText(QStringLiteral("Renamed"));
    device->setOnline(false);
    prompter.answer(QStringLiteral("OK"));
    ASSERT_TRUE(uploadAndWait(dialog));
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown.first().text.toStdString(), "Request to set Device Info on \"Stage Left\" timed out.");
}

} // namespace

namespace {

// The vendor serial goes as component 0's model-identity record with only the serial changed.
TEST_F(DeviceInfoDialogTest, VendorSerialGoesInComponentZerosRecord)
{
    TestDevice device;
    Zan::tDeviceData record;
    record.typeId = 154_dti;
    qstrncpy(record.name.data(), "Rack", record.name.size());
    device.data = Zan::DeviceData(record);
    const QByteArray stored = Qel::buildModelIdentBlock(QStringLiteral("Line 12"), 171, quint16(150), QString());
    device.extension = Zan::DeviceDataExtension(QVector<QByteArray>{stored});
    {
        DeviceInfoDialog dialog(&device, repository());
        auto *serial = dialog.findChild<QSpinBox *>(QStringLiteral("serialNoVendorNumBox"));
        ASSERT_EQ(serial->value(), 150) << "a number above 99 is shown as it is";
        serial->setValue(4711);
        // The device double starts no request: the chain ends in the system-error box.
        prompter.answer(QStringLiteral("OK"));
        dialog.show();
        upload(dialog)->click();
        ASSERT_EQ(device.submissions.size(), 1u);
        const auto &sent = device.submissions.front();
        EXPECT_EQ(sent.component, 0);
        QByteArray expected = stored;
        expected[30] = char(4711 & 0xFF);
        expected[31] = char(4711 >> 8);
        EXPECT_EQ(sent.extension.toHex().toStdString(), expected.toHex().toStdString());
    }
    // The presence bit gone by the time of the write: the system-error message, nothing sent.
    {
        DeviceInfoDialog dialog(&device, repository());
        dialog.findChild<QSpinBox *>(QStringLiteral("serialNoVendorNumBox"))->setValue(4712);
        device.extension = Zan::DeviceDataExtension(
            QVector<QByteArray>{Qel::buildModelIdentBlock(QStringLiteral("Line 12"), 171, std::nullopt, QString())});
        prompter.answer(QStringLiteral("OK"));
        dialog.show();
        upload(dialog)->click();
        EXPECT_EQ(device.submissions.size(), 1u);
        ASSERT_EQ(prompter.shown.size(), 2);
        EXPECT_EQ(prompter.shown.last().text.toStdString(), "Setting Device Info on \"Rack\" failed due to a system error.");
    }
}

} // namespace
