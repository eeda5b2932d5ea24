/*
 * Drives the Krel toolbar against a connected test amplifier and checks what it shows, what it
 * asks and what reaches the device. A table covers the pure function that decides which preset
 * actions are enabled; the tests after it trigger the real actions and editors, found by object
 * name. The device answers later, so a test first waits for the expected effect, then for the link
 * to be in step, and only then reads values. Message boxes and file choosers are scripted: the
 * answer has to be set before the action that opens them is triggered.
 */
#include "app/devices/krel/toolbar.h"

#include "krelapptest.h"
#include "krelpresets.h"
#include "qel/preset/channelconsistency.h"
#include "zan/binary/binaryfileimportexport.h"
#include "zan/devices/presetlistsyncer.h"
#include "zan/preset/presetxmlreader.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

#include "zangui/input/lineedit.h"

using KrelCon::PresetActionStates;
using KrelCon::Toolbar;
using namespace KrelTest;

namespace {

// Each row gives the six inputs and the six results as a string of digits, so a failure shows at
// once which action differs. Example: with no free slot but a modified, stored user preset, the
// result is 011110: saving and importing need a slot, while revert, overwrite, delete and export
// do not.
TEST(PresetActionStates, FollowTheLinkTheInsertModeTheRoomTheChangesAndTheKindOfPreset)
{
    // Columns of the result: save new, revert, overwrite, delete, export, import.
    const struct
    {
        bool inSync;
        bool insertMode;
        // In these rows only 0 closes save new and import; -1 and 3 give the same result.
        int freeSlots;
        bool modified;
        // Revert needs this together with modified: the row with modified set and stored unset
        // still gives 0 in the second column.
        bool stored;
        // Opens delete for a stored preset; overwrite needs modified as well.
        bool user;
        const char *expected;
    } cases[] = {
        {true, false, -1, false, true, false, "100011"}, // an unreported count is room
        {true, false, 3, false, true, false, "100011"},
        {true, false, 0, false, true, false, "000010"},  // no room: neither save nor import
        {true, false, 3, true, true, false, "110011"},   // a modified factory preset: revert only
        {true, false, 3, true, false, false, "100011"},  // modified, but no stored preset to revert to
        {true, false, 3, false, true, true, "100111"},   // an unmodified user preset: delete, no overwrite
        {true, false, 3, true, true, true, "111111"},
        {true, false, 0, true, true, true, "011110"},
        {true, true, 3, true, true, true, "000000"},     // typing a name disables everything
        {false, false, 3, true, true, true, "000000"},   // not in step disables everything
    };
    for (const auto &c : cases) {
        const PresetActionStates s =
            KrelCon::presetActionStates(c.inSync, c.insertMode, c.freeSlots, c.modified, c.stored, c.user);
        QByteArray got;
        // The order of this list has to follow the columns of expected. A swap would compile and
        // compare the wrong actions.
        for (bool b : {s.saveNew, s.revert, s.overwrite, s.remove, s.exportPreset, s.importPreset})
            got += b ? '1' : '0';
        // The message carries the six inputs in the order of the struct, since the digits alone do
        // not tell which row failed.
        EXPECT_EQ(got, QByteArray(c.expected)) << c.inSync << c.insertMode << c.freeSlots << c.modified << c.stored << c.user;
    }
}

// Gives each test a freshly connected amplifier and a toolbar working on it. The pointers to the
// manager, the live preset and the syncer are borrowed: the fixture never deletes them.
class ToolbarTest : public KrelAppTest
{
protected:
    void SetUp() override
    {
        KrelAppTest::SetUp();
        manager = connectedAmplifier(withExampleData);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use
        // manager and what is derived from it without checking again.
        ASSERT_NE(manager, nullptr);
        live = manager->preset();
        syncer = manager->presetListSyncer();
        // The interest in both lists is declared before the wait below, and it is kept in a member
        // so that it lasts for the whole test instead of ending with SetUp.
        interest = Qel::SyncInterest({Cat::PresetList, Cat::XoverPresetInfoList}, manager);
        // The toolbar is built only after the link is in step, so its first state is already the
        // settled one.
        ASSERT_TRUE(settled());
        extra = new QAction(QStringLiteral("Extra"), &window);
        toolbar = new Toolbar(live, manager, repository(), extra, &window);
    }
    // Looks only at the link state, not at whether a certain change has arrived. Callers that
    // expect a change therefore wait for its effect first and call this second.
    bool settled()
    {
        return waitFor([&] { return manager->currentLinkState() == State::InSync; }, 10000);
    }
    // The search goes by object name and gives null when nothing matches, so the names used in the
    // tests must be exactly those the toolbar sets.
    QAction *action(const char *name) const { return toolbar->findChild<QAction *>(QLatin1String(name)); }
    template <class W>
    W *child(const char *name) const
    {
        return toolbar->findChild<W *>(QLatin1String(name));
    }
    // Gives the digits in the same column order as the table above: save new, revert, overwrite,
    // delete, export, import. The expected strings of both can be compared directly.
    QString enabledActions() const
    {
        QString s;
        for (const char *name : {"saveNewAction", "revertAction", "overwriteAction", "deleteAction", "exportAction",
                                 "importAction"})
            s += action(name)->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        return s;
    }
    // Reads from a preset built out of the device's own state, so it shows what has arrived there,
    // whereas live shows the local side. The two can differ: one test below has 96000 in live
    // while this still gives 48000.
    QVariant received(const QString &address) const { return device->buildCurrentPreset()->readValue(at(address)); }
    // Stores the live preset as a new user preset through the name edit; waits until it is active.
    bool saveNewUserPreset(const QString &name)
    {
        // Triggering the action opens the name edit; nothing is stored until the edit is finished.
        action("saveNewAction")->trigger();
        auto *edit = child<ZanGui::LineEdit>("presetNameEdit");
        edit->setText(name);
        // Setting the text from code does not end the editing, so the signal is emitted by hand.
        emit edit->editingFinished();
        // An active preset with unsaved changes is shown with an asterisk, as in "Show A*".
        // Waiting for the bare name therefore waits until the new preset is both active and
        // unchanged.
        return waitFor([&] { return toolbar->findChild<QComboBox *>(QStringLiteral("presetSelector"))->currentText() == name; },
                       10000)
               && settled();
    }
    // A live edit: the active preset has unsaved changes once the device reports it.
    bool modifyLivePreset()
    {
        // With false as the last argument the write counts as a local edit and goes out to the
        // device. With true, as the sample rate test uses it, nothing is sent. Callers compare
        // against the value 4.5, so it must change together with them.
        live->writeValue(at(QStringLiteral("/device/input[0]/gain")), 4.5, false);
        return waitFor([&] { return syncer->isDirty(); }, 10000) && settled();
    }
    QByteArray read(const QString &path)
    {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }

