/*
 * Tests the three sync dialogs for amplifiers, speakers and second-type amplifiers, over links to
 * mock devices. A bound link starts in ReadyToSync; the dialog shows the project's values beside
 * the device's, and accepting it or pressing a sync button starts a sync that goes on after the
 * dialog has closed. Tests therefore wait for settles() before they compare names on both sides.
 * The tests of controls set the link's state by hand and run no sync.
 */
#include "app/system/sync/kepsyncamp2dialog.h"
#include "app/system/sync/kepsyncdialog.h"
#include "app/system/sync/kepsyncspeakerdialog.h"

#include "syncfixture.h"
#include "zangui/widgets/extendedbusyanimation.h"

#include <QFrame>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>

namespace {

// Reports a missing child by its name and returns null, which the callers use unchecked, so the
// names must match those in the dialogs.
template <class W>
W *child(const QWidget &dialog, const char *name)
{
    W *found = dialog.findChild<W *>(QLatin1String(name));
    EXPECT_TRUE(found) << name;
    return found;
}

// Finds the animation by type alone, which needs no object name but relies on the dialog having
// one.
bool busy(const QWidget &dialog)
{
    return dialog.findChild<ZanGui::ExtendedBusyAnimation *>()->isBusy();
}

bool enabled(const QWidget &dialog, const char *name)
{
    return child<QWidget>(dialog, name)->isEnabled();
}

using SyncDialogTest = SyncTest;

} // namespace

