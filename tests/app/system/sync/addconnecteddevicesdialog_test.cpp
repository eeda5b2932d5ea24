/*
 * Runs the dialog that adds connected devices to a project against mock modules. A test puts
 * objects into the devices model, connects modules, waits until the connected-devices model rates
 * the known one as Installed, and then calls start(). That order matters because start() makes the
 * preselection from the status at that moment. Results are read from the table's selection, the OK
 * button and, after accept(), the devices model.
 */
#include "app/system/sync/addconnecteddevicesdialog.h"

#include "support/deviceids.h"
#include "syncfixture.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTableView>

namespace {

class AddConnectedDevicesDialogTest : public SyncTest
{
protected:
    // Waits until the connected model has a row for the device, so that row numbers in the tests
    // follow the order of these calls. A time-out fails the test but still returns the device.
    Qel::JovMockDevice *module(Zan::DeviceUniqueId uid, const QString &name)
    {
        Qel::JovMockDevice *made = addDevice(MappingDevices::makeJovModule(uid, name));
        EXPECT_TRUE(waitFor([&] { return connected->rowForDevice(made) >= 0; }));
        return made;
    }
    // A selection model promises no row order, so the rows are sorted to compare with a plain list
    // such as {0, 2}.
    static QVector<int> selectedRows(const AddConnectedDevicesDialog &dialog)
    {
        QVector<int> rows;
        for (const QModelIndex &index :
             dialog.findChild<QTableView *>(QStringLiteral("devicesTable"))->selectionModel()->selectedRows(0))
            rows << index.row();
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    static QPushButton *okButton(const AddConnectedDevicesDialog &dialog)
    {
        return dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
    }
    QStringList objectNames() const
    {
        QStringList names;
        for (int row = 0; row < devices->rowCount(); ++row)
            names << devices->deviceObject(row)->name();
        names.sort();
        return names;
    }
};

} // namespace

TEST_F(AddConnectedDevicesDialogTest, PreselectsWhatCanBeAddedAndAddsTheSelection)
{
    const int before = devices->rowCount();
    // This object carries the unique id of the second module below, which is what makes row 1 read
    // Installed.
    const int taken = devices->addDspAmplifier(MappingDevices::JovType, Zan::DeviceUniqueId(0xFFFF0302), 2, Zan::VendorId(0x31),
                                               QStringLiteral("Taken"), Zan::PresetInfoList::ActiveIndex);
    ASSERT_GT(taken, 0);
    module(0xFFFF0301_uid, QStringLiteral("One"));
    module(0xFFFF0302_uid, QStringLiteral("Installed"));
    module(0xFFFF0303_uid, QStringLiteral("Three"));
    ASSERT_TRUE(waitFor([&] {
        return connected->identificationStatus(connected->deviceForRow(1)) == Qel::SystemConnectedDevicesModel::Installed;
    }));

    AddConnectedDevicesDialog dialog(connected.get());
    EXPECT_FALSE(okButton(dialog)->isEnabled());
    EXPECT_EQ(okButton(dialog)->text(), "Add Selected Devices");
    dialog.start();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(selectedRows(dialog), (QVector<int>{0, 2})) << "not the installed one";
    EXPECT_TRUE(okButton(dialog)->isEnabled());

    auto *table = dialog.findChild<QTableView *>(QStringLiteral("devicesTable"));
    table->clearSelection();
    EXPECT_FALSE(okButton(dialog)->isEnabled());
    table->selectRow(2);
    EXPECT_TRUE(okButton(dialog)->isEnabled());

    // A device that connects meanwhile shows but waits for the next start.
    module(0xFFFF0304_uid, QStringLiteral("Late"));
    EXPECT_EQ(selectedRows(dialog), QVector<int>{2});
    // A new start drops the manual choice of row 2 and selects afresh: rows 0, 2 and 3, with the
    // installed row 1 left out.
    dialog.start();
    EXPECT_EQ(selectedRows(dialog), (QVector<int>{0, 2, 3}));

    dialog.accept();
    EXPECT_FALSE(dialog.isVisible());
    // The count was taken before "Taken" was added, so the four are "Taken", "One", "Three" and
    // "Late"; "Installed" brings no second object.
    EXPECT_EQ(devices->rowCount(), before + 4);
    EXPECT_TRUE(objectNames().contains("One"));
    EXPECT_TRUE(objectNames().contains("Three"));
    EXPECT_TRUE(objectNames().contains("Late"));
}

TEST_F(AddConnectedDevicesDialogTest, NothingToAddLeavesTheButtonDisabled)
{
    devices->addDspAmplifier(MappingDevices::JovType, Zan::DeviceUniqueId(0xFFFF0301), 2, Zan::VendorId(0x31), QStringLiteral("Taken"),
                             Zan::PresetInfoList::ActiveIndex);
    module(0xFFFF0301_uid, QStringLiteral("Installed"));
    AddConnectedDevicesDialog dialog(connected.get());
    // The dialog may exist before the status arrives, but start() must come after it, or row 0
    // might still count as addable.
    ASSERT_TRUE(waitFor([&] {
        return connected->identificationStatus(connected->deviceForRow(0)) == Qel::SystemConnectedDevicesModel::Installed;
    }));
    dialog.start();
    EXPECT_TRUE(selectedRows(dialog).isEmpty());
    EXPECT_FALSE(okButton(dialog)->isEnabled());
}
