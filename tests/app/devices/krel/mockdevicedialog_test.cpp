/*
 * Presses the buttons and edits the name field of the virtual-device dialog, then checks both its
 * list model and the fixture's device manager. Building adds a device to both, toggling acts on
 * the selected row, and destroying the dialog takes its devices out of the manager again. The
 * fixture therefore controls the dialog's lifetime explicitly.
 */
#include "app/devices/krel/mockdevicedialog.h"

#include "qel/firmware/firmwarerepositoryuniversal.h"
#include "qel/sync/devicemanager.h"
#include "qel/virtualdevices/mockdevicelistmodel.h"
#include "support/app/apptest.h"
#include "support/deviceids.h"
#include "support/waitfor.h"
#include "zan/devices/mockdevice.h"

#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>

using KrelCon::MockDeviceDialog;

namespace {

class MockDeviceDialogTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // Created before the dialog, which receives it as a raw pointer and so must not outlive
        // it.
        firmware = std::make_unique<Qel::FirmwareRepositoryUniversal>(folder().path(), folder().path());
        dialog = std::make_unique<MockDeviceDialog>(repository(), &deviceManager(), firmware.get());
    }
    void TearDown() override
    {
        // The dialog removes its devices from the device manager as it goes, so it is destroyed
        // before the base class tears down.
        dialog.reset();
        AppTest::TearDown();
    }

    QPushButton *build() const { return dialog->findChild<QPushButton *>(QStringLiteral("buildButton")); }
    QLineEdit *name() const { return dialog->findChild<QLineEdit *>(QStringLiteral("nameEdit")); }
    void select(int row)
    {
        auto *view = dialog->findChild<QListView *>(QStringLiteral("deviceListView"));
        // ClearAndSelect leaves just this row selected, whatever was selected before.
        view->selectionModel()->select(dialog->model()->index(row, 0), QItemSelectionModel::ClearAndSelect);
    }
    void toggle() { dialog->findChild<QPushButton *>(QStringLiteral("toggleOnlineButton"))->click(); }

    std::unique_ptr<Qel::FirmwareRepositoryUniversal> firmware;
    std::unique_ptr<MockDeviceDialog> dialog;
};

TEST_F(MockDeviceDialogTest, BuildsNamedAmplifiersForTheDeviceManager)
{
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Virtual Device Manager"));
    EXPECT_EQ(name()->text(), QStringLiteral("My Krel"));
    ASSERT_TRUE(build()->isEnabled());
    build()->click();
    build()->click();
    // Two clicks under one unchanged name give two rows: names need not be unique.
    ASSERT_EQ(dialog->model()->rowCount(), 2);
    for (int row = 0; row < 2; ++row) {
        Zan::MockDevice *device = dialog->model()->deviceForRow(row);
        ASSERT_NE(device, nullptr);
        EXPECT_EQ(device->deviceData().name(), QStringLiteral("My Krel"));
        EXPECT_EQ(device->typeId(), 176_dti);
        EXPECT_TRUE(deviceManager().devices().contains(device)) << row;
    }
    EXPECT_NE(dialog->model()->deviceForRow(0), dialog->model()->deviceForRow(1));
}

TEST_F(MockDeviceDialogTest, ARefusedNameDisablesBuildingAndKeepsTheLastAcceptedOne)
{
    name()->setText(QStringLiteral("Stage Left"));
    name()->setText(QString(60, QLatin1Char('x')).prepend(QChar(0x20AC))); // not Latin-1, too long
    EXPECT_FALSE(build()->isEnabled());
    // Called directly, past the disabled button, to show that the method itself refuses the name.
    dialog->buildMockDevice();
    EXPECT_EQ(dialog->model()->rowCount(), 0) << "nothing is built under a refused name";
    name()->setText(QStringLiteral("Stage Left"));
    ASSERT_TRUE(build()->isEnabled());
    build()->click();
    ASSERT_EQ(dialog->model()->rowCount(), 1);
    EXPECT_EQ(dialog->model()->deviceForRow(0)->deviceData().name(), QStringLiteral("Stage Left"));
}

TEST_F(MockDeviceDialogTest, ToggleTakesTheSelectedDeviceOfflineAndBackToTheDeviceManager)
{
    build()->click();
    Zan::MockDevice *device = dialog->model()->deviceForRow(0);
    toggle(); // nothing selected: only the warning
    EXPECT_TRUE(device->isOnline());
    select(0);
    toggle();
    EXPECT_FALSE(device->isOnline());
    // No new select() is needed: the row stays selected while its device is offline.
    toggle();
    EXPECT_TRUE(device->isOnline());
    EXPECT_TRUE(deviceManager().devices().contains(device));
}

TEST_F(MockDeviceDialogTest, DestroyingTheDialogDropsItsDevicesFromTheDeviceManager)
{
    build()->click();
    build()->click();
    // Only the difference counts, so devices from elsewhere would not disturb the check.
    const int before = deviceManager().devices().size();
    ASSERT_GE(before, 2);
    dialog.reset();
    // Polled with a time limit, because the manager need not have dropped the devices by the time
    // reset() returns.
    EXPECT_TRUE(waitFor([&] { return deviceManager().devices().size() == before - 2; }, 5000));
}

} // namespace