    // SetUp reads this when it connects the amplifier, so a derived fixture has to change it in
    // its constructor; a change in the test body comes too late.
    bool withExampleData = true;
    QWidget window;
    Qel::SyncManagerAmp2 *manager = nullptr;
    Zan::DPreset *live = nullptr;
    Zan::PresetListSyncer *syncer = nullptr;
    Qel::SyncInterest interest;
    QAction *extra = nullptr;
    Toolbar *toolbar = nullptr;
    ScriptedFileChoosers choosers;
    // Short names for members of choosers. They bind to that object, so it is declared before
    // them. An empty saveAnswer acts as a cancelled chooser.
    QString &openAnswer = choosers.openAnswer;
    QString &saveAnswer = choosers.saveAnswer;
    // One entry for each opened chooser: the title at 0, the proposed path at 1 and the file
    // filter at 2.
    QList<QStringList> &chooserCalls = choosers.calls;
};

TEST_F(ToolbarTest, BuildsTheFormTheMenuAndTheSelectors)
{
    EXPECT_EQ(child<ZanGui::LineEdit>("deviceNameEdit")->text(), QStringLiteral("Krel One"));
    // Page 0 holds the selector and page 1 the name edit, which is shown only while a new preset
    // is being named.
    EXPECT_EQ(child<QStackedWidget>("presetStack")->currentIndex(), 0);
    EXPECT_EQ(child<ZanGui::LineEdit>("presetNameEdit")->maxLength(), 23);
    QMenu *menu = child<QPushButton>("presetMenuButton")->menu();
    ASSERT_NE(menu, nullptr);
    QStringList texts;
    // Separators are written as a dash so that the comparison also fixes how the entries are
    // grouped. The last entry is the action handed to the constructor.
    for (QAction *a : menu->actions())
        texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(texts, (QStringList{"Save to New User Preset", "Revert to this Preset", "Overwrite this User Preset",
                                  "Delete this User Preset", "-", "Export Current Preset to File...",
                                  "Import Preset from File...", "-", "Extra"}));
    auto *sr = child<QComboBox>("srSelector");
    ASSERT_EQ(sr->count(), 2);
    EXPECT_EQ(sr->itemText(0), QStringLiteral("48 kHz"));
    EXPECT_EQ(sr->itemText(1), QStringLiteral("96 kHz"));
    // The text is in kHz, but the item data carries the rate in Hz, the unit used at
    // /device/samplerate.
    EXPECT_EQ(sr->itemData(1), QVariant(96000.0));
    // The live preset is no stored preset: only saving, exporting and importing are offered, also once it
    // is changed (there is nothing to revert to).
    EXPECT_EQ(enabledActions(), QStringLiteral("100011"));
    ASSERT_TRUE(modifyLivePreset());
    EXPECT_EQ(enabledActions(), QStringLiteral("100011"));
}

// Goes through naming twice, once cancelled and once finished, and follows the enabled actions
// through each stage.
TEST_F(ToolbarTest, NewUserPresetIsNamedInPlaceAndEscapeStoresNothing)
{
    action("saveNewAction")->trigger();
    auto *edit = child<ZanGui::LineEdit>("presetNameEdit");
    EXPECT_EQ(child<QStackedWidget>("presetStack")->currentIndex(), 1);
    EXPECT_EQ(edit->text(), manager->presetNamingSuggestion());
    // The whole suggestion is selected, so the first typed character replaces it.
    EXPECT_EQ(edit->selectedText(), edit->text());
    // All six actions are off while a name is typed, which keeps a second preset command from
    // starting in between.
    EXPECT_EQ(enabledActions(), QStringLiteral("000000"));
    emit edit->editingCancelled();
    EXPECT_EQ(child<QStackedWidget>("presetStack")->currentIndex(), 0);
    EXPECT_EQ(enabledActions(), QStringLiteral("100011"));
    emit edit->editingFinished(); // after a cancel: not in insert mode, nothing stored
    // A store sent by mistake would reach the list only after a while. Without this pause the next
    // check would pass before anything could have gone wrong.
    QTest::qWait(50);
    EXPECT_EQ(syncer->presetList().names(), QStringList());

    ASSERT_TRUE(saveNewUserPreset(QStringLiteral("Show A")));
    EXPECT_EQ(syncer->presetList().names(), QStringList{"Show A"});
    EXPECT_EQ(child<QStackedWidget>("presetStack")->currentIndex(), 0);
    // A stored user preset without changes: it can be deleted, not overwritten or reverted.
    EXPECT_EQ(enabledActions(), QStringLiteral("100111"));
    ASSERT_TRUE(modifyLivePreset());
    // One live edit turns 100111 into 111111: revert and overwrite become useful only when the
    // live state differs from the stored preset.
    EXPECT_EQ(enabledActions(), QStringLiteral("111111"));
    EXPECT_EQ(child<QComboBox>("presetSelector")->currentText(), QStringLiteral("Show A*"));
}

TEST_F(ToolbarTest, DeleteAsksFirstAndCancelKeepsTheUserPreset)
{
    ASSERT_TRUE(saveNewUserPreset(QStringLiteral("Show A")));
    prompter.close(); // Escape answers Cancel
    action("deleteAction")->trigger();
    // The question is asked and answered inside trigger(), so it is already recorded here without
    // any waiting.
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown[0].title, QStringLiteral("Delete User Preset?"));
    EXPECT_TRUE(prompter.shown[0].text.contains(QLatin1String("\"Show A\"")));
    EXPECT_EQ(prompter.shown[0].buttons, (QStringList{"Delete", "Cancel"}));
    // Only Delete is marked as destructive; Cancel is not.
    EXPECT_EQ(prompter.shown[0].destructive, QStringList{"Delete"});
    QTest::qWait(50);
    // The list is read after the link has settled, so a deletion that went out in spite of Cancel
    // would be seen.
    ASSERT_TRUE(settled());
    EXPECT_EQ(syncer->presetList().names(), QStringList{"Show A"});

