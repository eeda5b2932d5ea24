/*
 * Tests the widget that shows the project's local presets beside those of a linked device. The
 * fixture installs the user preset list model, builds the widget over the manager's presets model
 * and the mapper, and shows it. Tests then choose an object with setDevice() and change the link
 * state, or set the library state directly, and read which groups, tables and buttons are visible
 * or enabled. The last test works on the device's preset list itself, adding a placeholder row and
 * sending the model's transfer signals by hand.
 */
#include "app/system/sync/kepdevicepresetlibrarywidget.h"

#include "qel/preset/dcruniversal.h"
#include "qel/presetstore/presetssystemmodel.h"
#include "qel/presetstore/userpresetlistmodel.h"
#include "syncfixture.h"
#include "zangui/widgets/extendedbusyanimation.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>

namespace {

using Widget = KepDevicePresetLibraryWidget;

class PresetLibraryWidgetTest : public SyncTest
{
protected:
    void SetUp() override
    {
        // Installed before the base SetUp(), so that the creator is in place when the device
        // manager and its devices are set up.
        Qel::UserPresetListModel::installAsDeviceManagerModel();
        SyncTest::SetUp();
        widget = std::make_unique<Widget>();
        widget->init(manager->part<Qel::PresetsSystemModel>(), mapper);
        widget->resize(420, 500);
        // isVisible() is false for children of a hidden window, so the visibility checks need the
        // widget shown.
        widget->show();
    }
    // The widget is destroyed before the manager and mapper it was given. The model creator is set
    // through a static function and would outlive the fixture, so it is cleared at the end.
    void TearDown() override
    {
        widget.reset();
        SyncTest::TearDown();
        Qel::DeviceManager::setUserPresetListModelCreator({});
    }
    // A name that is not found fails the test with that name and gives null; the helpers below use
    // the result unchecked.
    template <class W>
    W *child(const char *name) const
    {
        W *found = widget->findChild<W *>(QLatin1String(name));
        EXPECT_TRUE(found) << name;
        return found;
    }
    bool visible(const char *name) const { return child<QWidget>(name)->isVisible(); }
    bool enabled(const char *name) const { return child<QWidget>(name)->isEnabled(); }
    QAbstractItemModel *deviceModel() const { return child<QTableView>("tableDevice")->model(); }

    std::unique_ptr<Widget> widget;
};

} // namespace

TEST_F(PresetLibraryWidgetTest, AnUnmappedObjectShowsOnlyTheLocalSide)
{
    const int id = devices->addDspAmplifier(MappingDevices::JovType, Zan::DeviceUniqueId(0), 2, Zan::VendorId(0x31), QStringLiteral("Amp"),
                                            Zan::PresetInfoList::ActiveIndex);
    Qel::DeviceObject *amp = devices->deviceObject(devices->rowById(id));
    widget->setDevice(amp);
    EXPECT_EQ(widget->deviceLibState(), Widget::LibUnmapped);
    EXPECT_FALSE(visible("groupDevice"));
    EXPECT_FALSE(visible("buttonUpload"));
    EXPECT_FALSE(visible("buttonDownload"));
    EXPECT_TRUE(visible("groupLocal"));
    // The expected value comes from the device type: column 1 is hidden unless the preset
    // structure is 1.
    EXPECT_EQ(child<QTableView>("tableLocal")->isColumnHidden(1),
              Qel::DCRUniversal::presetStructureForDti(amp->deviceTypeId()) != 1);
}

TEST_F(PresetLibraryWidgetTest, TheDeviceSideFollowsTheLinkState)
{
    Qel::MappedAmplifier *m = boundJov();
    ASSERT_TRUE(m);
    widget->setDevice(jovAmp);
    ASSERT_EQ(widget->deviceLibState(), Widget::LibReady);
    ASSERT_TRUE(deviceModel());
    EXPECT_TRUE(visible("groupDevice"));
    EXPECT_TRUE(enabled("tableDevice"));
    EXPECT_TRUE(visible("buttonUpload"));
    EXPECT_FALSE(visible("devErrorLabel"));

    const struct
    {
        State state;
        Widget::DeviceLibState lib;
        // Has no meaning for Unmapped, where the group is hidden and its enabled state is not
        // checked.
        bool groupEnabled;
    } cases[] = {
        {State::Offline, Widget::LibUnavailable, false},   {State::FetchingState, Widget::LibUnavailable, false},
        {State::InSync, Widget::LibReady, true},           {State::SyncLost, Widget::LibUnavailable, false},
        {State::ReadyToSync, Widget::LibReady, true},      {State::Unmapped, Widget::LibUnmapped, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.state));
        // Sets the state on the link and not on the widget, so this also proves that the widget
        // follows its link's changes at once.
        m->setState(c.state);
        EXPECT_EQ(widget->deviceLibState(), c.lib);
        EXPECT_EQ(visible("groupDevice"), c.lib != Widget::LibUnmapped);
        if (c.lib != Widget::LibUnmapped) {
            EXPECT_EQ(enabled("groupDevice"), c.groupEnabled);
            // Checks one direction: an enabled group must have an enabled table. With the group
            // disabled, the table's state is left open.
            EXPECT_TRUE(enabled("tableDevice") || !c.groupEnabled);
        }
    }

    // Showing the same object again changes nothing.
    m->setState(State::InSync);
    // A state that an InSync link would not give. If setDevice() evaluated the link again for the
    // same object, it would read LibReady.
    widget->setDeviceLibState(Widget::LibUnavailable);
    widget->setDevice(jovAmp);
    EXPECT_EQ(widget->deviceLibState(), Widget::LibUnavailable);
}

