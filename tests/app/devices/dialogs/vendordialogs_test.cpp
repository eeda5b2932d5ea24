// The vendor data and vendor id dialogs: the vendor-data record as the device takes it.

#include "app/devices/dialogs/vendordatadialog.h"
#include "app/devices/dialogs/vendoriddialog.h"
#include "qel/virtualdevices/jovmockdevice.h"
#include "support/app/apptest.h"
#include "support/refusingdevice.h"
#include "support/waitfor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

using namespace std::chrono_literals;

namespace {

// Bit 20, while the dialog's boxes cover bits 0 to 17. It survives an edit only if the dialog
// starts from the device's own value instead of building one from its boxes.
constexpr quint32 HighFeatureBit = 1u << 20;

class VendorDialogsTest : public AppTest
{
protected:
    static QPushButton *ok(QDialog &dialog) { return dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok); }
    // Returns whether the dialog closed. It is shown first because one never shown would count as
    // closed, and a click on a disabled OK does nothing, so the wait then fails.
    static bool clickOk(QDialog &dialog)
    {
        dialog.show();
        ok(dialog)->click();
        return waitFor([&] { return !dialog.isVisible(); }, 10000);
    }
    // A Jov module whose record has a feature bit above the dialog's 18, serial 300 and vendor 4.
    Qel::JovMockDevice *device()
    {
        Qel::JovMockDevice *made = addJovDevice(154, QStringLiteral("Stage Left"));
        // A copy is edited and then handed back whole, so the fields not touched here keep the
        // values the mock was made with.
        Zan::DeviceData data = made->deviceData();
        data.data().hardwareFeatures |= HighFeatureBit;
        data.data().serial = 300;
        data.data().vendorId = Zan::VendorId(4);
        // The record is passed with two zero bytes in front of it.
        made->setDeviceData(QByteArray(2, '\0') + data.data().toBytes());
        return made;
    }
};

TEST_F(VendorDialogsTest, VendorIdChangesOnlyTheVendor)
{
    Qel::JovMockDevice *jov = device();
    const Zan::DeviceData before = jov->deviceData();
    VendorIdDialog dialog(jov);
    auto *selector = dialog.findChild<QComboBox *>(QStringLiteral("vendorSelector"));
    // The entries are found by their data, the vendor number, and not by their position in the
    // list, hence findData() below.
    EXPECT_EQ(selector->count(), 255);
    EXPECT_EQ(selector->currentText(), QStringLiteral("Vendor 4"));
    // OK depends on the choice differing from the device's vendor: off at 4, on at 9, off again
    // when 4 is chosen once more.
    EXPECT_FALSE(ok(dialog)->isEnabled());
    selector->setCurrentIndex(selector->findData(9));
    EXPECT_TRUE(ok(dialog)->isEnabled());
    selector->setCurrentIndex(selector->findData(4));
    EXPECT_FALSE(ok(dialog)->isEnabled()) << "the current vendor again";
    selector->setCurrentIndex(selector->findData(9));
    ASSERT_TRUE(clickOk(dialog));
    const Zan::DeviceData after = jov->deviceData();
    EXPECT_EQ(after.vendorId(), Zan::VendorId(9));
    // Type, serial number and features are compared as well, because a new vendor must not disturb
    // the rest of the record.
    EXPECT_EQ(after.typeId(), before.typeId());
    EXPECT_EQ(after.serial(), 300);
    EXPECT_EQ(after.hardwareFeatures(), before.hardwareFeatures());
}

