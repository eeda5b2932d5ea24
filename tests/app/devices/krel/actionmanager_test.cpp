/*
 * Drives an ActionManager against a connected amplifier and checks what each channel action leaves
 * in the live preset, on the device and in the boxes shown. The fixture starts with a three-way
 * and a one-way channel that together occupy all four outputs, so tests that need room release an
 * output first. Edits go to the live preset and the sync manager carries them to the device, which
 * is why tests wait for settled() before they ask received(). Dialogs block the call that opens
 * them, so their answers are queued before the action runs. Refusals and cancellations are checked
 * by comparing the whole saved preset before and after.
 */
#include "app/devices/krel/actionmanager.h"

#include "app/devices/krel/logicalchannelpastedialog.h"
#include "app/devices/krel/outputsettingsdialog.h"
#include "krelapptest.h"
#include "krelpresets.h"
#include "qel/preset/logicalchannelmimedata.h"
#include "qel/project/xoverpresetlistmodel.h"
#include "support/app/modaldriver.h"
#include "zan/device/xoverpresetinfolist.h"
#include "zan/preset/presetxmlreader.h"
#include "zan/preset/treeitem.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QMimeData>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QWidget>

using KrelCon::ActionManager;
using KrelCon::LogicalChannelPasteDialog;
using namespace KrelTest;

namespace {

class ActionManagerTest : public KrelAppTest
{
protected:
    // The order counts: the base fixture comes up before connectedAmplifier() is asked, the model
    // is filled before the action manager gets it, and the start state is synced before the test
    // body runs, so later waits concern the test's own edits.
    void SetUp() override
    {
        KrelAppTest::SetUp();
        manager = connectedAmplifier();
        // A fatal failure here leaves SetUp at once and GoogleTest skips the test body, so the
        // null pointer is not dereferenced on the next line.
        ASSERT_NE(manager, nullptr);
        live = manager->preset();
        // Catalogue: "ways1" to "ways3" of mock.sys1/box.
        Zan::XoverPresetInfoList list;
        for (int ways = 1; ways <= 3; ++ways)
            list.addInfo(catalogue.infoById({Zan::XoverPresetInfoProvider::ProductLineId(QStringLiteral("mock.sys1")),
                                             Zan::XoverPresetInfoProvider::ComponentId(QStringLiteral("box")),
                                             Zan::XoverPresetInfoProvider::PresetId(QStringLiteral("ways%1").arg(ways))}));
        model.setXoverPresetList(list);
        // "Main" three-way on outputs 0-2, "Fill" one-way on output 3.
        std::unique_ptr<Zan::DPreset> start = emptyKrelPreset();
        setChannel(start.get(), 0, QStringLiteral("Main"), 3);
        // The last two arguments are the channel and the way within it: output 0 plays way 0 of
        // channel 0, output 1 way 1, output 2 way 2.
        for (int output = 0; output < 3; ++output)
            setOutput(start.get(), output, 0, output);
        setChannel(start.get(), 1, QStringLiteral("Fill"), 1, QColor(200, 30, 30));
        setOutput(start.get(), 3, 1, 0);
        // The two gains differ so that a test can tell from the number alone which channel a value
        // came from.
        start->writeValue(at(QStringLiteral("/device/input[0]/gain")), 3.5, true);
        start->writeValue(at(QStringLiteral("/device/input[1]/gain")), -6.0, true);
        // The live preset is obtained from the manager, so the prepared state is copied into it;
        // the start preset itself is freed when SetUp returns.
        live->copyStateFrom(start.get(), true);
        manager->syncPresetToDevice();
        ASSERT_TRUE(settled());
        // It receives plain pointers to the manager, the model and the parent widget, so these
        // have to outlive it; TearDown destroys it before any of them.
        actions = std::make_unique<ActionManager>(manager, repository(), &model, nullptr, &parent);
        // The clipboard is shared by the whole application. Plain text gives each test the same
        // start, in which nothing can be pasted, whatever an earlier test copied.
        QApplication::clipboard()->setText(QStringLiteral("from elsewhere"));
    }
    // The action manager goes first because it was given pointers to objects that the base fixture
    // may take down.
    void TearDown() override
    {
        actions.reset();
        QApplication::clipboard()->clear();
        KrelAppTest::TearDown();
    }