    // The answer is set before the trigger, because trigger() returns only after the box has been
    // answered.
    prompter.answer(QStringLiteral("Delete"));
    action("deleteAction")->trigger();
    ASSERT_TRUE(waitFor([&] { return syncer->presetList().names().isEmpty(); }, 10000));
}

// Switches from a changed "Show B" to "Show A" twice: first the question is cancelled, then
// confirmed. The same index is set both times, which works only because cancelling puts the
// selector back.
TEST_F(ToolbarTest, ChoosingAnotherPresetWithUnsavedChangesAsksFirst)
{
    ASSERT_TRUE(saveNewUserPreset(QStringLiteral("Show A")));
    // The second save makes "Show B" the active preset, so the edit that follows belongs to it and
    // "Show A" keeps the old gain.
    ASSERT_TRUE(saveNewUserPreset(QStringLiteral("Show B")));
    ASSERT_TRUE(modifyLivePreset());
    auto *selector = child<QComboBox>("presetSelector");
    ASSERT_EQ(selector->count(), 2);
    // "Show A" is not active and so carries no asterisk; findText needs the exact text, which
    // would fail for the active "Show B*".
    const int showA = selector->findText(QStringLiteral("Show A"));
    ASSERT_GE(showA, 0);

    prompter.answer(QStringLiteral("Cancel"));
    // Setting the index from code is handled like a choice by the user: the question has appeared
    // by the time the call returns.
    selector->setCurrentIndex(showA);
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown[0].title, QStringLiteral("Discard Changes to Current Preset?"));
    EXPECT_EQ(prompter.shown[0].buttons, (QStringList{"Switch Preset and Discard Changes", "Cancel"}));
    EXPECT_EQ(selector->currentText(), QStringLiteral("Show B*")) << "the active preset is shown again";
    QTest::qWait(50);
    EXPECT_TRUE(syncer->isDirty()) << "nothing recalled";
    EXPECT_DOUBLE_EQ(live->readValue(at(QStringLiteral("/device/input[0]/gain"))).toDouble(), 4.5);

    prompter.answer(QStringLiteral("Switch Preset and Discard Changes"));
    selector->setCurrentIndex(showA);
    // Both conditions are needed: the name tells that the other preset is active, the dirty flag
    // that the edit is gone.
    ASSERT_TRUE(waitFor([&] { return selector->currentText() == QStringLiteral("Show A") && !syncer->isDirty(); }, 10000));
    ASSERT_TRUE(settled());
    // The recalled gain is the one from before the edit, since "Show A" was stored earlier.
    EXPECT_NE(live->readValue(at(QStringLiteral("/device/input[0]/gain"))).toDouble(), 4.5);
}