TEST_F(VendorDialogsTest, VendorDataKeepsTheHighFeatureBits)
{
    Qel::JovMockDevice *jov = device();
    VendorDataDialog dialog(jov, repository());
    EXPECT_TRUE(dialog.findChild<QLabel *>(QStringLiteral("connLabel"))->text().startsWith(
        QStringLiteral("Enter Vendor Data for \"Stage Left\"")));
    EXPECT_EQ(dialog.findChild<QLineEdit *>(QStringLiteral("vidDisplay"))->text(), QStringLiteral("Vendor 4"));
    dialog.findChild<QSpinBox *>(QStringLiteral("serialNumberSpinBox"))->setValue(301);
    // Box 17 is the last of the 18. Setting it together with the check on bit 20 shows that the
    // edited bits and the kept ones are combined.
    dialog.findChild<QCheckBox *>(QStringLiteral("flagBox17"))->setChecked(true);
    ASSERT_TRUE(clickOk(dialog));
    const Zan::DeviceData after = jov->deviceData();
    EXPECT_EQ(after.serial(), 301);
    EXPECT_TRUE(after.hardwareFeatures() & HighFeatureBit);
    EXPECT_TRUE(after.hardwareFeatures() & (1u << 17));
    EXPECT_TRUE(prompter.shown.isEmpty());
}

// A device without an address to show (a virtual or demo one) is named without an empty "()".
TEST_F(VendorDialogsTest, VendorDataNamesADeviceWithoutAddressAlone)
{
    Qel::JovMockDevice *jov = device();
    ASSERT_TRUE(jov->contactData().toString().isEmpty());
    VendorDataDialog dialog(jov, repository());
    // The whole text is compared, so an empty pair of brackets before the colon would fail.
    EXPECT_EQ(dialog.findChild<QLabel *>(QStringLiteral("connLabel"))->text().toStdString(),
              "Enter Vendor Data for \"Stage Left\":");
}

TEST_F(VendorDialogsTest, TypeChangeRelabelsEveryFlag)
{
    Qel::JovMockDevice *jov = device();
    VendorDataDialog dialog(jov, repository());
    // No device type is known under 60000, so the type's name and all 18 flag labels fall back to
    // their general texts; no label may keep the name it had for type 154.
    dialog.findChild<QSpinBox *>(QStringLiteral("deviceIdBox"))->setValue(60000);
    EXPECT_EQ(dialog.findChild<QLineEdit *>(QStringLiteral("deviceIdDisplay"))->text(), QStringLiteral("-- unknown --"));
    for (int i = 0; i < 18; ++i)
        EXPECT_EQ(dialog.findChild<QLabel *>(QStringLiteral("flagLabel%1").arg(i))->text(), QStringLiteral("Flag %1").arg(i));
}

TEST_F(VendorDialogsTest, RefusalAndTimeOutEndInOneBoxEach)
{
    auto made = refusingJovDevice();
    made->refusals.append({Zan::BasicHeader::MsgDeviceData, 0, Zan::DeviceError::Busy, true});
    RefusingJovDevice *jov = addDevice(std::move(made));
    jov->setAnswerDelay(1ms);
    prompter.answer(QStringLiteral("OK"));
    {
        VendorDataDialog dialog(jov, repository());
        // Nothing was changed, yet OK works: unlike the vendor id dialog, this one sends an
        // unchanged record.
        ASSERT_TRUE(clickOk(dialog));
    }
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown.first().title.toStdString(), "Error Sending Vendor Data");
    EXPECT_TRUE(prompter.shown.first().text.startsWith(QStringLiteral("Sending vendor data on \"")));
    prompter.answer(QStringLiteral("OK"));
    {
        VendorIdDialog dialog(jov);
        auto *selector = dialog.findChild<QComboBox *>(QStringLiteral("vendorSelector"));
        // The next entry, going round from the last to the first (254 to 0 with 255 entries), so
        // the choice always differs from the device's vendor.
        selector->setCurrentIndex((selector->currentIndex() + 1) % selector->count());
        jov->setOnline(false);
        jov->setOnline(true);
        jov->setOnline(false);
        dialog.show();
        // Offline: OK is refused; the request is sent only to see it time out.
        EXPECT_FALSE(ok(dialog)->isEnabled());
        // A click on the disabled button would do nothing, so accept() is called directly to get
        // the request sent.
        dialog.accept();
        ASSERT_TRUE(waitFor([&] { return !dialog.isVisible(); }, 10000));
    }
    // The list was not cleared after the first dialog, so two boxes in all means one from each.
    ASSERT_EQ(prompter.shown.size(), 2);
    EXPECT_EQ(prompter.shown.last().title.toStdString(), "Error Setting Vendor ID");
}

} // namespace