    // Waits until the active preset is reported as in sync and returns false when the timeout
    // passes first. Callers wrap it in ASSERT_TRUE, since after a timeout received() could still
    // return values from before the edit.
    bool settled()
    {
        return waitFor([&] { return manager->currentLinkStateForCategory(Cat::ActivePreset) == State::InSync; }, 10000);
    }
    // What the amplifier holds now.
    QVariant received(const QString &address) const
    {
        // A new preset is built from the device on each call, so the value comes from the device
        // side and not from the live preset.
        return device->buildCurrentPreset()->readValue(at(address));
    }
    // Returns the live preset as the bytes of its saved file. Comparing two such results catches a
    // change anywhere in the saved state, not just in the fields a test thinks of. The same file
    // name is used each time, so callers keep the bytes.
    QByteArray liveFile()
    {
        const QString name = folder().filePath(QStringLiteral("live.xml"));
        live->saveFile(name);
        QFile file(name);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }
    // Answers the paste dialog: the boxes named are unchecked, then Apply (or Cancel).
    void answerPasteDialog(const QStringList &unchecked, bool apply = true)
    {
        // The handler runs later, when the dialog opens, and by then the parameters of this
        // function are gone; hence the capture by value. The fixture is captured as a pointer, so
        // dialogTitle is still written on the fixture itself.
        driver.onDialog([=](LogicalChannelPasteDialog *dialog) {
            dialogTitle = dialog->windowTitle();
            // Boxes are matched by their label. A name that matches no box is passed over without
            // a failure, so a changed label would leave that group checked and applied.
            for (QCheckBox *box : dialog->findChildren<QCheckBox *>())
                if (unchecked.contains(box->text()))
                    box->setChecked(false);
            if (apply)
                dialog->findChild<QPushButton *>(QStringLiteral("applyButton"))->click();
            else
                dialog->reject();
            return true;
        });
    }

    WaysCatalogue catalogue;
    Qel::XoverPresetListModel model;
    QWidget parent;
    Qel::SyncManagerAmp2 *manager = nullptr;
    Zan::DPreset *live = nullptr;
    std::unique_ptr<ActionManager> actions;
    // Its seen counter tells whether a paste dialog opened at all, which separates a cancelled
    // paste from one that stopped earlier.
    ModalDriver<LogicalChannelPasteDialog> driver;
    QString dialogTitle;
    ScriptedFileChoosers choosers;
    // These three refer into choosers, so assigning to the short name sets the scripted answer.
    // The object must stay declared above them, because members are initialised in the order of
    // declaration.
    QString &openAnswer = choosers.openAnswer;
    QString &saveAnswer = choosers.saveAnswer;
    QList<QStringList> &chooserCalls = choosers.calls;
};

} // namespace