// The scenario amplifier "Amp" differs from the module "Front" in its name only.
TEST_F(SyncDialogTest, AmplifierDialogShowsBothSidesAndSyncsTheChosenWay)
{
    Qel::MappedAmplifier *m = boundJov();
    ASSERT_TRUE(m);
    ASSERT_EQ(m->state(), State::ReadyToSync);
    {
        // The block destroys the dialog before the wait below, so the sync has to finish without
        // it.
        KepSyncDialog dialog(m);
        auto *nameKep = child<QRadioButton>(dialog, "nameFromKepButton");
        auto *nameDevice = child<QRadioButton>(dialog, "nameFromDeviceButton");
        EXPECT_EQ(nameKep->text(), "Amp");
        EXPECT_EQ(nameDevice->text(), "Front");
        EXPECT_TRUE(nameDevice->isChecked()) << "the device wins by default";
        EXPECT_TRUE(nameKep->isEnabled());
        // Icons are recognised by colour: the colour a label shows is compared with that of the
        // named icon.
        EXPECT_EQ(shownColour(child<QLabel>(dialog, "nameInSyncLabel")), colourOf("exchange32"));
        // The arrow follows the chosen direction: left while the device's name is taken, right
        // once the project's name is chosen further down.
        EXPECT_EQ(shownColour(child<QLabel>(dialog, "nameArrowLabel")), colourOf("leftarrow32"));
        // The audio settings agree: no choice, a check mark, no arrow, both drawn as chosen.
        auto *audioKep = child<QRadioButton>(dialog, "audioFromKepButton");
        EXPECT_FALSE(audioKep->isEnabled());
        EXPECT_EQ(shownColour(child<QLabel>(dialog, "audioInSyncLabel")), colourOf("check32"));
        // An invalid colour means that the label shows no icon.
        EXPECT_FALSE(shownColour(child<QLabel>(dialog, "audioArrowLabel")).isValid());
        // A dynamic property, as the button is not really the chosen one; if it were not set,
        // toBool() would give false.
        EXPECT_TRUE(audioKep->property("fake_check").toBool());
        // The gain is written with one decimal, so -3 reads "-3.0 dB".
        EXPECT_EQ(child<QRadioButton>(dialog, "gainFromKepButton")->text(),
                  QStringLiteral("%1 dB").arg(QString::number(jovAmp->dspMasterGain(), 'f', 1)));

        nameKep->setChecked(true);
        EXPECT_EQ(shownColour(child<QLabel>(dialog, "nameArrowLabel")), colourOf("arrowright32"));
        EXPECT_TRUE(enabled(dialog, "okayButton"));
        // The dialog is not shown here, so isVisible() would be false in any case; isVisibleTo()
        // tells whether the button would appear with the dialog.
        EXPECT_FALSE(child<QWidget>(dialog, "refetchButton")->isVisibleTo(&dialog));
        child<QPushButton>(dialog, "okayButton")->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    ASSERT_TRUE(settles(m));
    EXPECT_EQ(m->state(), State::InSync);
    EXPECT_EQ(jov->deviceData().name(), "Amp") << "the scenario's name went to the device";
    EXPECT_EQ(jovAmp->name(), "Amp");
}

TEST_F(SyncDialogTest, AmplifierDialogDefaultsTakeEverythingFromTheDevice)
{
    Qel::MappedAmplifier *m = boundJov();
    ASSERT_TRUE(m);
    KepSyncDialog dialog(m);
    // Nothing is chosen by hand, so the default direction applies and "Front" replaces "Amp" in
    // the project.
    dialog.accept();
    ASSERT_TRUE(settles(m));
    EXPECT_EQ(m->state(), State::InSync);
    EXPECT_EQ(jovAmp->name(), "Front");
    EXPECT_EQ(jov->deviceData().name(), "Front");
}

// Every state's controls; "Perform Sync", "Sync to Device" and "Sync from Device" only where a sync runs
// (F23: elsewhere they closed the dialog as accepted without a sync).
TEST_F(SyncDialogTest, AmplifierDialogControlsPerState)
{
    Qel::MappedAmplifier *m = boundJov();
    ASSERT_TRUE(m);
    KepSyncDialog dialog(m);
    // Shown because the loop checks the button with isVisible() and the end of the test checks
    // that the dialog stays open.
    dialog.show();
    const struct
    {
        State state;
        // Offline and FetchingState show the refetch button greyed out, while SyncLost also
        // enables it: its row reads false, true, true, false, false.
        bool okay, refetchShown, refetchEnabled, frame, busy;
    } cases[] = {
        {State::Offline, false, true, false, false, false},
        {State::FetchingState, false, true, false, false, true},
        {State::ReadyToSync, true, false, false, true, false},
        {State::Syncing, false, false, false, false, false},
        {State::InSync, false, false, false, false, false},
        {State::SyncLost, false, true, true, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.state));
        m->setState(c.state);
        EXPECT_EQ(enabled(dialog, "okayButton"), c.okay);
        EXPECT_EQ(child<QWidget>(dialog, "refetchButton")->isVisible(), c.refetchShown);
        EXPECT_EQ(enabled(dialog, "refetchButton"), c.refetchEnabled);
        EXPECT_EQ(enabled(dialog, "directionSelectionFrame"), c.frame);
        EXPECT_EQ(busy(dialog), c.busy);
    }
    // Out of ReadyToSync an accept does nothing: the dialog stays open and the state stays.
    m->setState(State::InSync);
    dialog.accept();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(m->state(), State::InSync);
    // The default direction takes the device's name, so a sync that ran after all would have left
    // "Front" here.
    EXPECT_EQ(jovAmp->name(), "Amp");
}

