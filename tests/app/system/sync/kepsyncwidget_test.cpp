/*
 * Drives a KepSyncWidget through its named child widgets and checks what it shows and what it
 * writes to a virtual Jov device and to the scenario object. The state tests force a state on the
 * mapped amplifier and read the display back, while the preset tests go through the save button,
 * the name entry and the upload. Uploads finish asynchronously, so results are awaited with
 * waitFor() instead of being read straight after the key press. The usual order is to bind the
 * device, hand the object to the widget, wait until saving is offered, and then act.
 */
#include "app/system/sync/kepsyncwidget.h"

#include "support/refusingdevice.h"
#include "syncfixture.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/tiaddr.h"
#include "zangui/meters/ledindicator.h"
#include "zangui/scaling/widgethelpers.h"
#include "support/persistentobjectaccess.h"

#include <QAction>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>

namespace {

// The widget keeps working on the model made by SyncTest, so it is created after the base set-up
// and destroyed before the base tear-down.
class KepSyncWidgetTest : public SyncTest
{
protected:
    void SetUp() override
    {
        SyncTest::SetUp();
        widget = std::make_unique<KepSyncWidget>();
        widget->init(connected.get());
        widget->resize(424, 134);
        // isVisible() is true only when all parents are shown too, so without this every
        // visibility check would read false.
        widget->show();
    }
    void TearDown() override
    {
        // SyncTest::TearDown() destroys the connected model that init() received as a raw pointer,
        // so the widget has to go first.
        widget.reset();
        SyncTest::TearDown();
    }
    template <class W>
    W *child(const char *name) const
    {
        // The lookup matches the object name and any class derived from W, so child<QWidget>()
        // finds a button or a stack as well. A wrong name records a failure and yields null.
        W *found = widget->findChild<W *>(QLatin1String(name));
        EXPECT_TRUE(found) << name;
        return found;
    }
    // Save waits for the device's preset list link, which may still be syncing on a loaded machine.
    bool saveOffered() const
    {
        return waitFor([&] { return child<QWidget>("newPresetButton")->isEnabled(); }, 10000);
    }
    bool visible(const char *name) const { return child<QWidget>(name)->isVisible(); }
    bool enabled(const char *name) const { return child<QWidget>(name)->isEnabled(); }
    QString stateText() const
    {
        // Page 0 holds the plain text and the other page a progress bar, whose format string is
        // its text. Reading the page in front lets one table cover both kinds of state.
        return child<QStackedWidget>("stateDisplay")->currentIndex() == 0 ? child<QLineEdit>("stateLabel")->text()
                                                                           : child<QProgressBar>("progressBar")->format();
    }
    QAction *action(const QString &text) const
    {
        // Actions are matched by their exact text, trailing dots included, and the first match
        // wins.
        for (QAction *a : widget->findChildren<QAction *>())
            if (a->text() == text)
                return a;
        ADD_FAILURE() << text.toStdString();
        return nullptr;
    }
    QString objectPresetName(const Qel::DeviceObject *object) const
    {
        // Reads the name from the scenario object's own preset, so it shows what an upload left
        // there whatever the widget displays.
        return object->preset()->readValue(Zan::TIAddr{Zan::DeviceTag, Zan::NameTag}).toString();
    }

    std::unique_ptr<KepSyncWidget> widget;
};

} // namespace