TEST_F(ActionManagerTest, EveryChannelPositionHasItsMenuAndPasteFollowsTheClipboard)
{
    // An empty text stands for a separator, so positions 2 and 5 must be separators and the others
    // must not. The positions matter beyond this test: the delete test triggers its action by
    // index 6.
    const QStringList texts = {"Copy Settings", "Paste Settings...", "", "Save Channel as file...",
                               "Load channel from file...", "", "Delete Channel", "Duplicate Channel"};
    for (int n = 0; n < 4; ++n) {
        const QList<QAction *> menu = actions->actionsForAddr(at(QStringLiteral("/device/input[%1]").arg(n)));
        ASSERT_EQ(menu.size(), 8);
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(menu[i]->text(), texts[i]);
            EXPECT_EQ(menu[i]->isSeparator(), texts[i].isEmpty());
        }
        EXPECT_FALSE(menu[1]->isEnabled()) << "text on the clipboard offers no paste";
    }
    // The four channels have the indexes 0 to 3, so 4 is the first address past the end: it gets
    // an empty menu and a null action.
    EXPECT_TRUE(actions->actionsForAddr(at(QStringLiteral("/device/input[4]"))).isEmpty());
    EXPECT_EQ(actions->copyActionForAddr(at(QStringLiteral("/device/input[4]"))), nullptr);

    const QByteArray before = liveFile();
    // Called directly, past the disabled action, so that the paste code itself is shown to ignore
    // a clipboard without channel data.
    actions->pasteSettingsFromClipboard(at(QStringLiteral("/device/input[1]")));
    EXPECT_EQ(liveFile(), before) << "a paste without channel data does nothing";

    actions->copyActionForAddr(at(QStringLiteral("/device/input[0]")))->trigger();
    // The cast succeeds only if the clipboard hands back the very object that was copied, of this
    // class; the text alone would not be enough.
    const auto *data = qobject_cast<const Qel::LogicalChannelMimeData *>(QApplication::clipboard()->mimeData());
    ASSERT_NE(data, nullptr);
    // The label counts from one: "Main" plays on outputs 0, 1 and 2, shown as 1/2/3.
    EXPECT_EQ(data->text(), QStringLiteral("<Channel 1/2/3: Main>"));
    EXPECT_EQ(data->formats(), QStringList{"text/plain"});
    // The paste action is asked of input 3, which the fixture left unused: a target needs no
    // outputs of its own for the action to be enabled.
    EXPECT_TRUE(actions->pasteActionForAddr(at(QStringLiteral("/device/input[3]")))->isEnabled());
}

// Worked through with the fixture's numbers: with no output free, only input 2, which uses none,
// can be duplicated. With one free, the one-way channel (needs 1) can be too, while the three-way
// channel (needs 3) still cannot.
TEST_F(ActionManagerTest, DuplicateNeedsAsManyFreeOutputsAsTheChannelUses)
{
    // No free output: the three-way and the one-way channel cannot be duplicated; an unused one can.
    EXPECT_FALSE(actions->duplicateActionForAddr(at(QStringLiteral("/device/input[0]")))->isEnabled());
    EXPECT_FALSE(actions->duplicateActionForAddr(at(QStringLiteral("/device/input[1]")))->isEnabled());
    EXPECT_TRUE(actions->duplicateActionForAddr(at(QStringLiteral("/device/input[2]")))->isEnabled());
    // Freeing output 3 (the one-way channel's) lets the one-way channel be duplicated.
    std::unique_ptr<Zan::DPreset> freed(live->clone());
    // The value 255 in input-ref marks an output that no channel feeds.
    freed->writeValue(at(QStringLiteral("/device/output[3]/input-ref")), 255, false);
    live->copyStateFrom(freed.get(), true);
    // The action is fetched again after the change, so the check does not rely on one handed out
    // earlier being updated.
    EXPECT_TRUE(actions->duplicateActionForAddr(at(QStringLiteral("/device/input[1]")))->isEnabled());
    EXPECT_FALSE(actions->duplicateActionForAddr(at(QStringLiteral("/device/input[0]")))->isEnabled());
}