TEST_F(ToolbarTest, RevertRecallsTheStoredPreset)
{
    // Read before saving and editing, so it is the very value that goes into the stored preset.
    const double stored = live->readValue(at(QStringLiteral("/device/input[0]/gain"))).toDouble();
    ASSERT_TRUE(saveNewUserPreset(QStringLiteral("Show A")));
    ASSERT_TRUE(modifyLivePreset());
    action("revertAction")->trigger();
    ASSERT_TRUE(waitFor([&] { return !syncer->isDirty(); }, 10000));
    ASSERT_TRUE(settled());
    EXPECT_DOUBLE_EQ(live->readValue(at(QStringLiteral("/device/input[0]/gain"))).toDouble(), stored);
    // Revert discards the edit without a question, unlike deleting or choosing another preset.
    EXPECT_TRUE(prompter.shown.isEmpty());
}

TEST_F(ToolbarTest, DeviceNameGoesToTheDeviceOnlyWhenItChanged)
{
    auto *edit = child<ZanGui::LineEdit>("deviceNameEdit");
    edit->setText(QStringLiteral("Krel Two"));
    emit edit->editingFinished();
    // Checks the device's own data rather than the edit, which shows the new name in any case.
    ASSERT_TRUE(waitFor([&] { return device->deviceData().name() == QStringLiteral("Krel Two"); }, 10000));
    edit->setText(QStringLiteral("Typed"));
    emit edit->editingCancelled();
    // Cancelling puts back the name of the device and drops the typed text.
    EXPECT_EQ(edit->text(), manager->device()->name());
}