TEST_F(KepSyncWidgetTest, EachStateSetsTheDisplayAndTheControls)
{
    Qel::MappedAmplifier *m = boundJov();
    ASSERT_TRUE(m);
    widget->setObject(jovAmp);
    const auto *style = ZanGui::GlobalStyleParams::instance();
    // One row per state. For example, FetchingState shows the preset controls but keeps both menu
    // actions disabled, whereas ReadyToSync shows the controls and enables the actions and the
    // sync button.
    const struct
    {
        State state;
        const char *text;
        QColor solid; // invalid: blinking
        const char *toolTipStart;
        bool sync, shown, actions;
        int buttonPage;
    } cases[] = {
        {State::Unmapped, "Not Identified", style->meterBackground(), "Object is not associated", true, false, false, 0},
        {State::Offline, "Offline", style->linkIndicatorOutOfSync(), "Physical device associated", false, false, false, 1},
        {State::Inconsistent, "Inconsistent", QColor(), "Object state is inconsistent\n", false, true, false, 1},
        {State::FetchingState, "Communicating...", style->linkIndicatorSyncing(), "Communicating with device", false, true, false, 1},
        {State::ReadyToSync, "Ready to Sync", QColor(), "Connection to the physical device", true, true, true, 1},
        {State::Syncing, "Syncing...", style->linkIndicatorSyncing(), "Syncing state", false, true, false, 1},
        {State::InSync, "In Sync", style->linkIndicatorInSync(), "In sync with state", false, true, true, 1},
        {State::SyncLost, "Out of Sync", QColor(), "Synchronisation to physical device has been lost", true, true, true, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // The state is set directly, with no sync running, so the eight rows can follow each other
        // in any order the table gives.
        m->setState(c.state);
        EXPECT_EQ(stateText(), c.text);
        // A blinking LED has no fixed colour to compare, so rows with an invalid colour skip this
        // check.
        if (c.solid.isValid()) {
            EXPECT_EQ(child<ZanGui::LedIndicator>("connectionLED")->color(), c.solid);
        }
        EXPECT_TRUE(child<QWidget>("connectionLED")->toolTip().startsWith(c.toolTipStart));
        EXPECT_EQ(child<QWidget>("stateDisplay")->toolTip(), child<QWidget>("connectionLED")->toolTip());
        // The sync button is compared in the seven states that have button page 1 in front;
        // Unmapped has page 0 there instead.
        if (c.state != State::Unmapped) {
            EXPECT_EQ(enabled("syncButton"), c.sync);
        }
        for (const char *name : {"presetSelectorStack", "menuButton", "newPresetButton"})
            EXPECT_EQ(visible(name), c.shown) << name;
        EXPECT_EQ(action("Manage User Presets...")->isEnabled(), c.actions);
        EXPECT_EQ(action("Test Channels...")->isEnabled(), c.actions);
        EXPECT_EQ(child<QStackedWidget>("buttonStack")->currentIndex(), c.buttonPage);
    }
}

TEST_F(KepSyncWidgetTest, AnOfflineStateClosesTheNameEntry)
{
    Qel::MappedAmplifier *m = boundJov();
    ASSERT_TRUE(m);
    widget->setObject(jovAmp);
    // click() does nothing on a disabled button, so the name entry would not open without this
    // wait.
    ASSERT_TRUE(saveOffered());
    child<QPushButton>("newPresetButton")->click();
    EXPECT_TRUE(visible("presetAddingLineEdit"));
    EXPECT_TRUE(child<QLineEdit>("presetAddingLineEdit")->text().startsWith("Preset "));
    // The link drops while the entry is still open, which is the case under test.
    m->setState(State::Offline);
    EXPECT_FALSE(visible("presetUploadStack"));
}

TEST_F(KepSyncWidgetTest, IdentifyNeedsACompatibleDeviceAndDetachUnmaps)
{
    // With a unique id of 0 the object is bound to no device, so it starts as "Not Identified".
    const int id = devices->addDspAmplifier(MappingDevices::JovType, Zan::DeviceUniqueId(0), 2, Zan::VendorId(0x31), QStringLiteral("Amp"),
                                            Zan::PresetInfoList::ActiveIndex);
    Qel::DeviceObject *amp = devices->deviceObject(devices->rowById(id));
    widget->setObject(amp);
    EXPECT_EQ(stateText(), "Not Identified");
    // No device has been added yet, so there is nothing to identify with, and the tool tip lists
    // the expected models instead.
    EXPECT_FALSE(enabled("identifyButton"));
    EXPECT_EQ(child<QWidget>("identifyButton")->toolTip(),
              "Expecting DSPs:" + ZanGui::toHtmlUl(amp->deviceSpecMini().fullModelIds()));
    addDevice(MappingDevices::makeJovModule(JovUid, QStringLiteral("Front")));
    ASSERT_TRUE(waitFor([&] { return enabled("identifyButton"); }));
    EXPECT_EQ(child<QWidget>("identifyButton")->toolTip(), "Identify with a physical device found in the network");

    // boundJov() is not used in this test, so jov is still null and the device added above is
    // taken from row 0 of the model.
    mapper->mapDeviceToObject(jov ? jov : connected->deviceForRow(0), amp);
    ASSERT_TRUE(waitFor([&] { return child<QStackedWidget>("buttonStack")->currentIndex() == 1; }));
    child<QPushButton>("detachButton")->click();
    EXPECT_TRUE(waitFor([&] { return stateText() == "Not Identified"; }));
    EXPECT_EQ(child<QStackedWidget>("buttonStack")->currentIndex(), 0);
    // Detaching must also clear the id stored in the object, not just change the display.
    EXPECT_FALSE(Qel::readText(*amp, QStringLiteral("dsp.unique_id")).isValid());
}

TEST_F(KepSyncWidgetTest, EscapeClosesTheNameEntryWithoutUploading)
{
    ASSERT_TRUE(boundJov<RefusingJovDevice>());
    // The cast is valid because boundJov<RefusingJovDevice>() created the device with exactly this
    // class.
    auto *device = static_cast<RefusingJovDevice *>(jov);
    widget->setObject(jovAmp);
    ASSERT_TRUE(saveOffered());
    child<QPushButton>("newPresetButton")->click();
    auto *edit = child<QLineEdit>("presetAddingLineEdit");
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_FALSE(visible("presetUploadStack"));
    // An upload that must not happen cannot be waited for, so a short pause gives a stray write
    // time to reach the device.
    QTest::qWait(50);
    EXPECT_EQ(device->writeCounts.value(Zan::BasicHeader::MsgPreset), 0);
}

// A refused upload restores the object's name: before, the object kept a name no device preset has.
TEST_F(KepSyncWidgetTest, ARefusedUploadSaysWhyAndRestoresTheObjectsName)
{
    ASSERT_TRUE(boundJov<RefusingJovDevice>());
    auto *device = static_cast<RefusingJovDevice *>(jov);
    // The refusal has to be queued before Return starts the upload. The message box reports this
    // Busy answer as error code 3.
    device->refusals.append({Zan::BasicHeader::MsgPreset, 0, Zan::DeviceError::Busy, true});
    widget->setObject(jovAmp);
    // Taken before the upload, as the reference for the restored name at the end.
    const QString before = objectPresetName(jovAmp);
    ASSERT_TRUE(saveOffered());
    child<QPushButton>("newPresetButton")->click();
    auto *edit = child<QLineEdit>("presetAddingLineEdit");
    edit->setText(QStringLiteral("Evening"));
    // The answer is prepared before the upload starts, so that it is there when the error box
    // asks.
    prompter.answer(QStringLiteral("Close"));
    QTest::keyClick(edit, Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return !prompter.shown.isEmpty(); }, 10000));
    const auto &box = prompter.shown.first();
    EXPECT_EQ(box.icon, Prompter::Icon::Critical);
    // The title names the device, "Front", and not the scenario object, "Amp".
    EXPECT_EQ(box.title, "Failed Uploading Preset to \"Front\"");
    EXPECT_EQ(box.text, "<h3>Failed Uploading Preset to \"Front\":</h3><p>Request was rejected by \"Front\" (error code 3)</p>");
    EXPECT_FALSE(visible("presetUploadStack"));
    EXPECT_EQ(objectPresetName(jovAmp), before);
}