TEST_F(ActionManagerTest, PasteAppliesTheValuesOfTheMomentOfCopyingAndOnlyTheCheckedGroups)
{
    actions->copySettingsToClipboard(at(QStringLiteral("/device/input[1]")));
    live->writeValue(at(QStringLiteral("/device/input[1]/gain")), 1.0, true); // after copying: not pasted
    // One group is held back: the name must stay "Main" while the gain and the speaker preset are
    // replaced, which shows that the boxes are heeded separately.
    answerPasteDialog({"Name and color"});
    actions->pasteActionForAddr(at(QStringLiteral("/device/input[0]")))->trigger();
    EXPECT_EQ(dialogTitle, QStringLiteral("Paste Settings..."));
    ASSERT_TRUE(settled());
    // Three gains are possible here: 3.5 if nothing was pasted, 1.0 if the source was read at the
    // time of pasting, and -6.0 if the value was fixed when copying.
    EXPECT_DOUBLE_EQ(live->readValue(at(QStringLiteral("/device/input[0]/gain"))).toDouble(), -6.0);
    EXPECT_EQ(live->readValue(at(QStringLiteral("/device/input[0]/name"))).toString(), QStringLiteral("Main"));
    EXPECT_EQ(live->readValue(at(QStringLiteral("/device/input[0]/speaker-preset-ref/preset-id"))).toString(),
              QStringLiteral("ways1"));
    // The amplifier got it: the one-way speaker preset takes one output, muted after pasting.
    EXPECT_DOUBLE_EQ(received(QStringLiteral("/device/input[0]/gain")).toDouble(), -6.0);
    EXPECT_EQ(received(QStringLiteral("/device/input[0]/speaker-preset-ref/preset-id")).toString(),
              QStringLiteral("ways1"));
    // The channel goes from three ways to one, so two of its three outputs must be let go; a size
    // of 3 would mean that the old links had stayed.
    const QMap<int, Zan::TIAddr> outputs =
        Qel::Amp2::outputMapForLogicalChannel(device->buildCurrentPreset().get(), at(QStringLiteral("/device/input[0]")));
    ASSERT_EQ(outputs.size(), 1);
    // The output address is taken from the map, as this test does not prescribe which output the
    // channel ends up with.
    EXPECT_TRUE(received(outputs.first().toString() + QStringLiteral("/mute")).toBool());
}

TEST_F(ActionManagerTest, CancelledPasteDialogChangesNothing)
{
    actions->copySettingsToClipboard(at(QStringLiteral("/device/input[1]")));
    const QByteArray before = liveFile();
    // No box is unchecked, so only the rejection keeps the values from being applied.
    answerPasteDialog({}, false);
    actions->pasteSettingsFromClipboard(at(QStringLiteral("/device/input[0]")));
    // Without this check the test would also pass if the paste gave up before showing its dialog.
    EXPECT_EQ(driver.seen, 1);
    EXPECT_EQ(liveFile(), before);
}

TEST_F(ActionManagerTest, SavedChannelPresetLoadsOntoAnotherChannel)
{
    saveAnswer = folder().filePath(QStringLiteral("main.cvch"));
    actions->saveSettingsToFile(at(QStringLiteral("/device/input[0]")));
    ASSERT_EQ(chooserCalls.size(), 1);
    EXPECT_EQ(chooserCalls[0][0], QStringLiteral("Save Channel Preset..."));
    // A chooser call is recorded as title, suggested path and filter, in that order. The suggested
    // file name comes from the channel's name.
    EXPECT_TRUE(chooserCalls[0][1].endsWith(QStringLiteral("/Main.cvch"))) << chooserCalls[0][1].toStdString();
    EXPECT_EQ(chooserCalls[0][2], QStringLiteral("Channel Presets (*.cvch)"));
    std::unique_ptr<Zan::DPreset> saved = Zan::PresetXmlReader::buildPresetUP(saveAnswer, repository());
    ASSERT_NE(saved, nullptr);
    // 4003 is the type of a channel preset; a whole saved preset has 4001 and is refused by the
    // loader, as a later test shows.
    EXPECT_EQ(int(saved->presetTypeId()), 4003);
    // The file holds one input and no outputs, so loading it has to find outputs on the target
    // amplifier.
    EXPECT_TRUE(saved->hasAddress(at(QStringLiteral("/device/input[0]"))));
    EXPECT_FALSE(saved->hasAddress(at(QStringLiteral("/device/input[1]"))));
    EXPECT_FALSE(saved->hasAddress(at(QStringLiteral("/device/output[0]"))));
    EXPECT_EQ(QSettings().value(QStringLiteral("channelPresetPath")).toString(), saveAnswer);

    // Onto the one-way channel: the three-way speaker preset cannot get three outputs there.
    openAnswer = saveAnswer;
    answerPasteDialog({});
    actions->loadSettingsFromFile(at(QStringLiteral("/device/input[1]")));
    EXPECT_EQ(dialogTitle, QStringLiteral("Load Settings from main.cvch..."));
    EXPECT_EQ(chooserCalls[1][0], QStringLiteral("Load Channel Preset..."));
    EXPECT_EQ(chooserCalls[1][1], saveAnswer) << "opens where the last file was saved";
    ASSERT_TRUE(settled());
    EXPECT_EQ(received(QStringLiteral("/device/input[1]/name")).toString(), QStringLiteral("Main"));
    // The gain moves from -6.0 to 3.5 although the speaker preset is not taken over: the groups
    // succeed or fail on their own.
    EXPECT_DOUBLE_EQ(received(QStringLiteral("/device/input[1]/gain")).toDouble(), 3.5);
    // Three ways are needed, but input 1 has only output 3 and the other outputs belong to "Main",
    // so its one-way speaker preset stays.
    EXPECT_EQ(received(QStringLiteral("/device/input[1]/speaker-preset-ref/preset-id")).toString(),
              QStringLiteral("ways1"));
}

