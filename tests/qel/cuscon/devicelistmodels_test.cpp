/*
 * Checks three list models against fake devices: one offers supporting devices for selection, one
 * shows the devices that a set of ids refers to, and one shows the devices of an installed
 * controller. A device injected into the device manager reaches the selection model first, and the
 * model of ids sits on top of that one. The third model reads a DeviceSyncer instead and follows
 * the devices added to it. Each test attaches a QAbstractItemModelTester in fatal mode, so a row
 * signal that does not fit the rows ends the test even where no expectation looks at it.
 */
#include "qel/cuscon/devicescontainedindescmodel.h"
#include "qel/cuscon/devicescontainedmodel.h"
#include "qel/cuscon/deviceselectionmodel.h"
#include "support/deviceids.h"

#include "qel/cuscon/cusconhelpers.h"
#include "qel/cuscon/devicesyncer.h"
#include "qel/stylehooks.h"
#include "qel/sync/devicemanager.h"
#include "zan/cuscondef/tcusconinfowithname.h"

#include "support/fakecusconpeer.h"

#include "support/waitfor.h"
#include "zan/preset/treetags.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qel::Cus;

namespace {

// Reads column 0 of the top-level rows. A row without data for the role still adds an empty
// string, so the result has one entry per row.
QStringList column(const QAbstractItemModel &model, int role = Qt::DisplayRole)
{
    QStringList texts;
    for (int row = 0; row < model.rowCount(); ++row)
        texts << model.index(row, 0).data(role).toString();
    return texts;
}

class DeviceListModelsTest : public ::testing::Test
{
protected:
    // Declared first and so destroyed last: the fake devices below go while the manager still
    // exists.
    Qel::DeviceManager devices{nullptr, QHostAddress(QStringLiteral("127.0.0.1"))};
    FakeCusConDevice d3{3_uid};
    FakeCusConDevice d5{5_uid};
    FakeCusConDevice d7{7_uid};
    FakeCusConDevice unsupported{4_uid, 257_dti};
};

TEST_F(DeviceListModelsTest, SelectionListsSupportingDevicesByIdAndNeverShrinks)
{
    devices.injectDevice(&d7); // found before the model
    DeviceSelectionModel selection(&devices);
    QAbstractItemModelTester tester(&selection, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy found(&selection, &DeviceSelectionModel::deviceFound);
    // The unsupported device and the second d3 must leave no trace. With d7 injected before the
    // spy existed, four injections give two deviceFound signals, for d3 and d5.
    for (Zan::Device *device : std::initializer_list<Zan::Device *>{&d3, &unsupported, &d5, &d3})
        devices.injectDevice(device);
    // Devices arrived in the order 7, 3, 5, so the sorted result shows that rows are inserted by
    // id and not appended.
    EXPECT_EQ(column(selection), (QStringList{"Amp3", "Amp5", "Amp7"}));
    EXPECT_EQ(column(selection, DeviceSelectionModel::UniqueIdRole), (QStringList{"3", "5", "7"}));
    EXPECT_EQ(found.count(), 2);
    EXPECT_EQ(selection.deviceForUniqueId(Zan::DeviceUniqueId(5)), &d5);
    // A device that was injected but not listed is not found by its id either.
    EXPECT_EQ(selection.deviceForUniqueId(Zan::DeviceUniqueId(4)), nullptr);
    // Going offline must keep the row, since the model lists what was found and not what is
    // reachable.
    d5.setOnline(false);
    EXPECT_EQ(selection.rowCount(), 3);
    EXPECT_FALSE(selection.index(0).data(Qt::ToolTipRole).isValid());
}

TEST_F(DeviceListModelsTest, ReferencedDevicesFollowTheIdsAndLateFinds)
{
    devices.injectDevice(&d5);
    DeviceSelectionModel selection(&devices);
    DevicesContainedInDescModel contained(&selection);
    QAbstractItemModelTester tester(&contained, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy online(&contained, &DevicesContainedInDescModel::controlledDevOnlineStateChanged);
    contained.setDeviceUids({5_uid, 7_uid});
    // An id gets its row even when no device with that id has been found.
    EXPECT_EQ(column(contained, DevicesContainedInDescModel::UniqueIdRole), (QStringList{"5", "7"}));
    EXPECT_EQ(contained.index(0).data().toString(), QStringLiteral("Amp5"));
    // Without a device the name comes from the id; the same helper with a null device gives the
    // expected text.
    EXPECT_EQ(contained.index(1).data().toString(), deviceNameOrId(nullptr, Zan::DeviceUniqueId(7)));
    // Only found devices are returned here, so there are two rows but one device.
    EXPECT_EQ(contained.controlledDevices(), std::vector<Zan::Device *>{&d5});

    // The same set announces nothing; one id out and one in: removal first.
    QStringList order;
    QObject::connect(&contained, &QAbstractItemModel::rowsAboutToBeRemoved, [&] { order << "remove"; });
    QObject::connect(&contained, &QAbstractItemModel::rowsAboutToBeInserted, [&] { order << "insert"; });
    // The same ids in another order count as the same set.
    contained.setDeviceUids({7_uid, 5_uid});
    EXPECT_TRUE(order.isEmpty());
    // From {5, 7} to {3, 7}: 5 leaves, 3 arrives and the row of 7 stays.
    contained.setDeviceUids({3_uid, 7_uid});
    EXPECT_EQ(order, (QStringList{"remove", "insert"}));
    EXPECT_EQ(column(contained, DevicesContainedInDescModel::UniqueIdRole), (QStringList{"3", "7"}));
    // The device that left is no longer followed.
    d5.setOnline(false);
    EXPECT_EQ(online.count(), 0);

    QSignalSpy changed(&contained, &QAbstractItemModel::dataChanged);
    // Id 7 already has row 1, so the late find changes that row instead of inserting one, and it
    // also announces the online state once.
    devices.injectDevice(&d7);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(online.count(), 1);
    EXPECT_EQ(contained.index(1).data().toString(), QStringLiteral("Amp7"));
    d7.setOnline(false);
    // The find has already connected d7. The count goes from 1 to 3 with one change to offline and
    // one to online; a second connection would add one more for the last change.
    contained.connectDevice(&d7); // once only
    d7.setOnline(true);
    EXPECT_EQ(online.count(), 3);
}

TEST_F(DeviceListModelsTest, InstalledControllerCountsItsMissingDevices)
{
    Zan::CusConDefinition def(QStringLiteral("Three"), Qt::red);
    Zan::CusConCtlDefinition gain;
    gain.name = "g";
    gain.type = Zan::CusConCtlType::Gain;
    // One connection per device makes the definition name three devices, so the syncer can tell
    // how many are involved after reading d5 alone.
    for (Zan::DeviceUniqueId uid : {3_uid, 5_uid, 7_uid})
        gain.connections.push_back({uid, Zan::TIAddr{Zan::DeviceTag, Zan::OutputTag, 0}});
    def.addControl(gain);
    for (FakeCusConDevice *device : {&d3, &d5, &d7})
        install(*device, def);
    DeviceSyncer syncer(Zan::tCusConInfoWithName(def.infoStruct(), def.displayNameLatin1()), nullptr, nullptr);
    syncer.addDevice(&d5);
    ASSERT_TRUE(waitFor([&] { return !syncer.isBusy(); }));
    ASSERT_EQ(syncer.nDevicesInvolved(), 3);

    DevicesContainedModel model(&syncer);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    const QColor alert = Qel::styleHooks().alertFontColour();
    // Three devices involved and one added leaves two, counted in a single last row in the alert
    // colour.
    EXPECT_EQ(column(model), (QStringList{"Amp5", "2 device(s) missing"}));
    EXPECT_EQ(model.index(1).data(Qt::ForegroundRole).value<QColor>(), alert);
    EXPECT_FALSE(model.index(0).data(Qt::ForegroundRole).isValid());

    syncer.addDevice(&d7);
    EXPECT_EQ(column(model), (QStringList{"Amp5", "Amp7", "1 device(s) missing"}));
    syncer.addDevice(&d3);
    // With nothing left to count, the last row disappears, and the new device goes in by id, ahead
    // of the rows already there.
    EXPECT_EQ(column(model), (QStringList{"Amp3", "Amp5", "Amp7"}));
    EXPECT_EQ(model.rowForDevice(&d7), 2);

    // Offline in the alert colour, refreshed as it changes, also for a device found later.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // d3 was added after the model was built, so this also shows that the model connects to
    // devices it gains later.
    d3.setOnline(false);
    EXPECT_EQ(model.index(0).data(Qt::ForegroundRole).value<QColor>(), alert);
    d3.setOnline(true);
    // One change for going offline and one for coming back, both on row 0, where d3 stands.
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(changed.last().at(0).toModelIndex().row(), 0);
    // Adding d7 and d3 starts further reads; let them end before the syncer and the model are
    // destroyed.
    ASSERT_TRUE(waitFor([&] { return !syncer.isBusy(); }));
}

} // namespace