TEST_F(KepSyncWidgetTest, AnUploadStoresThePresetOnTheDevice)
{
    ASSERT_TRUE(boundJov<RefusingJovDevice>());
    widget->setObject(jovAmp);
    ASSERT_TRUE(saveOffered());
    child<QPushButton>("newPresetButton")->click();
    auto *edit = child<QLineEdit>("presetAddingLineEdit");
    edit->setText(QStringLiteral("Evening"));
    QTest::keyClick(edit, Qt::Key_Return);
    // The entry closing marks the end of the upload; only then are the absence of an error box and
    // the object's new name meaningful.
    ASSERT_TRUE(waitFor([&] { return !visible("presetUploadStack"); }, 10000));
    EXPECT_TRUE(prompter.shown.isEmpty());
    EXPECT_EQ(objectPresetName(jovAmp), "Evening");
    auto *device = static_cast<RefusingJovDevice *>(jov);
    // The device must see exactly one preset write. On failure the number of different message
    // kinds written is printed.
    EXPECT_TRUE(waitFor([&] { return device->writeCounts.value(Zan::BasicHeader::MsgPreset) == 1; }))
        << device->writeCounts.keys().size();
}

TEST_F(KepSyncWidgetTest, ANullObjectFirstDoesNotRefresh)
{
    // Starting with null must leave the state text empty, and a real object set afterwards must
    // still be displayed normally.
    widget->setObject(nullptr);
    EXPECT_TRUE(child<QLineEdit>("stateLabel")->text().isEmpty());
    Qel::MappedAmplifier *m = boundJov();
    ASSERT_TRUE(m);
    widget->setObject(jovAmp);
    EXPECT_EQ(stateText(), "Ready to Sync");
}