TEST_F(ActionManagerTest, ChannelWithoutNameSuggestsItsNumber)
{
    // This local is the preset's device item and hides the fixture's amplifier of the same name
    // for the rest of the test.
    Zan::TreeItem *device = live->itemForAddress(at(QStringLiteral("/device")));
    // Removing the whole input leaves no name to build a file name from. The suggestion then falls
    // back to the number counted from one: index 3 becomes "Channel 4".
    device->removeChild(live->itemForAddress(at(QStringLiteral("/device/input[3]"))));
    ASSERT_FALSE(live->hasAddress(at(QStringLiteral("/device/input[3]/name"))));
    // The chooser is still called and recorded, so the suggestion can be checked although no file
    // results.
    saveAnswer.clear(); // cancelled: nothing is written
    actions->saveSettingsToFile(at(QStringLiteral("/device/input[3]")));
    ASSERT_EQ(chooserCalls.size(), 1);
    EXPECT_TRUE(chooserCalls[0][1].endsWith(QStringLiteral("/Channel 4.cvch"))) << chooserCalls[0][1].toStdString();
    // A cancelled save must not store a folder, or the next chooser would open at a path the user
    // never confirmed.
    EXPECT_FALSE(QSettings().contains(QStringLiteral("channelPresetPath")));
}

// Each refused file ends in one box; the live preset and the stored folder stay as they were.
TEST_F(ActionManagerTest, RefusedChannelFilesEndInOneBox)
{
    const QString global = folder().filePath(QStringLiteral("global.cvch"));
    live->saveFile(global); // type 4001 with /device/input[0]
    // Each case fails at a different point. The first file is a readable preset and can be told
    // apart only by its type; the second exists but cannot be parsed; the third is not there.
    const struct
    {
        QString path;
        QString text;
    } cases[] = {
        {global, QStringLiteral("The preset file %1 is not a Channel Preset.")},
        {writeFile(QStringLiteral("junk.cvch"), "not a preset"),
         QStringLiteral("The preset file %1 could not be read:\nThe file holds no preset.")},
        {folder().filePath(QStringLiteral("missing.cvch")),
         QStringLiteral("The preset file %1 could not be read:\nThe file does not exist.")},
    };
    const QByteArray before = liveFile();
    for (const auto &c : cases) {
        // One answer per file, queued before the load, because the box opens inside that call.
        prompter.answer(QStringLiteral("OK"));
        openAnswer = c.path;
        actions->loadSettingsFromFile(at(QStringLiteral("/device/input[0]")));
        ASSERT_FALSE(prompter.shown.isEmpty());
        // The list of boxes grows over the loop, hence last() here and the total of 3 afterwards,
        // which also rules out a second box for any file.
        EXPECT_EQ(prompter.shown.last().icon, Prompter::Icon::Critical);
        EXPECT_EQ(prompter.shown.last().title, QStringLiteral("Error Loading Channel Preset"));
        EXPECT_EQ(prompter.shown.last().text, c.text.arg(c.path));
    }
    EXPECT_EQ(prompter.shown.size(), 3);
    // The refusal comes before the paste dialog, so the user is not asked to choose groups of a
    // file that cannot be used.
    EXPECT_EQ(driver.seen, 0);
    EXPECT_EQ(liveFile(), before);
    EXPECT_FALSE(QSettings().contains(QStringLiteral("channelPresetPath")));
}