// The same fixture with an amplifier that holds no channels, which is the state in which the
// sample rate may be chosen.
class EmptyAmplifierToolbarTest : public ToolbarTest
{
protected:
    // The flag belongs to the base class, so it can only be assigned in the body here and not in
    // an initialiser list. The constructor runs before SetUp, so the value is in place in time.
    EmptyAmplifierToolbarTest() { withExampleData = false; }
};

TEST_F(EmptyAmplifierToolbarTest, SampleRateIsOfferedOnlyWithoutChannelsAndGoesToTheDevice)
{
    auto *sr = child<QComboBox>("srSelector");
    ASSERT_TRUE(sr->isEnabled());
    EXPECT_EQ(sr->currentText(), QStringLiteral("48 kHz"));
    // Index 1 is the 96 kHz entry.
    sr->setCurrentIndex(1);
    ASSERT_TRUE(waitFor([&] { return received(QStringLiteral("/device/samplerate")).toDouble() == 96000.0; }, 10000));

    // A channel an output plays disables the selector; deleting it (its item stays) enables it again.
    std::unique_ptr<Zan::DPreset> withChannel(live->clone());
    // The changes are made on a clone and taken over into live in one step each time, so the
    // toolbar never sees a half-built channel.
    setChannel(withChannel.get(), 0, QStringLiteral("Main"), 1);
    live->copyStateFrom(withChannel.get(), true);
    EXPECT_TRUE(sr->isEnabled()) << "a named channel no output plays is not in use";
    // From here on an output plays the channel. That is what closes the selector, not the name of
    // the channel.
    setOutput(withChannel.get(), 0, 0, 0);
    live->copyStateFrom(withChannel.get(), true);
    EXPECT_FALSE(sr->isEnabled());
    Qel::Amp2::setChannelToNull(withChannel.get(), at(QStringLiteral("/device/input[0]")));
    live->copyStateFrom(withChannel.get(), true);
    EXPECT_TRUE(sr->isEnabled());
    // The clone was taken after the change to 96 kHz, so copying its state back keeps that rate.
    EXPECT_EQ(sr->currentText(), QStringLiteral("96 kHz"));
}

TEST_F(EmptyAmplifierToolbarTest, SampleRateFromTheDeviceIsShownWithoutBeingWrittenBack)
{
    // With an unchanged stored preset active, a rate written back by the selector would show up as
    // an unsaved change.
    ASSERT_TRUE(saveNewUserPreset(QStringLiteral("Show A")));
    auto *sr = child<QComboBox>("srSelector");
    QSignalSpy syncs(manager, &Qel::AbstractSyncManager::presetSyncStarted);
    // The last argument true makes the write look like a value that came from the device: the
    // selector has to follow it without answering with a write of its own.
    live->writeValue(at(QStringLiteral("/device/samplerate")), 96000.0, true);
    EXPECT_EQ(sr->currentText(), QStringLiteral("96 kHz"));
    QTest::qWait(50);
    EXPECT_EQ(syncs.count(), 0);
    EXPECT_FALSE(syncer->isDirty());
    // The device keeps its 48000 because the write touched only the live preset.
    EXPECT_DOUBLE_EQ(received(QStringLiteral("/device/samplerate")).toDouble(), 48000.0);
    // A rate the selector does not offer leaves it without an item.
    live->writeValue(at(QStringLiteral("/device/samplerate")), 44100.0, true);
    EXPECT_EQ(sr->currentIndex(), -1);
}

