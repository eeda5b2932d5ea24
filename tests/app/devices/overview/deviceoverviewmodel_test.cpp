// The device table's model: rows as devices come and go, cell values, editing and drops.

#include "devicetablefixture.h"

#include "app/devices/overview/devicemanagertableview.h"
#include "app/devices/overview/jovdeviceoverviewdelegate.h"

#include "app/common/deviceselectors.h"
#include "qel/preset/deviceinputs.h"
#include "qel/project/abstractpresetdb.h"
#include "qel/project/binarypresetlistsqlmodel.h"
#include "qel/project/dbmanager.h"
#include "qel/project/projectsettings.h"
#include "qel/project/xoverpresetmimedata.h"
#include "qel/sync/devicemanager.h"
#include "qel/virtualdevices/jovmockdevice.h"
#include "support/refusingdevice.h"
#include "support/waitfor.h"
#include "zan/devices/directlyconnecteddevice.h"
#include "zan/devices/presetlistsyncer.h"
#include "zan/preset/dpreset.h"


#include <QAbstractItemModelTester>
#include <QAction>
#include <QComboBox>
#include <QSignalSpy>

namespace {

using M = DeviceOverviewModel;

// Cases fill the model through the fixture's device manager. Rows follow the order in which
// devices were reported, which is why the cases can address a device by a fixed row number.
class DeviceOverviewModelTest : public DeviceTableTest
{
protected:
    QModelIndex cell(int row, M::Column column) const { return model->index(row, column); }