TEST_F(ActionManagerTest, ChannelPresetWithAnUnknownSpeakerPresetCreatesNothing)
{
    saveAnswer = folder().filePath(QStringLiteral("main.cvch"));
    actions->saveSettingsToFile(at(QStringLiteral("/device/input[0]")));
    std::unique_ptr<Zan::DPreset> file = Zan::PresetXmlReader::buildPresetUP(saveAnswer, repository());
    ASSERT_NE(file, nullptr);
    // The model was filled with "ways1" to "ways3" only, so this id cannot be found in it.
    file->writeValue(at(QStringLiteral("/device/input[0]/speaker-preset-ref/preset-id")), QStringLiteral("elsewhere"), true);
    // Releases output 3, so that the refusal below does not happen merely because no output is
    // free.
    live->writeValue(at(QStringLiteral("/device/output[3]/input-ref")), 255, false);
    // Taken after the release above, which is itself a change to the live preset.
    const QByteArray before = liveFile();
    prompter.answer(QStringLiteral("OK"));
    EXPECT_TRUE(actions->createChannelFromChannelPreset(file.get()).isEmpty());
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown[0].title, QStringLiteral("Speaker Preset Not Available"));
    EXPECT_EQ(prompter.shown[0].text,
              QStringLiteral("The channel preset you are trying to load uses a speaker that is not available."));
    EXPECT_EQ(liveFile(), before);

    // Loaded onto a channel the dialog refuses the speaker preset; the other groups apply.
    openAnswer = saveAnswer;
    // Writes the changed preset over the saved file; the load below would otherwise read the
    // original, known speaker preset.
    file->saveFile(saveAnswer);
    // Starts as true so that the check after the load also fails when the handler never runs.
    bool speakerEnabled = true;
    driver.onDialog([&](LogicalChannelPasteDialog *dialog) {
        // The speaker group is found by position, as the sixth check box; a box inserted before it
        // would shift the index.
        speakerEnabled = dialog->findChildren<QCheckBox *>().at(5)->isEnabled();
        dialog->findChild<QPushButton *>(QStringLiteral("applyButton"))->click();
        return true;
    });
    actions->loadSettingsFromFile(at(QStringLiteral("/device/input[1]")));
    EXPECT_FALSE(speakerEnabled);
    EXPECT_EQ(live->readValue(at(QStringLiteral("/device/input[1]/speaker-preset-ref/preset-id"))).toString(),
              QStringLiteral("ways1"));
    EXPECT_EQ(live->readValue(at(QStringLiteral("/device/input[1]/name"))).toString(), QStringLiteral("Main"));
}

TEST_F(ActionManagerTest, DuplicateTakesTheFirstUnusedChannelWithMutedOutputs)
{
    // "Main" keeps outputs 0 to 2, so output 3 becomes the only place where a duplicate can play.
    live->writeValue(at(QStringLiteral("/device/output[3]/input-ref")), 255, false);
    live->writeValue(at(QStringLiteral("/device/input[1]/speaker-preset-ref/preset-id")), QStringLiteral("ways1"), true);
    // Channel 1 now plays nothing: the duplicate of a one-way channel... is taken from channel 0's
    // one-way copy below, so make channel 2 the one-way source.
    setChannel(live, 2, QStringLiteral("Solo"), 1);
    // The live preset is both source and target here. The returned address tells which input was
    // taken, and an empty one would mean that nothing was created.
    const Zan::TIAddr made = actions->createChannelFromPreset(live, at(QStringLiteral("/device/input[2]")));
    ASSERT_FALSE(made.isEmpty());
    ASSERT_TRUE(settled());
    EXPECT_EQ(received(made.toString() + QStringLiteral("/name")).toString(), QStringLiteral("Solo"));
    const QMap<int, Zan::TIAddr> outputs = Qel::Amp2::outputMapForLogicalChannel(device->buildCurrentPreset().get(), made);
    ASSERT_EQ(outputs.size(), 1);
    EXPECT_EQ(outputs.first(), at(QStringLiteral("/device/output[3]")));
    EXPECT_TRUE(received(QStringLiteral("/device/output[3]/mute")).toBool());
}