// Exports three times: unchanged, changed and cancelled. The proposed file name and the name
// inside the file follow different rules in the first two.
TEST_F(ToolbarTest, ExportKeepsTheOwnNameOfAnUnchangedPresetAndNamesAChangedOneAfterTheFile)
{
    ASSERT_TRUE(saveNewUserPreset(QStringLiteral("Show A")));
    saveAnswer = folder().filePath(QStringLiteral("Other.cvdp"));
    action("exportAction")->trigger();
    ASSERT_EQ(chooserCalls.size(), 1);
    EXPECT_EQ(chooserCalls[0][0], QStringLiteral("Export User Preset..."));
    // An unchanged preset is proposed under its own name, whatever file name is chosen afterwards.
    EXPECT_TRUE(chooserCalls[0][1].endsWith(QLatin1String("/Show A.cvdp"))) << chooserCalls[0][1].toStdString();
    EXPECT_EQ(chooserCalls[0][2], QStringLiteral("User Presets (*.cvdp);;Binary for Debugging (*.bin)"));
    std::unique_ptr<Zan::DPreset> file = Zan::PresetXmlReader::buildPresetUP(saveAnswer, repository());
    ASSERT_NE(file, nullptr);
    // The type id marks a user preset file; the import test uses another id to get a file refused.
    EXPECT_EQ(file->presetTypeId(), 4001);
    // The file is called Other.cvdp, yet the preset inside stays "Show A", because its content
    // still is that preset.
    EXPECT_EQ(file->readValue(at(QStringLiteral("/device/name"))).toString(), QStringLiteral("Show A"));
    EXPECT_EQ(QSettings().value(QStringLiteral("userPresetPath")).toString(), saveAnswer);

    ASSERT_TRUE(modifyLivePreset());
    saveAnswer = folder().filePath(QStringLiteral("My Show.cvdp"));
    action("exportAction")->trigger();
    ASSERT_EQ(chooserCalls.size(), 2);
    // A changed preset no longer matches its stored name, so the proposal is built from the device
    // name instead.
    EXPECT_TRUE(chooserCalls[1][1].endsWith(QLatin1String("/Export from Krel One.cvdp"))) << chooserCalls[1][1].toStdString();
    file = Zan::PresetXmlReader::buildPresetUP(saveAnswer, repository());
    ASSERT_NE(file, nullptr);
    // The name is the file name without folder and suffix: "My Show.cvdp" gives "My Show".
    EXPECT_EQ(file->readValue(at(QStringLiteral("/device/name"))).toString(), QStringLiteral("My Show"));
    EXPECT_DOUBLE_EQ(file->readValue(at(QStringLiteral("/device/input[0]/gain"))).toDouble(), 4.5);
    EXPECT_EQ(live->readValue(at(QStringLiteral("/device/name"))).toString(), QStringLiteral("Show A"))
        << "the name goes only into the file";

    saveAnswer.clear();
    action("exportAction")->trigger();
    EXPECT_EQ(QSettings().value(QStringLiteral("userPresetPath")).toString(), folder().filePath(QStringLiteral("My Show.cvdp")))
        << "a cancelled export stores nothing";
}