    // A Jov device whose list holds a factory and a user preset (its live preset twice); null when the
    // list did not come.
    Qel::JovMockDevice *jovWithTwoPresets()
    {
        Qel::JovMockDevice *device = addJovDevice(154, QStringLiteral("Jov One"));
        // One clone serves for both additions. The unique_ptr keeps it alive until the two calls,
        // which get a bare pointer, are done.
        const std::unique_ptr<Zan::DPreset> preset = device->getLivePresetClone();
        device->addPreset(preset.get(), false);
        device->addPreset(preset.get(), true);
        // The list syncer does not exist right after the device is added. The lines below
        // dereference it unchecked, so this wait has to succeed first.
        if (!waitFor([&] { return device->presetListSyncer() != nullptr; }))
            return nullptr;
        // The presets were added on the device itself, so the list is read again. It arrives
        // later, hence the wait for two entries before a caller may index into it.
        device->presetListSyncer()->resyncPresetList();
        const bool listed =
            waitFor([&] { return device->presetListSyncer()->presetList().data().size() >= 2; }, 10000);
        return listed ? device : nullptr;
    }
};

TEST_F(DeviceOverviewModelTest, HeadersAndShape)
{
    // The position in this array is the column number, so the order has to match the model's
    // columns. A new column needs both a title here and a higher count; raising only the loop's 7
    // would read past the array.
    const char *headers[] = {"Name", "Type", "Connection", "Current Preset", "Input", "Controller", "Menu"};
    EXPECT_EQ(model->columnCount(), 7);
    for (int c = 0; c < 7; ++c)
        EXPECT_EQ(model->headerData(c, Qt::Horizontal).toString().toStdString(), headers[c]);
    EXPECT_EQ(model->rowCount(), 0);
}

TEST_F(DeviceOverviewModelTest, PassesTheModelTesterAsDevicesComeAndGo)
{
    // Attached while the model is still empty, so it checks the insertions as well as the removal
    // below. Fatal mode ends the test run at the first broken model rule.
    QAbstractItemModelTester tester(model.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    addJovDevice(154, QStringLiteral("Jov One"));
    addAmp2Device(QStringLiteral("Krel One"));
    addBsaDevice(QStringLiteral("Beam One"));
    TestDevice *offline = addTestDevice(testRecord(Zan::DeviceTypeId(154), 0x01000000));
    // Writing the status notifies nobody, so the signal is emitted by hand. Going offline does not
    // remove a row: the count stays at 4.
    offline->status = QBitArray(1, false);
    emit offline->onlineStateChanged(offline);
    ASSERT_EQ(model->rowCount(), 4);
    // The values are dropped on purpose. The loop proves that a cell can be asked for roles from 0
    // up to FwUpdateVisibleRole, including on the offline row and on devices without a sync
    // manager.
    for (int row = 0; row < model->rowCount(); ++row)
        for (int column = 0; column < model->columnCount(); ++column)
            for (int role = 0; role <= M::FwUpdateVisibleRole; ++role)
                model->data(cell(row, M::Column(column)), role);
    // Only the offline double lives in testDevices; the other helpers keep their devices
    // elsewhere. Clearing it therefore takes one row out of four.
    testDevices.clear();
    EXPECT_EQ(model->rowCount(), 3);
}

// Demo and virtual devices die with their owners; their rows must go with them, not point at nothing.
TEST_F(DeviceOverviewModelTest, RowOfADestroyedDeviceIsRemoved)
{
    addTestDevice(testRecord(Zan::DeviceTypeId(154), 0x01000000));
    TestDevice *second = addTestDevice(testRecord(Zan::DeviceTypeId(176), 0x01000000));
    // Created after both additions, so it records nothing but the removal.
    QSignalSpy removed(model.get(), &QAbstractItemModel::rowsRemoved);
    // Erasing the first entry destroys that device. The vector then moves its pointers, not the
    // devices, so `second` stays valid.
    testDevices.erase(testDevices.begin());
    ASSERT_EQ(removed.count(), 1);
    // rowsRemoved carries parent, first and last; argument 1 is the first removed row.
    EXPECT_EQ(removed.first().at(1).toInt(), 0);
    ASSERT_EQ(model->rowCount(), 1);
    // The survivor moved up from row 1 to row 0, so a row number kept from before a removal must
    // not be reused.
    EXPECT_EQ(model->deviceForRow(0), second);
    EXPECT_EQ(model->data(cell(0, M::Name)).toString(), QStringLiteral("Test"));
}

TEST_F(DeviceOverviewModelTest, DeviceReportedTwiceKeepsOneRow)
{
    Qel::JovMockDevice *device = addJovDevice(154, QStringLiteral("Jov One"));
    QSignalSpy online(model.get(), &M::deviceOnlineStateChanged);
    // The first report came from addJovDevice. This second one for the same pointer must find the
    // existing row and announce the online state once, instead of inserting row 1.
    emit deviceManager().deviceFound(device);
    EXPECT_EQ(model->rowCount(), 1);
    EXPECT_EQ(online.count(), 1);
    EXPECT_EQ(model->rowForDevice(device), 0);
    EXPECT_EQ(model->deviceForRow(0), device);
    // -1 is the answer for a device that has no row, null included; callers compare with 0 before
    // using it.
    EXPECT_EQ(model->rowForDevice(nullptr), -1);
}

TEST_F(DeviceOverviewModelTest, DeviceWithoutSyncManagerIsListedWithoutSyncHints)
{
    addTestDevice(testRecord(Zan::DeviceTypeId(154), 0x01000000));
    ASSERT_EQ(model->rowCount(), 1);
    // With no syncer there is nothing to compare or list: the sync answer is No, the name has no
    // icon, and the preset cell shows a dash and cannot be edited.
    EXPECT_EQ(model->syncAvailable(model->deviceForRow(0)), M::No);
    EXPECT_TRUE(model->data(cell(0, M::Name), Qt::DecorationRole).isNull());
    // Only the start is compared, because the tooltip goes on after the heading with the device's
    // name.
    EXPECT_TRUE(model->data(cell(0, M::Name), Qt::ToolTipRole).toString().startsWith(QStringLiteral("<h3>Test</h3>")));
    EXPECT_EQ(model->data(cell(0, M::CurrentPreset)).toString(), QStringLiteral("-"));
    EXPECT_FALSE(model->flags(cell(0, M::CurrentPreset)).testFlag(Qt::ItemIsEnabled));
}

TEST_F(DeviceOverviewModelTest, CellKinds)
{
    addJovDevice(154, QStringLiteral("Jov One"));
    // These strings are the contract between model and delegate, which picks drawing and editor by
    // them. The empty kind of the Type column stands for a plain cell. Renaming one here means
    // renaming it in the delegate too.
    const struct {
        M::Column column;
        const char *kind;
    } cases[] = {{M::Name, "warning"},         {M::Type, ""},        {M::Connection, "connection"},
                 {M::CurrentPreset, "valuelist"}, {M::Controller, "button"}, {M::Menu, "menu"}};
    for (const auto &c : cases)
        EXPECT_EQ(model->data(cell(0, c.column), M::CellKindRole).toString().toStdString(), c.kind) << c.column;
    // A QVariant gives the list back only when asked for the stored type. Had the model stored
    // another kind of list, the result would be empty and the size check would fail.
    const auto menu = model->data(cell(0, M::Menu), M::EditorItemsRole).value<QList<QAction *>>();
    EXPECT_EQ(menu.size(), 25);
}

TEST_F(DeviceOverviewModelTest, OfflineDeviceDisablesEveryCellAndTakesNoDrop)
{
    TestDevice *device = addTestDevice(testRecord(Zan::DeviceTypeId(154), 0x01000000));
    // Checked while online, so that the missing drop flag below is known to come from going
    // offline and not from the device type.
    EXPECT_TRUE(model->flags(cell(0, M::Name)).testFlag(Qt::ItemIsDropEnabled));
    device->status = QBitArray(1, false);
    emit device->onlineStateChanged(device);
    for (int column = 0; column < M::ColumnCount; ++column) {
        const Qt::ItemFlags flags = model->flags(cell(0, M::Column(column)));
        EXPECT_FALSE(flags.testFlag(Qt::ItemIsEnabled)) << column;
        EXPECT_FALSE(flags.testFlag(Qt::ItemIsDropEnabled)) << column;
    }
    EXPECT_FALSE(model->data(cell(0, M::Name), M::BusyRole).toBool());
}

TEST_F(DeviceOverviewModelTest, ActivePresetIsMarkedForDisplayButBareForTheEditor)
{
    Qel::JovMockDevice *device = jovWithTwoPresets();
    ASSERT_NE(device, nullptr);
    // A preset is identified by its Index value, not by its place in the list, so the index is
    // read from the second entry and its name is looked up through it.
    const Zan::PresetInfoList::Index active = device->presetListSyncer()->presetList().rawList(0).at(1).index;
    const QString name = device->presetListSyncer()->presetList().nameByPresetIdx(active);
    device->presetListSyncer()->setActivePreset(active, active, true);
    // The star belongs to the shown text and the tooltip. EditRole has to stay bare, because the
    // editor looks up its current entry among the names in EditorItemsRole, where a starred name
    // would match nothing.
    EXPECT_EQ(model->data(cell(0, M::CurrentPreset), Qt::DisplayRole).toString(), name + QLatin1Char('*'));
    EXPECT_EQ(model->data(cell(0, M::CurrentPreset), Qt::ToolTipRole).toString(), name + QLatin1Char('*'));
    EXPECT_EQ(model->data(cell(0, M::CurrentPreset), Qt::EditRole).toString(), name);
    EXPECT_TRUE(model->data(cell(0, M::CurrentPreset), M::EditorItemsRole).toStringList().contains(name));
    EXPECT_TRUE(model->flags(cell(0, M::CurrentPreset)).testFlag(Qt::ItemIsEnabled));

    QSignalSpy recall(model.get(), &M::presetRecallRequested);
    // The model does not recall the preset itself. It turns the edit into a signal with the device
    // as argument 0 and the index as argument 1.
    EXPECT_TRUE(model->setData(cell(0, M::CurrentPreset), QVariant::fromValue(active)));
    ASSERT_EQ(recall.count(), 1);
    EXPECT_EQ(recall.first().at(1).value<Zan::PresetInfoList::Index>(), active);
}

// ORed into the record's hardware features before the device is built. The cases that switch
// inputs then require at least two ids, so that there is something to switch to.
constexpr quint32 AesInputFeature = 0x02;

TEST_F(DeviceOverviewModelTest, InputChoiceReachesTheDevice)
{
    Zan::tDeviceData record = JovDeviceFixture::record();
    record.hardwareFeatures |= AesInputFeature;
    // Nothing is added to the refusals here, so the same double that rejects a write in the next
    // case accepts this one.
    auto made = refusingJovDevice(record);
    RefusingJovDevice *device = addDevice(std::move(made));
    device->setAnswerDelay(std::chrono::milliseconds(1));
    // The write goes out through the device's syncer, which appears some time after the device is
    // listed.
    ASSERT_TRUE(waitFor([&] { return model->syncerForDevice(device) != nullptr; }));
    const QList<int> ids = Qel::availableInputIdsAsInt(device->deviceData());
    ASSERT_GE(ids.size(), 2);
    QList<int> offered;
    // The role holds a list of variants, so the ids are unpacked one by one. Comparing the lists
    // checks the order as well, on which the match between names and ids depends.
    for (const QVariant &value : model->data(cell(0, M::Input), M::EditorValuesRole).toList())
        offered.append(value.toInt());
    EXPECT_EQ(offered, ids);
    const int wanted = ids.last();
    const QString wantedName = Qel::nameForUserInput(Zan::UserInputType(wanted));
    // If the wanted input were already active, the wait at the end would succeed without anything
    // having been written.
    ASSERT_NE(Qel::activeInputNameForDevice(device), wantedName);
    EXPECT_TRUE(model->setData(cell(0, M::Input), wanted));
    // Read back from the record the device stored.
    EXPECT_TRUE(waitFor([&] { return Qel::activeInputNameForDevice(device) == wantedName; }, 5000));
}

TEST_F(DeviceOverviewModelTest, RefusedInputChoiceIsPassedOn)
{
    Zan::tDeviceData record = JovDeviceFixture::record();
    record.hardwareFeatures |= AesInputFeature;
    auto refusing = refusingJovDevice(record);
    // The refusal has to be set before the next line: addDevice takes over the ownership and
    // `refusing` is empty afterwards. From there on the returned pointer is used.
    refusing->refusals.append({Zan::BasicHeader::MsgDeviceData, 0, Zan::DeviceError::Busy, true});
    RefusingJovDevice *device = addDevice(std::move(refusing));
    device->setAnswerDelay(std::chrono::milliseconds(1));
    ASSERT_TRUE(waitFor([&] { return model->syncerForDevice(device) != nullptr; }));
    const QList<int> ids = Qel::availableInputIdsAsInt(device->deviceData());
    ASSERT_FALSE(ids.isEmpty());
    QList<Zan::AbstractRequest::FailureReason> failures;
    bool namedTheRequest = false;
    // The request pointer is checked inside the slot and not kept, so nothing depends on how long
    // the request lives after the signal.
    QObject::connect(model.get(), &M::setInputFailed, [&](Zan::AbstractRequest *request, auto reason) {
        failures.append(reason);
        namedTheRequest = request != nullptr;
    });
    // True means that the edit was taken on, not that the device agreed. The refusal arrives later
    // through setInputFailed, where the device's Busy shows up as Rejected.
    EXPECT_TRUE(model->setData(cell(0, M::Input), ids.last()));
    ASSERT_TRUE(waitFor([&] { return failures.size() == 1; }, 5000));
    EXPECT_EQ(failures.first(), Zan::AbstractRequest::Rejected);
    EXPECT_TRUE(namedTheRequest);
}

// The model in the table's own view and delegate: the choice lists open full and a choice reaches the device.
class DeviceTableChoiceTest : public DeviceOverviewModelTest
{
protected:
    // Opens the cell's editor in the real view and returns its combo box.
    QComboBox *openChoice(M::Column column)
    {
        // The view gets its model and is shown and laid out before the edit starts, since an
        // editor is placed over the cell's visible rectangle.
        view.setModel(model.get());
        view.resize(900, 200);
        view.show();
        QCoreApplication::processEvents();
        view.edit(cell(0, column));
        // Item views make their editors children of the viewport. Null means that the cell opened
        // no combo box, and callers assert on it.
        auto *box = view.viewport()->findChild<QComboBox *>();
        // Closes the open list but leaves the editor in place, so that the case can go on choosing
        // by code.
        if (box)
            box->hidePopup();
        return box;
    }

    // This member outlives the model, which TearDown resets first. Qt's item views cope with that
    // by falling back to an empty model.
    DeviceManagerTableView view;
    // Declared after the view because its initializer needs the view's address. The view is its
    // parent and deletes it.
    JovDeviceOverviewDelegate *delegate = new JovDeviceOverviewDelegate(&view);
};

TEST_F(DeviceTableChoiceTest, InputChosenInTheTableReachesTheDevice)
{
    Zan::tDeviceData record = JovDeviceFixture::record();
    record.hardwareFeatures |= AesInputFeature;
    RefusingJovDevice *device = addDevice(refusingJovDevice(record));
    device->setAnswerDelay(std::chrono::milliseconds(1));
    ASSERT_TRUE(waitFor([&] { return model->syncerForDevice(device) != nullptr; }));
    const QList<int> ids = Qel::availableInputIdsAsInt(device->deviceData());
    ASSERT_GE(ids.size(), 2);
    const QString wantedName = Qel::nameForUserInput(Zan::UserInputType(ids.last()));
    ASSERT_NE(Qel::activeInputNameForDevice(device), wantedName);

    QComboBox *box = openChoice(M::Input);
    ASSERT_NE(box, nullptr);
    // Equal counts make the place in the box the same as the place in `ids`, so the last entry
    // stands for the last id.
    ASSERT_EQ(box->count(), ids.size());
    EXPECT_EQ(box->itemText(ids.size() - 1), wantedName);
    // Changing the index is the whole choice: no key press or loss of focus follows, so the
    // delegate has to commit on the change itself.
    box->setCurrentIndex(ids.size() - 1);
    EXPECT_TRUE(waitFor([&] { return Qel::activeInputNameForDevice(device) == wantedName; }, 5000));
}

TEST_F(DeviceTableChoiceTest, PresetChosenInTheTableIsRecalledByItsIndex)
{
    Qel::JovMockDevice *device = jovWithTwoPresets();
    ASSERT_NE(device, nullptr);
    const QStringList names = model->data(cell(0, M::CurrentPreset), M::EditorItemsRole).toStringList();
    ASSERT_GE(names.size(), 2);
    const QList<Zan::PresetInfoList::Index> indexes = JovSharedUi::selectableIdxsForDevice(device);
    // Names and indexes are parallel lists: the name at place 1 belongs to the index at place 1. A
    // difference in length would make the delegate recall the wrong preset.
    ASSERT_EQ(indexes.size(), names.size());

    QSignalSpy recall(model.get(), &M::presetRecallRequested);
    QComboBox *box = openChoice(M::CurrentPreset);
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->count(), names.size());
    // Setting a combo box to the entry it already shows emits no change. With entry 0 current, 1
    // is taken; with any other, or none (-1), 0 is taken.
    const int position = box->currentIndex() == 0 ? 1 : 0;
    EXPECT_EQ(box->itemText(position), names.at(position));
    box->setCurrentIndex(position);
    const Zan::PresetInfoList::Index wanted = indexes.at(position);
    ASSERT_FALSE(recall.isEmpty());
    EXPECT_EQ(recall.last().at(0).value<Zan::Device *>(), device);
    EXPECT_EQ(recall.last().at(1).value<Zan::PresetInfoList::Index>(), wanted);
}

TEST_F(DeviceOverviewModelTest, CrossoverPresetsDropOnlyOnAMatchingOnlineRow)
{
    // Row 0 is type 176 and online, row 1 is type 154, row 2 is type 176 and offline. The project
    // below is of type 176, so row 0 alone can take its presets.
    addTestDevice(testRecord(Zan::DeviceTypeId(176), 0x01000000));
    addTestDevice(testRecord(Zan::DeviceTypeId(154), 0x01000000));
    TestDevice *offline = addTestDevice(testRecord(Zan::DeviceTypeId(176), 0x01000000));
    // No signal is emitted this time, so the model has to ask the device for its state when a drop
    // is tested.
    offline->status = QBitArray(1, false);
    std::shared_ptr<Qel::DbManager> project =
        Qel::DbManager::makeProjectDbManager(repository(), folder().filePath(QStringLiteral("project")));
    ASSERT_TRUE(project->projectSettings()->set(QStringLiteral("device_type_id"), 176));
    Qel::XoverPresetMimeData presets(project, {1, 2});
    QMimeData foreign;
    foreign.setText(QStringLiteral("presets"));
    EXPECT_TRUE(model->canDropMimeData(&presets, Qt::CopyAction, 0, 0, QModelIndex()));
    EXPECT_FALSE(model->canDropMimeData(&presets, Qt::MoveAction, 0, 0, QModelIndex()));
    EXPECT_FALSE(model->canDropMimeData(&presets, Qt::CopyAction, 1, 0, QModelIndex())) << "another type";
    EXPECT_FALSE(model->canDropMimeData(&presets, Qt::CopyAction, 2, 0, QModelIndex())) << "offline";
    EXPECT_FALSE(model->canDropMimeData(&presets, Qt::CopyAction, 3, 0, QModelIndex())) << "no such row";
    EXPECT_FALSE(model->canDropMimeData(&foreign, Qt::CopyAction, 0, 0, QModelIndex()));

    QSignalSpy upload(model.get(), &M::uploadSelectionRequested);
    EXPECT_FALSE(model->dropMimeData(&foreign, Qt::CopyAction, 0, 0, QModelIndex()));
    // Row 7 lies beyond the three rows and must be turned down before a device is looked up.
    EXPECT_FALSE(model->dropMimeData(&presets, Qt::CopyAction, 7, 0, QModelIndex()));
    EXPECT_TRUE(model->dropMimeData(&presets, Qt::CopyAction, 0, 0, QModelIndex()));
    // Three drops were tried and one upload is requested: the two that returned false must not
    // have emitted anything.
    ASSERT_EQ(upload.count(), 1);
}

} // namespace