TEST_F(ActionManagerTest, NoChannelIsCreatedWhenEveryChannelPlaysAndTheMaximumIsReached)
{
    std::unique_ptr<Zan::DPreset> full = emptyKrelPreset();
    // Each channel gets an output of its own, so neither an unused input nor a free output is
    // left.
    for (int c = 0; c < 4; ++c) {
        setChannel(full.get(), c, QStringLiteral("C%1").arg(c), 1);
        setOutput(full.get(), c, c, 0);
    }
    live->copyStateFrom(full.get(), true);
    const QByteArray before = liveFile();
    prompter.answer(QStringLiteral("OK"));
    EXPECT_TRUE(actions->createChannelFromPreset(live, at(QStringLiteral("/device/input[0]"))).isEmpty());
    ASSERT_EQ(prompter.shown.size(), 1);
    // The box title shows that the attempt ended with a message to the user and not silently.
    EXPECT_EQ(prompter.shown[0].title, QStringLiteral("Add Channel..."));
    EXPECT_EQ(liveFile(), before);
}

TEST_F(ActionManagerTest, DeleteAsksFirstAndResetsTheChannel)
{
    const QByteArray before = liveFile();
    prompter.answer(QStringLiteral("Cancel"));
    // Index 6 is "Delete Channel" in the menu order that the first test fixes.
    actions->actionsForAddr(at(QStringLiteral("/device/input[1]")))[6]->trigger();
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown[0].icon, Prompter::Icon::Question);
    EXPECT_EQ(prompter.shown[0].title, QStringLiteral("Apply Changes?"));
    EXPECT_EQ(prompter.shown[0].text, QStringLiteral("Delete Channel \"Fill\"?"));
    EXPECT_EQ(prompter.shown[0].buttons, QStringList({"Delete", "Cancel"}));
    EXPECT_EQ(prompter.shown[0].destructive, QStringList{"Delete"});
    EXPECT_EQ(liveFile(), before);

    prompter.answer(QStringLiteral("Delete"));
    // The slot is called directly this time; the way through the menu was covered by the cancelled
    // attempt above.
    actions->onDeleteLogicalChannelTriggered(at(QStringLiteral("/device/input[1]")));
    ASSERT_TRUE(settled());
    // Deleting also releases the output the channel played on, which can then serve another
    // channel.
    EXPECT_EQ(received(QStringLiteral("/device/output[3]/input-ref")).toInt(), 255);
    EXPECT_EQ(received(QStringLiteral("/device/input[0]/name")).toString(), QStringLiteral("Main"));
    // Only the disappearance of "Fill" is required; what a reset channel is called is left open.
    EXPECT_NE(received(QStringLiteral("/device/input[1]/name")).toString(), QStringLiteral("Fill"));
}