// The suffix .bin in the chosen path selects the binary format. The file is read back with the
// importer, so the test covers the content and not just that a file exists.
TEST_F(ToolbarTest, BinaryExportWritesTheDeviceImage)
{
    saveAnswer = folder().filePath(QStringLiteral("debug.bin"));
    action("exportAction")->trigger();
    ASSERT_TRUE(QFileInfo::exists(saveAnswer));
    EXPECT_FALSE(read(saveAnswer).startsWith("<?xml"));
    std::unique_ptr<Zan::DPreset> image = Zan::BinaryFileImportExport(repository()).importFromFile(saveAnswer);
    ASSERT_NE(image, nullptr);
    // This name comes from the example data that the fixture loads by default.
    EXPECT_EQ(image->readValue(at(QStringLiteral("/device/input[0]/name"))).toString(), QStringLiteral("Example Channel"));
    EXPECT_EQ(QSettings().value(QStringLiteral("userPresetPath")).toString(), saveAnswer);
}

TEST_F(ToolbarTest, FailedExportEndsInOneBoxAndStoresNoPath)
{
    // A known value put in beforehand shows that a failure leaves the remembered path alone,
    // rather than clearing it.
    QSettings().setValue(QStringLiteral("userPresetPath"), QStringLiteral("/before.cvdp"));
    // A folder that does not exist: neither the XML nor the binary file can be written.
    for (const char *name : {"missing/out.cvdp", "missing/out.bin"}) {
        SCOPED_TRACE(name);
        // Cleared for each case so that the count of one below applies to this export only.
        prompter.shown.clear();
        saveAnswer = folder().filePath(QLatin1String(name));
        prompter.answer(QStringLiteral("OK"));
        action("exportAction")->trigger();
        ASSERT_EQ(prompter.shown.size(), 1);
        EXPECT_EQ(prompter.shown[0].icon, Prompter::Icon::Critical);
        EXPECT_EQ(prompter.shown[0].title, QStringLiteral("Error Exporting Preset"));
        EXPECT_EQ(prompter.shown[0].text, QStringLiteral("The preset could not be exported to %1.").arg(saveAnswer));
        EXPECT_EQ(QSettings().value(QStringLiteral("userPresetPath")).toString(), QStringLiteral("/before.cvdp"));
    }
}

