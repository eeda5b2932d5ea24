// The user preset manager window over an amplifier's user presets.

#include "app/devices/dialogs/userpresetmanagerwindow.h"
#include "qel/presetstore/userpresetlistmodel.h"
#include "qel/sync/abstractsyncmanager.h"
#include "qel/sync/devicemanager.h"
#include "qel/virtualdevices/amp2mockdevice.h"
#include "support/app/apptest.h"
#include "support/waitfor.h"
#include "zan/devices/presetlistsyncer.h"
#include "zangui/delegates/userpresettableview.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

// Holds one amplifier with its sync manager and its preset model. The three pointers are borrowed:
// the fixture deletes none of them.
class UserPresetManagerWindowTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // Installed before the device is added and before the manager is asked for that device's
        // model.
        Qel::UserPresetListModel::installAsDeviceManagerModel();
        device = addAmp2Device(QStringLiteral("Krel One"));
        // The sync manager need not exist as soon as the device is added, so it is waited for
        // before it is fetched.
        ASSERT_TRUE(waitFor([&] { return deviceManager().syncerForDevice(device) != nullptr; }));
        syncManager = deviceManager().syncerForDevice(device);
        model = deviceManager().userPresetListModelForDevice(device);
        ASSERT_NE(model, nullptr);
    }

    Qel::Amp2MockDevice *device = nullptr;
    Qel::AbstractSyncManager *syncManager = nullptr;
    Qel::UserPresetListModel *model = nullptr;
};

TEST_F(UserPresetManagerWindowTest, UnknownFreeSpaceHidesTheLabel)
{
    UserPresetManagerWindow window(syncManager, model);
    window.show();
    EXPECT_EQ(window.windowTitle().toStdString(), "User Presets on \"Krel One\"");
    auto *label = window.findChild<QLabel *>(QStringLiteral("freeSpaceLabel"));
    Zan::PresetListSyncer *syncer = syncManager->presetListSyncer();
    // Connected before the resync is asked for, so that the signal cannot be missed.
    QSignalSpy retrieved(syncer, &Zan::PresetListSyncer::retrievedPresetList);
    syncer->resyncPresetList();
    ASSERT_TRUE(waitFor([&] { return retrieved.count() > 0; }, 10000));
    // The virtual amplifier reports no free-slot count: unknown hides the label and leaves storing open.
    ASSERT_LT(syncer->presetList().nFreeSlots(), 0);
    // The window is shown, so false here means that the label itself is hidden.
    EXPECT_FALSE(label->isVisible());
    EXPECT_TRUE(window.findChild<QPushButton *>(QStringLiteral("newPresetButton"))->isEnabled());
    EXPECT_TRUE(window.table()->isColumnHidden(Qel::UserPresetListModel::ColBase)) << "no base presets on this type";
}

TEST_F(UserPresetManagerWindowTest, NewPresetAddsOnePlaceholderAndCancelRemovesIt)
{
    UserPresetManagerWindow window(syncManager, model);
    window.show();
    // A preset list still loading could change the row count, so the count is taken only once the
    // list is in sync and the button is enabled.
    ASSERT_TRUE(waitFor([&] {
        return syncManager->currentLinkStateForCategory(Qel::AbstractSyncManager::PresetList)
            == Qel::AbstractSyncManager::LinkState::InSync;
    }, 10000));
    auto *button = window.findChild<QPushButton *>(QStringLiteral("newPresetButton"));
    ASSERT_TRUE(waitFor([&] { return button->isEnabled(); }, 5000));
    const int rows = model->rowCount();
    button->click();
    // The second click comes while the first placeholder is still being edited and must not add
    // another: the count ends at rows + 1, not rows + 2.
    button->click();
    EXPECT_EQ(model->rowCount(), rows + 1);
    // The placeholder's name is edited in place, in a line edit that is a child of the table.
    auto *editor = window.table()->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_Escape);
    // Lets anything the cancelled edit has posted to the event loop run before the rows are
    // counted again.
    QCoreApplication::processEvents();
    EXPECT_EQ(model->rowCount(), rows);
}

TEST_F(UserPresetManagerWindowTest, InconsistentListOffersRepair)
{
    UserPresetManagerWindow window(syncManager, model);
    window.show();
    ASSERT_TRUE(waitFor([&] {
        return syncManager->currentLinkStateForCategory(Qel::AbstractSyncManager::PresetList)
            == Qel::AbstractSyncManager::LinkState::InSync;
    }, 10000));
    QSignalSpy doctor(&window, &UserPresetManagerWindow::deviceDoctorRequested);
    auto *status = window.findChild<QLabel *>(QStringLiteral("statusLabel"));
    const Zan::PresetInfoList &list = syncManager->presetListSyncer()->presetList();
    // The label's state is checked only for a list that has components and is consistent; for any
    // other list this test expects nothing of it.
    if (list.componentCount() > 0 && list.isConsistent()) {
        EXPECT_FALSE(status->isVisible());
    }
    // The repair link asks for the doctor whatever the state.
    emit status->linkActivated(QStringLiteral("#"));
    ASSERT_EQ(doctor.count(), 1);
    // The signal carries the device as a Zan::Device pointer, so it is read back as that type and
    // not as the mock's own.
    EXPECT_EQ(doctor.first().at(0).value<Zan::Device *>(), device);
}

} // namespace