// A channel file's values are written as read; one its item does not take ends the load in one box and
// leaves the live preset as it was (it used to escape the slot as an exception). The file is read as one
// from outside, so the number is refused as it is read, and the box names it and the range.
TEST_F(ActionManagerTest, RefusedValueInAChannelFileEndsInOneBox)
{
    saveAnswer = folder().filePath(QStringLiteral("main.cvch"));
    actions->saveSettingsToFile(at(QStringLiteral("/device/input[0]")));
    // The file is changed as text, so the bad number reaches the reader without passing through a
    // preset item first.
    QFile file(saveAnswer);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    file.close();
    // Group 1 is the opening tag with its attributes, group 2 the number and group 3 the closing
    // tag. Only group 2 is replaced below, so the attributes stay as saved.
    const QRegularExpression gain(QStringLiteral("(<gain[^>]*>)([^<]*)(</gain>)"));
    const QRegularExpressionMatch first = gain.match(text);
    ASSERT_TRUE(first.hasMatch()) << text.toStdString();
    const int line = text.left(first.capturedStart()).count(QLatin1Char('\n')) + 1;
    // The second text is the number as the box prints it, which is formatted anew from the parsed
    // value: "1e308" in the file appears as "1e+308". The last case, -80.5, lies just below the
    // lower limit of -80.
    const struct
    {
        const char *number;
        const char *shown;
    } cases[] = {{"999", "999"}, {"1e308", "1e+308"}, {"-1e308", "-1e+308"}, {"1000000", "1000000"}, {"-80.5", "-80.5"}};
    const QByteArray before = liveFile();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.number);
        // Each case starts from the unchanged text, so the captured offsets remain valid even
        // though the numbers differ in length.
        QString loud = text;
        loud.replace(first.capturedStart(2), first.capturedLength(2), QLatin1String(c.number));
        openAnswer = writeFile(QStringLiteral("loud.cvch"), loud.toUtf8());
        // Emptied for each case so that entry 0 and the size of 1 refer to this load alone.
        prompter.shown.clear();
        // Queued in case the load gets as far as the paste dialog, which would otherwise wait for
        // a user.
        answerPasteDialog({});
        prompter.answer(QStringLiteral("OK"));
        actions->loadSettingsFromFile(at(QStringLiteral("/device/input[1]")));
        ASSERT_EQ(prompter.shown.size(), 1);
        EXPECT_EQ(prompter.shown[0].icon, Prompter::Icon::Critical);
        EXPECT_EQ(prompter.shown[0].title, QStringLiteral("Error Loading Channel Preset"));
        EXPECT_EQ(prompter.shown[0].text, QStringLiteral("The preset file %1 could not be read:\nLine %2: \"Gain\" cannot be %3 dB: "
                                                         "it must lie between -80 and 20 dB.")
                                              .arg(openAnswer)
                                              .arg(line)
                                              .arg(QLatin1String(c.shown)));
        EXPECT_EQ(liveFile(), before);
    }
}

// Two free outputs that form no block of a two-way speaker preset: the user arranges them; cancelling
// that discards the whole paste, EQ and values included.
TEST_F(ActionManagerTest, CancelledArrangementDiscardsThePaste)
{
    std::unique_ptr<Zan::DPreset> start = emptyKrelPreset();
    setChannel(start.get(), 0, QStringLiteral("A"), 1);
    setOutput(start.get(), 1, 0, 0);
    setChannel(start.get(), 1, QStringLiteral("B"), 1);
    // Outputs 1 and 2 are now taken and 0 and 3 are free: enough in number for a two-way channel,
    // but not next to each other.
    setOutput(start.get(), 2, 1, 0);
    setChannel(start.get(), 2, QStringLiteral("Two"), 2);
    start->writeValue(at(QStringLiteral("/device/input[2]/gain")), 4.0, true);
    live->copyStateFrom(start.get(), true);
    actions->copySettingsToClipboard(at(QStringLiteral("/device/input[2]")));
    const QByteArray before = liveFile();
    // Two dialogs follow each other, each with its own driver: the paste dialog is applied, the
    // arrangement is then rejected.
    answerPasteDialog({});
    ModalDriver<KrelCon::OutputSettingsDialog> arrangement;
    QString arrangementTitle;
    arrangement.onDialog([&](KrelCon::OutputSettingsDialog *dialog) {
        arrangementTitle = dialog->windowTitle();
        dialog->reject();
        return true;
    });
    // Input 3 has no outputs of its own, so both ways would have to go to the free ones, which
    // brings up the arrangement.
    actions->pasteSettingsFromClipboard(at(QStringLiteral("/device/input[3]")));
    EXPECT_EQ(driver.seen, 1);
    EXPECT_EQ(arrangement.seen, 1);
    EXPECT_EQ(arrangementTitle, QStringLiteral("Please Arrange Outputs..."));
    // The source gain of 4.0 would show up here if values were written before the arrangement was
    // confirmed.
    EXPECT_EQ(liveFile(), before);
}