// Builds the refused files first, then imports each one and expects exactly one box with the
// matching text. Nothing may reach the device and the remembered path has to stay.
TEST_F(ToolbarTest, ImportRefusesUnreadableForeignAndUnknownSpeakerPresetFiles)
{
    QSettings().setValue(QStringLiteral("userPresetPath"), QStringLiteral("/before.cvdp"));
    // A channel file: another preset type.
    std::unique_ptr<Zan::DPreset> channelFile(live->clone());
    // Only the type id makes this file foreign; the content is still that of the live preset.
    channelFile->setPresetTypeId(4003);
    channelFile->writeValue(at(QStringLiteral("/device/name")), QStringLiteral("Channel Thing"), true);
    const QString foreign = folder().filePath(QStringLiteral("foreign.cvdp"));
    channelFile->saveFile(foreign);
    // Channel 1 refers to a speaker preset the amplifier does not hold.
    std::unique_ptr<Zan::DPreset> unknown(live->clone());
    unknown->writeValue(at(QStringLiteral("/device/name")), QStringLiteral("Big Show"), true);
    setChannel(unknown.get(), 1, QStringLiteral("Fill"), 1);
    const QString missing = folder().filePath(QStringLiteral("missing.cvdp"));
    unknown->saveFile(missing);
    // A user preset file whose first gain no device takes: refused as it is read.
    QFile missingFile(missing);
    ASSERT_TRUE(missingFile.open(QIODevice::ReadOnly));
    QByteArray loudXml = missingFile.readAll();
    missingFile.close();
    const int gainAt = loudXml.indexOf("<gain>");
    ASSERT_GE(gainAt, 0);
    // Replaces the opening tag and the number but leaves the closing tag: "<gain>0</gain>" becomes
    // "<gain>1e308</gain>". The number still fits a double, so it is the range check that refuses
    // it and not the parsing.
    loudXml.replace(gainAt, loudXml.indexOf("</gain>", gainAt) - gainAt, "<gain>1e308");
    const QString loud = writeFile(QStringLiteral("loud.cvdp"), loudXml);
    const int loudLine = loudXml.left(gainAt).count('\n') + 1;

    // The first three files fail while being read and the message names the path; the last two are
    // read, so the message names the preset.
    const struct
    {
        QString path;
        QString text;
    } cases[] = {
        {writeFile(QStringLiteral("broken.cvdp"), "<configuration"),
         QStringLiteral("The preset file %1 could not be read:\nThe file holds no preset.")
             .arg(folder().filePath(QStringLiteral("broken.cvdp")))},
        {folder().filePath(QStringLiteral("absent.cvdp")),
         QStringLiteral("The preset file %1 could not be read:\nThe file does not exist.")
             .arg(folder().filePath(QStringLiteral("absent.cvdp")))},
        {loud, QStringLiteral("The preset file %1 could not be read:\nLine %2: \"Gain\" cannot be 1e+308 dB: it must lie "
                              "between -80 and 20 dB.")
                   .arg(loud)
                   .arg(loudLine)},
        {foreign, QStringLiteral("The preset \"Channel Thing\" is not of a supported type.")},
        {missing, QStringLiteral("The preset \"Big Show\" refers to a speaker preset that is not found on the device "
                                 "\"Krel One\".")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        prompter.shown.clear();
        openAnswer = c.path;
        prompter.answer(QStringLiteral("OK"));
        action("importAction")->trigger();
        ASSERT_EQ(prompter.shown.size(), 1);
        EXPECT_EQ(prompter.shown[0].icon, Prompter::Icon::Critical);
        EXPECT_EQ(prompter.shown[0].title, QStringLiteral("Error Importing Preset"));
        EXPECT_EQ(prompter.shown[0].text, c.text);
    }
    QTest::qWait(50);
    EXPECT_TRUE(syncer->presetList().names().isEmpty()) << "nothing was sent";
    EXPECT_EQ(QSettings().value(QStringLiteral("userPresetPath")).toString(), QStringLiteral("/before.cvdp"));
    EXPECT_EQ(chooserCalls[0][0], QStringLiteral("Import User Preset..."));
    // The import chooser starts at the path remembered from an export.
    EXPECT_EQ(chooserCalls[0][1], QStringLiteral("/before.cvdp"));
    EXPECT_EQ(chooserCalls[0][2], QStringLiteral("User Presets (*.cvdp)"));
}

// A successful import stores a new user preset, makes it active and asks nothing.
TEST_F(ToolbarTest, ImportStoresTheFileAsANewUserPresetAndRecallsIt)
{
    // Channel 0 names a speaker preset the amplifier holds; channel 2 has none and is not checked.
    std::unique_ptr<Zan::DPreset> show(live->clone());
    // The new user preset takes this name from inside the file, not the file name "show".
    show->writeValue(at(QStringLiteral("/device/name")), QStringLiteral("Imported"), true);
    show->writeValue(at(QStringLiteral("/device/input[0]/gain")), -3.0, true);
    show->writeValue(at(QStringLiteral("/device/input[2]/name")), QStringLiteral("No speaker"), true);
    openAnswer = folder().filePath(QStringLiteral("show.cvdp"));
    show->saveFile(openAnswer);
    action("importAction")->trigger();
    ASSERT_TRUE(waitFor([&] { return child<QComboBox>("presetSelector")->currentText() == QStringLiteral("Imported"); }, 10000));
    ASSERT_TRUE(settled());
    EXPECT_EQ(syncer->presetList().names(), QStringList{"Imported"});
    // Read from the device, so the imported values were really recalled there and not only shown
    // locally.
    EXPECT_DOUBLE_EQ(received(QStringLiteral("/device/input[0]/gain")).toDouble(), -3.0);
    EXPECT_TRUE(prompter.shown.isEmpty());
    // Unlike an export, a successful import does not remember its path.
    EXPECT_FALSE(QSettings().contains(QStringLiteral("userPresetPath")));
}

} // namespace