namespace {

// A device behind a loopback peer is listed with its address and the busy state of its connection.
class NetworkDeviceTableTest : public AppTest
{
};

TEST_F(NetworkDeviceTableTest, NetworkDeviceShowsItsConnection)
{
    useLoopbackPeers();
    auto model = std::make_unique<DeviceOverviewModel>(&deviceManager(), nullptr, nullptr, nullptr);
    Qel::JovMockDevice *virtualDevice = addJovDevice(154, QStringLiteral("Stage Left"));
    ASSERT_TRUE(waitUntilFound(virtualDevice));
    // The row belongs to the device that the manager holds under this unique id, so it is looked
    // up there instead of using virtualDevice.
    Zan::Device *device = deviceManager().deviceForUniqueId(virtualDevice->uniqueId());
    ASSERT_TRUE(waitFor([&] { return model->rowForDevice(device) >= 0; }));
    const int row = model->rowForDevice(device);
    const QString connection = model->data(model->index(row, M::Connection)).toString();
    EXPECT_TRUE(connection.contains(device->contactData().hostAddress().toString())) << connection.toStdString();
    EXPECT_EQ(model->data(model->index(row, M::Connection), M::CellKindRole).toString(), QStringLiteral("connection"));
    // Compared with the manager's answer at this moment and not with a fixed value, since syncing
    // may or may not be under way when the row is read.
    EXPECT_EQ(model->data(model->index(row, M::Name), M::BusyRole).toBool(),
              deviceManager().isProtocolBusyForConnection(device->contactData()));
    EXPECT_EQ(model->data(model->index(row, M::Name), M::ConnectionInfoRole).value<Zan::ConnectionInfo>(),
              device->contactData());
}

} // namespace