TEST_F(SyncDialogTest, SpeakerAndAmp2DialogsControlsPerState)
{
    Qel::MappedSpeaker *speakerLink = boundSpeaker();
    ASSERT_TRUE(speakerLink);
    Qel::MappedAmplifier2 *amp2Link = boundAmp2();
    ASSERT_TRUE(amp2Link);
    KepSyncSpeakerDialog speakerDialog(speakerLink);
    KepSyncAmp2Dialog amp2Dialog(amp2Link);
    const struct
    {
        State state;
        // One flag covers the sync buttons and the direction frame, since they are enabled
        // together, in ReadyToSync and in no other state of the table.
        bool ready;
        bool busy;
    } cases[] = {
        {State::Unmapped, false, false},  {State::Offline, false, false}, {State::Inconsistent, false, false},
        {State::FetchingState, false, true}, {State::ReadyToSync, true, false}, {State::Syncing, false, false},
        {State::InSync, false, false},    {State::SyncLost, false, false},
    };
    // Pairs each dialog with its link through their base classes, so that one loop can run both
    // over the same table.
    const std::pair<QDialog *, Qel::AbstractMappedDevice *> dialogs[] = {{&speakerDialog, speakerLink},
                                                                         {&amp2Dialog, amp2Link}};
    for (const auto &[dialog, link] : dialogs) {
        for (const auto &c : cases) {
            // The dialog's object name and the state number tell the 2 * 8 = 16 combinations apart
            // in a failure.
            SCOPED_TRACE(dialog->objectName().toStdString() + " " + std::to_string(int(c.state)));
            link->setState(c.state);
            for (const char *name : {"okayButton", "syncToButton", "directionSelectionFrame"})
                EXPECT_EQ(enabled(*dialog, name), c.ready) << name;
            EXPECT_EQ(enabled(*dialog, "syncFromButton"), c.ready) << "the device's preset is usable";
            EXPECT_EQ(busy(*dialog), c.busy);
        }
    }
}

TEST_F(SyncDialogTest, SpeakerDialogSyncsEverythingOneWay)
{
    Qel::MappedSpeaker *m = boundSpeaker();
    ASSERT_TRUE(m);
    // The sync buttons are enabled in this state only, and click() does nothing on a disabled
    // button.
    ASSERT_EQ(m->state(), State::ReadyToSync);
    {
        KepSyncSpeakerDialog dialog(m);
        EXPECT_EQ(child<QStackedWidget>(dialog, "stack")->currentIndex(), 0);
        EXPECT_EQ(child<QRadioButton>(dialog, "nameFromKepButton")->text(), "Left");
        EXPECT_EQ(child<QRadioButton>(dialog, "audioFromKepButton")->text(), "(UI State)");
        child<QPushButton>(dialog, "customButton")->click();
        // The custom button turns to the second page; the one-way button pressed next lies outside
        // that choice and still syncs everything.
        EXPECT_EQ(child<QStackedWidget>(dialog, "stack")->currentIndex(), 1);
        child<QPushButton>(dialog, "syncToButton")->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    ASSERT_TRUE(settles(m));
    // No row was chosen by hand: the button alone sends the project's name to the device, so both
    // sides end with "Left".
    EXPECT_EQ(beam->deviceData().name(), "Left");
    EXPECT_EQ(speaker->name(), "Left");
}

TEST_F(SyncDialogTest, Amp2DialogLibraryRowAndSyncFromDevice)
{
    Qel::MappedAmplifier2 *m = boundAmp2();
    ASSERT_TRUE(m);
    ASSERT_EQ(m->state(), State::ReadyToSync);
    {
        KepSyncAmp2Dialog dialog(m);
        auto *libKep = child<QRadioButton>(dialog, "presetLibFromKepButton");
        auto *libDevice = child<QRadioButton>(dialog, "presetLibFromDeviceButton");
        EXPECT_TRUE(libKep->isChecked());
        EXPECT_FALSE(libDevice->isEnabled()) << "never the source of the library";
        // Both version texts come from the link, so the test depends on no particular library
        // version.
        EXPECT_EQ(libDevice->text(), m->presetLibVersionTxtDevice());
        EXPECT_EQ(libKep->text(), m->presetLibVersionTxtKep());
        EXPECT_EQ(child<QRadioButton>(dialog, "nameFromDeviceButton")->text(), "Front");
        // Choosing another name direction leaves the library row's choice alone.
        child<QRadioButton>(dialog, "nameFromKepButton")->setChecked(true);
        EXPECT_TRUE(libKep->isChecked());
        // The project's name has just been chosen, yet this button takes everything from the
        // device: the object ends up as "Front" below.
        child<QPushButton>(dialog, "syncFromButton")->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    // The dialog is gone by now; the new name reaches the object during the sync, so it is read
    // after the link has settled.
    ASSERT_TRUE(settles(m));
    EXPECT_EQ(amp2->name(), "Front");
}