TEST_F(PresetLibraryWidgetTest, AnInconsistentListOffersTheRepairAndNoTransfer)
{
    ASSERT_TRUE(boundJov());
    widget->setDevice(jovAmp);
    // With a row selected, the disabled download button below cannot be put down to an empty
    // selection.
    child<QTableView>("tableDevice")->selectRow(0);
    widget->setDeviceLibState(Widget::LibInconsistent);
    EXPECT_TRUE(enabled("groupDevice"));
    EXPECT_FALSE(enabled("tableDevice"));
    EXPECT_FALSE(enabled("newPresetDeviceButton"));
    EXPECT_TRUE(visible("devErrorLabel"));
    EXPECT_FALSE(enabled("buttonDownload"));
    EXPECT_FALSE(enabled("buttonUpload"));
    QSignalSpy doctor(widget.get(), &Widget::deviceDoctorRequested);
    // Stands in for a click on the link in the label's text. The request must carry the linked
    // device as its argument.
    emit child<QLabel>("devErrorLabel")->linkActivated(QStringLiteral("#"));
    ASSERT_EQ(doctor.size(), 1);
    EXPECT_EQ(doctor.at(0).at(0).value<Zan::Device *>(), jov);

    widget->setDeviceLibState(Widget::LibReady);
    EXPECT_TRUE(enabled("tableDevice"));
    EXPECT_FALSE(visible("devErrorLabel"));
}

TEST_F(PresetLibraryWidgetTest, DownloadWaitsForANewPresetNameAndFailuresAreTold)
{
    ASSERT_TRUE(boundJov());
    // Gives the device a preset, so that the table has a row to select; the resync makes the
    // syncer read the changed list.
    jov->addPreset(jov->getLivePresetClone().get(), true);
    jov->presetListSyncer()->resyncPresetList();
    widget->setDevice(jovAmp);
    auto *model = qobject_cast<Qel::UserPresetListModel *>(deviceModel());
    ASSERT_TRUE(model);
    // The new list upsets the link for a moment.
    ASSERT_TRUE(waitFor([&] { return model->rowCount() > 0 && settles(mapper->mappedDevice(jovAmp)); }));
    // The widget's state is waited for separately, since the table and the download button can be
    // used only in LibReady.
    ASSERT_TRUE(waitFor([&] { return widget->deviceLibState() == Widget::LibReady; }, 5000));
    auto *table = child<QTableView>("tableDevice");
    table->selectRow(0);
    EXPECT_TRUE(enabled("buttonDownload"));
    const int rows = model->rowCount();
    child<QPushButton>("newPresetDeviceButton")->click();
    EXPECT_EQ(model->rowCount(), rows + 1) << "the placeholder row";
    // Selects a real preset again, so that the button is disabled because of the unnamed row and
    // not for lack of a selection.
    table->selectRow(0);
    EXPECT_FALSE(enabled("buttonDownload")) << "while the new preset's name is being typed";
    // The name editor closes without a name.
    emit table->itemDelegateForColumn(0)->closeEditor(nullptr, QAbstractItemDelegate::RevertModelCache);
    EXPECT_EQ(model->rowCount(), rows) << "the placeholder goes with the editor";

    auto *deviceBusy = child<QGroupBox>("groupDevice")->findChild<ZanGui::ExtendedBusyAnimation *>();
    // The transfer signals are sent by hand: the start must switch the busy animation on and the
    // failure must switch it off, without a real copy.
    emit model->startedSending(QStringLiteral("Copying 2 presets"));
    EXPECT_TRUE(deviceBusy->isBusy());
    // The answer is prepared first, because the message comes up while failedSending is still
    // being handled.
    prompter.answer(QStringLiteral("OK"));
    emit model->failedSending(QStringLiteral("<p>Request timed out</p>"));
    EXPECT_FALSE(deviceBusy->isBusy());
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown.at(0).title, "Preset Upload Failed");
    EXPECT_EQ(prompter.shown.at(0).text, "<h3>Failed to upload presets to device:</h3> <p>Request timed out</p>");
    // The link's own preset write ends before the device goes: one still running at the end makes the
    // preset list syncer read the list of a device being destroyed.
    QTest::qWait(300);
    EXPECT_TRUE(settles(mapper->mappedDevice(jovAmp)));
}
