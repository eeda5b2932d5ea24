// The FIR editor of an output: its rules over the crossover mode and the locks, the strategy, the tap
// range, the help texts, and the imports of taps.

#include "editorfixture.h"

#include "app/designer/document/workingpresetwriteback.h"
#include "app/designer/editors/crossoverfireditor.h"
#include "support/deviceids.h"

#include "qel/project/textfilefirimporter.h"
#include "zan/preset/floatvector.h"
#include "zan/preset/treetags.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QSettings>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTextStream>

#include <functional>
#include <vector>

namespace {

// Holds the continuation until the test lets it run, or drops it as a failed write does.
class FakeWriteBack : public WorkingPresetWriteBack
{
public:
    // With pending off the continuation runs inside the call, so a click has finished its work
    // when it returns. With pending on it is only stored, and a second call would replace the
    // first one.
    void writeWorkingPresetChangesToDbIfNeeded(std::function<void()> then) override
    {
        if (pending)
            held = std::move(then);
        else
            then();
    }
    bool pending = false;
    // Calling it stands for a finished write. Assigning nullptr destroys the continuation together
    // with everything it captured.
    std::function<void()> held;
};

// Addresses the settings of the FIR design. The taps themselves are not among them: they lie in
// the output's own FIR element, which storedTaps() reads.
Zan::TIAddr fir(int out, const Zan::Tag &tag)
{
    return Zan::TIAddr{Zan::DeviceTag, Zan::OutputTag, out, Zan::CrossoverFirTag}.child(tag);
}

// Creates editors whose file and import dialogs are replaced by runners. A test sets the answers
// in the members below before it clicks, and reads the counters afterwards. The write-back is a
// member too, since the editor gets a pointer to it.
class FirEditorTest : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        preset = jovFourWay();
        // Clears the three locks on every crossover, so a field found disabled later is so because
        // of what the test itself set.
        for (int k = 0; k < preset->nChildren(Zan::TIAddr{Zan::DeviceTag}, Zan::XoverLockTag); ++k)
            for (const Zan::Tag &lock : {Zan::FrequencyLockedTag, Zan::OrderLockedTag, Zan::CharacteristicLockedTag})
                preset->writeValue(Zan::TIAddr{Zan::DeviceTag, Zan::XoverLockTag, k}.child(lock), false, false);
    }
    // The runners are installed before the editor is shown, so that no import can open a real
    // dialog. The final reload() fills the fields from the preset as it is now; values a test
    // wants to see at the start must be written before.
    std::unique_ptr<CrossoverFirEditor> makeEditor(int out)
    {
        auto editor = std::make_unique<CrossoverFirEditor>(nullptr, &writeBack, nullptr, preset.get(), out);
        CrossoverFirEditor::ImportRunners runners;
        runners.chooseFile = [this](QWidget *, const QString &caption, const QString &folder, const QString &filter) {
            // Keeps the proposed folder, so a test can check where the file dialog would have
            // opened.
            askedIn = folder;
            EXPECT_EQ(caption, QStringLiteral("Import FIR Coefficients..."));
            EXPECT_EQ(filter, QStringLiteral("Text files (*.txt *.csv)"));
            // An empty path is what a cancelled file dialog returns.
            return chosenFile;
        };
        runners.runTextDialog = [this](Qel::TextFileFirImporter *, QWidget *) {
            ++textDialogs;
            // The importer is left with its defaults; only the answer, accepted or cancelled, is
            // played back.
            return acceptDialog;
        };
        runners.runChannelDialog = [this](Qel::PresetListSqlModel *, QWidget *)
            -> std::optional<std::pair<const Zan::DPreset *, Zan::TIAddr>> {
            ++channelDialogs;
            // No source set means that the channel dialog was cancelled.
            if (!channelSource)
                return std::nullopt;
            // The source is the FIR of output 2, whichever output the editor edits.
            return std::make_pair(channelSource, Zan::TIAddr{Zan::DeviceTag, Zan::OutputTag, 2, Zan::FirTag});
        };
        editor->setImportRunners(runners);
        editor->show();
        editor->reload();
        return editor;
    }
    // 'H' hidden, 'D' shown disabled, 'E' shown enabled.
    static char stateOf(const QWidget *widget)
    {
        // isHidden() tells whether the widget itself was hidden, so a field on a page of a stack
        // that is not current does not count as hidden. isEnabled() does take the parents into
        // account: a disabled group makes its fields read 'D'.
        return widget->isHidden() ? 'H' : widget->isEnabled() ? 'E' : 'D';
    }
    QString writeTaps(const QString &name, int n)
    {
        const QString path = folder().filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Text));
        QTextStream out(&file);
        // One number per line, 1 followed by zeros.
        for (int i = 0; i < n; ++i)
            out << (i == 0 ? 1.0 : 0.0) << '\n';
        // Stream and file are closed on leaving the function, so the caller gets the path of a
        // finished file.
        return path;
    }
    // Counts the taps actually stored and does not look at the separate taps setting.
    int storedTaps(int out) { return Zan::variantToFloatVector(preset->readValue(Zan::TIAddr{Zan::DeviceTag, Zan::OutputTag, out, Zan::FirTag})).size(); }

    std::unique_ptr<Zan::DPreset> preset;
    FakeWriteBack writeBack;
    // Read at the moment of the click, so it can change between two imports with the same editor.
    QString chosenFile;
    QString askedIn;
    bool acceptDialog = true;
    int textDialogs = 0;
    int channelDialogs = 0;
    const Zan::DPreset *channelSource = nullptr;
};

TEST_F(FirEditorTest, RulesFollowTheModeActiveLocksAndWindowing)
{
    // Widgets: editor, selector, latency label, latency, SPL, equalize, IR windowing, left window width,
    // smoothing, low cut-off switch, low frequency, high frequency.
    const char *widgets[] = {nullptr, "firStrategySelector", "allowLatencyLabel", "allowLatencyDoubleSpinBox",
                             "targetSPLBox", "equalizeMeasurementCheckBox", "irWindowingBox", "irWindowLeftParam",
                             "smoothingBandwidthBox", "lowCutOffCheckBox", "lowCutOffFrequencyDoubleSpinBox",
                             "highCutOffFrequencyDoubleSpinBox"};
    // Each case lists the preset values and then one letter for each widget, in the order of the
    // names above. A case with the single letter "H" checks the editor alone.
    const struct
    {
        // Modes 0 and 3 hide the whole editor. Modes 1 and 2 hide the strategy selector and the
        // fields up to the left window width, and mode 4 shows all of them.
        int mode;
        // In modes 2 and 4, turning this off disables the fields but leaves the editor enabled,
        // and in mode 4 the selector as well, so the FIR can be switched on again.
        bool active;
        // Only the left window width depends on it: disabled with 1, enabled with 2, as the two
        // mode 4 cases with active on show.
        int windowing;
        // Disables the latency box, the fourth letter, and leaves its label as it was.
        bool delayLocked;
        // With this off the smoothing box is hidden; compare the ninth letter of the mode 2 case
        // with that of mode 1.
        bool equalize;
        const char *states;
    } cases[] = {
        {0, true, 1, false, true, "H"},
        {3, true, 1, false, true, "H"},
        {1, true, 1, false, true, "EHHHHHHHEEEE"},
        {2, false, 1, false, true, "EHHHHHHHDDDD"},
        {2, true, 1, false, false, "EHHHHHHHHEEE"},
        {4, true, 1, false, true, "EEEEEEEDEEEE"},
        {4, true, 2, false, true, "EEEEEEEEEEEE"},
        {4, false, 2, false, true, "EEDDDDDDDDDD"},
        {4, true, 2, true, true, "EEEDEEEEEEEE"},
    };
    // One editor goes through all the cases without a reload, so the rules have to follow each
    // write, whatever the case before left behind.
    auto editor = makeEditor(1);
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " active " << c.active << " windowing " << c.windowing
                                        << " delay-locked " << c.delayLocked << " equalize " << c.equalize);
        preset->writeValue(Zan::TIAddr{Zan::DeviceTag, Zan::XoverTypeTag}, c.mode, false);
        preset->writeValue(fir(1, Zan::ActiveTag), c.active, false);
        preset->writeValue(fir(1, Zan::IrWindowingTag), c.windowing, false);
        preset->writeValue(Zan::TIAddr{Zan::DeviceTag, Zan::DelayLockedTag}, c.delayLocked, false);
        preset->writeValue(fir(1, Zan::EqualizeMeasurementTag), c.equalize, false);
        // Kept off, so the target SPL box depends on the mode and the active flag alone.
        preset->writeValue(Zan::TIAddr{Zan::DeviceTag, Zan::SplLockedTag}, false, false);
        const QString expected = QString::fromLatin1(c.states);
        for (int i = 0; i < expected.size(); ++i) {
            // The first name is null and stands for the editor itself.
            const QWidget *widget = widgets[i] ? editor->field(widgets[i]) : editor.get();
            ASSERT_TRUE(widget) << widgets[i];
            EXPECT_EQ(stateOf(widget), expected.at(i).toLatin1()) << (widgets[i] ? widgets[i] : "editor");
        }
    }
}

TEST_F(FirEditorTest, CrossoverLocksDisableTheSideTheyName)
{
    // Mode 4 with both outputs active is the state in which the fields are enabled, so a 'D' below
    // comes from a lock.
    preset->writeValue(Zan::TIAddr{Zan::DeviceTag, Zan::XoverTypeTag}, 4, false);
    for (int out : {0, 1})
        preset->writeValue(fir(out, Zan::ActiveTag), true, false);
    // The lock whose upper output is 1 sets output 1's low side and output 0's high side.
    int lower = -1;
    // The crossover is found through the output map, as its index need not match the output. If
    // none has output 1 as its upper side, lower stays -1 and the assertion ends the test.
    for (int k = 0; k < preset->nChildren(Zan::TIAddr{Zan::DeviceTag}, Zan::XoverLockTag); ++k) {
        if (preset->readValue(Zan::TIAddr{Zan::DeviceTag, Zan::XoverLockTag, k, Zan::OutputMapTag, 1}).toInt() == 1)
            lower = k;
    }
    ASSERT_GE(lower, 0);
    // The other side must be output 0, because the editor called bottom is made for that output.
    ASSERT_EQ(preset->readValue(Zan::TIAddr{Zan::DeviceTag, Zan::XoverLockTag, lower, Zan::OutputMapTag, 0}).toInt(), 0);
    auto upper = makeEditor(1);
    auto bottom = makeEditor(0);
    const struct
    {
        const Zan::Tag &lock;
        const char *lowField;
        const char *highField;
    } locks[] = {
        {Zan::FrequencyLockedTag, "lowCutOffFrequencyDoubleSpinBox", "highCutOffFrequencyDoubleSpinBox"},
        {Zan::OrderLockedTag, "lowCutOffOrderComboBox", "highCutOffOrderComboBox"},
        {Zan::CharacteristicLockedTag, "lowCutOffCharacteristicComboBox", "highCutOffCharacteristicComboBox"},
    };
    for (const auto &l : locks) {
        SCOPED_TRACE(l.lock.name().toStdString());
        const Zan::TIAddr lock = Zan::TIAddr{Zan::DeviceTag, Zan::XoverLockTag, lower}.child(l.lock);
        // A single write has to reach two editors: the low side of output 1 and the high side of
        // output 0 share this crossover.
        preset->writeValue(lock, true, false);
        EXPECT_EQ(stateOf(upper->field(l.lowField)), 'D');
        // The low cut-off switch is disabled by any one of the three locks, not just by one of
        // them.
        EXPECT_EQ(stateOf(upper->field("lowCutOffCheckBox")), 'D');
        // The high side of output 1 belongs to another crossover, whose locks are off.
        EXPECT_EQ(stateOf(upper->field(l.highField)), 'E');
        EXPECT_EQ(stateOf(bottom->field(l.highField)), 'D') << "the lower output's high side";
        EXPECT_EQ(stateOf(bottom->field(l.lowField)), 'E') << "no lock names output 0 as the upper output";
        // Released before the next pass, so that each lock is seen to work alone.
        preset->writeValue(lock, false, false);
        EXPECT_EQ(stateOf(upper->field(l.lowField)), 'E');
    }

    // The low cut-off switch writes "low-pass-only" inverted and locks the low side's fields.
    auto *lowCut = static_cast<QCheckBox *>(upper->field("lowCutOffCheckBox"));
    // False in the preset shows as a checked box, since the switch has the opposite meaning. The
    // click then clears the box and stores true.
    preset->writeValue(fir(1, Zan::LowPassOnlyTag), false, false);
    EXPECT_TRUE(lowCut->isChecked());
    lowCut->click();
    EXPECT_TRUE(preset->readValue(fir(1, Zan::LowPassOnlyTag)).toBool());
    // The crossover locks are off again by now, so it is the cleared switch that disables these
    // three fields.
    for (const char *low : {"lowCutOffFrequencyDoubleSpinBox", "lowCutOffCharacteristicComboBox", "lowCutOffOrderComboBox"})
        EXPECT_EQ(stateOf(upper->field(low)), 'D') << low;
    lowCut->click();
    EXPECT_FALSE(preset->readValue(fir(1, Zan::LowPassOnlyTag)).toBool());

    // Orders: row 0 writes 1, a stored 4 selects row 3.
    auto *order = static_cast<QComboBox *>(upper->field("highCutOffOrderComboBox"));
    preset->writeValue(Zan::TIAddr{Zan::DeviceTag, Zan::OutputTag, 1, Zan::CrossoverFirTag, Zan::OrderTag, 1}, 4, false);
    EXPECT_EQ(order->currentIndex(), 3);
    order->setCurrentIndex(0);
    EXPECT_EQ(preset->readValue(Zan::TIAddr{Zan::DeviceTag, Zan::OutputTag, 1, Zan::CrossoverFirTag, Zan::OrderTag, 1}).toInt(), 1);
}

TEST_F(FirEditorTest, StrategyPagesAndWrites)
{
    auto editor = makeEditor(2);
    // The page follows from two values: inactive gives page 0 whatever the id is, active with 254
    // gives page 2 for imported taps, and active with another id gives page 1.
    const struct
    {
        bool active;
        int id;
        int page;
    } cases[] = {{false, 254, 0}, {true, 254, 2}, {true, 0, 1}, {true, 7, 1}};
    for (const auto &c : cases) {
        preset->writeValue(fir(2, Zan::ActiveTag), c.active, false);
        preset->writeValue(fir(2, Zan::AlgorithmIdTag), c.id, false);
        // Called by hand, so the check does not depend on the editor updating itself after each
        // write.
        editor->updateFirStrategyUI();
        EXPECT_EQ(editor->strategySelector()->currentIndex(), c.page) << c.active << " " << c.id;
        EXPECT_EQ(editor->optionsStack()->currentIndex(), c.page);
    }

    // Generated over imported taps resets the id; Off writes only "active".
    preset->writeValue(fir(2, Zan::AlgorithmIdTag), 254, false);
    editor->updateFirStrategyUI();
    // The stored 254 would lead straight back to page 2, so choosing page 1 has to write another
    // id, here 0.
    editor->strategySelector()->setCurrentIndex(1);
    EXPECT_EQ(preset->readValue(fir(2, Zan::AlgorithmIdTag)).toInt(), 0);
    EXPECT_TRUE(preset->readValue(fir(2, Zan::ActiveTag)).toBool());
    // The way back: the id becomes 254 again while active stays true.
    editor->strategySelector()->setCurrentIndex(2);
    EXPECT_EQ(editor->strategySelector()->currentIndex(), 2);
    EXPECT_TRUE(preset->readValue(fir(2, Zan::ActiveTag)).toBool());
    EXPECT_EQ(preset->readValue(fir(2, Zan::AlgorithmIdTag)).toInt(), 254);
    // What writing "active" alone leaves (the designer's rules mark the FIR invalid then).
    auto twin = jovFourWay();
    // The twin gets the same values by plain writes, and "active" is switched off last, as the
    // selector does. Its id is then the expected one, whatever the preset's own rules make of it.
    twin->writeValue(fir(2, Zan::ActiveTag), true, false);
    twin->writeValue(fir(2, Zan::AlgorithmIdTag), 254, false);
    twin->writeValue(fir(2, Zan::ActiveTag), false, false);
    editor->strategySelector()->setCurrentIndex(0);
    EXPECT_FALSE(preset->readValue(fir(2, Zan::ActiveTag)).toBool());
    // Compared with the twin instead of a literal, so the check holds whether or not switching off
    // changes the id.
    EXPECT_EQ(preset->readValue(fir(2, Zan::AlgorithmIdTag)), twin->readValue(fir(2, Zan::AlgorithmIdTag)));
    EXPECT_EQ(editor->optionsStack()->currentIndex(), 0);
}

TEST_F(FirEditorTest, TapRangeHelpTextsAndLatency)
{
    auto editor = makeEditor(0);
    auto *taps = static_cast<QSpinBox *>(editor->field("tapsBox"));
    // The step equals the minimum, so stepping up from 128 stays on multiples of 128 until 2048,
    // which is 16 times 128.
    EXPECT_EQ(taps->minimum(), 128);
    EXPECT_EQ(taps->maximum(), 2048);
    EXPECT_EQ(taps->singleStep(), 128);
    EXPECT_TRUE(taps->isEnabled());
    EXPECT_EQ(static_cast<QLabel *>(editor->field("allowLatencyLabel"))->text(), QStringLiteral("Target Latency (w/o 2.54 ms system)"));
    EXPECT_EQ(editor->field("allowLatencyDoubleSpinBox")->toolTip(), QStringLiteral("+ 2.54 ms system latency"));
    // The text shows the default input level with its sign reversed and one decimal.
    EXPECT_EQ(editor->field("targetSPLLabel")->toolTip(),
              QStringLiteral("Target SPL @ 0 dBu analog in / %1 dBFS digital in")
                  .arg(QString::number(-characteristic->adcInDefault_dBu(), 'f', 1)));

    // A stored count above the old range survives a reload (the range comes first).
    setDeviceType(134_dti);
    auto kt5Preset = kt5();
    preset = std::move(kt5Preset);
    // Twice the 2048 allowed above, and within the 5200 of this device.
    preset->writeValue(fir(0, Zan::TapsTag), 4096, false);
    auto other = makeEditor(0);
    auto *otherTaps = static_cast<QSpinBox *>(other->field("tapsBox"));
    EXPECT_EQ(otherTaps->maximum(), 5200);
    // A spin box cuts a value down to its current maximum. Had the value been set while the
    // maximum was still 2048, it would read 2048 here and the stored count would be lost on the
    // next edit.
    EXPECT_EQ(otherTaps->value(), 4096);
    // For this device the texts name no figure for the system latency, unlike the 2.54 ms above.
    EXPECT_EQ(static_cast<QLabel *>(other->field("allowLatencyLabel"))->text(), QStringLiteral("Target Latency"));
    EXPECT_EQ(other->field("allowLatencyLabel")->toolTip(), QStringLiteral("Target Latency (not including system latency)"));
    EXPECT_EQ(other->field("allowLatencyDoubleSpinBox")->toolTip(), QStringLiteral("+ system latency"));

    // No hardware limit: the design's own cap.
    auto crossover = build(Qel::DefaultPresetRepo::Xover);
    preset = std::move(crossover);
    auto unbounded = makeEditor(0);
    EXPECT_EQ(static_cast<QSpinBox *>(unbounded->field("tapsBox"))->maximum(), 16384);

    other->showEstimatedLatencyValue(std::nullopt);
    // No value and a value of 0 must look different: the first reads "not computed", the second "0
    // smp". Both latency boxes show the estimate, so each is checked.
    EXPECT_EQ(static_cast<QSpinBox *>(other->field("latencyBox"))->text(), QStringLiteral("not computed"));
    EXPECT_EQ(static_cast<QSpinBox *>(other->field("latencyBox2"))->text(), QStringLiteral("not computed"));
    other->showEstimatedLatencyValue(0);
    EXPECT_EQ(static_cast<QSpinBox *>(other->field("latencyBox"))->text(), QStringLiteral("0 smp"));
    other->showEstimatedLatencyValue(480);
    EXPECT_EQ(static_cast<QSpinBox *>(other->field("latencyBox2"))->text(), QStringLiteral("480 smp"));
}

TEST_F(FirEditorTest, FileImportPadsRemembersAndRefuses)
{
    auto editor = makeEditor(1);
    preset->writeValue(fir(1, Zan::ActiveTag), true, false);
    preset->writeValue(fir(1, Zan::AlgorithmIdTag), 254, false);
    editor->reload();
    // The label counts the taps stored in the preset, so it is right before any import has been
    // made.
    EXPECT_EQ(editor->importedInfoLabel()->text(), QStringLiteral("Using FIR with %1 taps.").arg(storedTaps(1)));

    // Cancelled file dialog: nothing; the documents folder when nothing is stored, or, missing, the nearest
    // existing folder (a missing folder is proposed as the file's name).
    chosenFile.clear();
    // The path is empty, so the runner answers like a cancelled dialog, and the text dialog must
    // not open.
    static_cast<QAbstractButton *>(editor->field("importFileButton"))->click();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The fallback is only reached if the documents folder is missing; if it existed, the next
    // check would test something else.
    ASSERT_FALSE(QFileInfo::exists(documents));
    EXPECT_EQ(askedIn, QFileInfo(documents).absolutePath());
    EXPECT_EQ(textDialogs, 0);

    // 255 numbers: padded to 256, the path remembered.
    chosenFile = writeTaps(QStringLiteral("taps255.txt"), 255);
    static_cast<QAbstractButton *>(editor->field("importFileButton"))->click();
    EXPECT_EQ(textDialogs, 1);
    // The count goes from 255 to 256: one tap is added and none is cut off.
    EXPECT_EQ(storedTaps(1), 256);
    EXPECT_EQ(editor->importedInfoLabel()->text(), QStringLiteral("Using FIR with 256 taps."));
    EXPECT_EQ(QSettings().value(QStringLiteral("firImportPath")).toString(), chosenFile);
    // A second import of the same file. What matters is the folder it proposes, which now comes
    // from the stored path.
    static_cast<QAbstractButton *>(editor->field("importFileButton"))->click();
    EXPECT_EQ(askedIn, chosenFile) << "the next dialog opens at the imported file";

    // Cancelling the text dialog changes nothing.
    acceptDialog = false;
    // The path of the last accepted import, kept because chosenFile is about to change. Neither a
    // cancelled nor a refused import may replace it in the settings.
    const QString kept = chosenFile;
    chosenFile = writeTaps(QStringLiteral("taps64.txt"), 64);
    static_cast<QAbstractButton *>(editor->field("importFileButton"))->click();
    // 64 here would mean that the taps were taken over before the dialog was accepted.
    EXPECT_EQ(storedTaps(1), 256);
    EXPECT_EQ(QSettings().value(QStringLiteral("firImportPath")).toString(), kept);
    acceptDialog = true;

    // An unreadable file: one box, no dialog.
    chosenFile = folder().filePath(QStringLiteral("missing.txt"));
    // The answer has to be given before the click, because the message box opens and is answered
    // inside it.
    prompter.answer(QStringLiteral("OK"));
    const int dialogsBefore = textDialogs;
    static_cast<QAbstractButton *>(editor->field("importFileButton"))->click();
    // The list of shown boxes grows through the test: one after this import, two after the next
    // failing one.
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown.back().title, QStringLiteral("FIR Import Error"));
    EXPECT_EQ(prompter.shown.back().text, QStringLiteral("The file missing.txt could not be read."));
    EXPECT_EQ(textDialogs, dialogsBefore);

    // More taps than the hardware holds: refused with a box, the preset as it was.
    chosenFile = writeTaps(QStringLiteral("taps4096.txt"), 4096);
    prompter.answer(QStringLiteral("OK"));
    // The dialog would be accepted again at this point, so it is the count that stops the import:
    // 4096 against 2048.
    static_cast<QAbstractButton *>(editor->field("importFileButton"))->click();
    ASSERT_EQ(prompter.shown.size(), 2);
    EXPECT_EQ(prompter.shown.back().title, QStringLiteral("FIR Import Error"));
    EXPECT_EQ(prompter.shown.back().text, QStringLiteral("The FIR has 4096 taps; this preset holds at most 2048."));
    // Still the 256 taps of the first import: a refusal must not leave a shortened FIR behind.
    EXPECT_EQ(storedTaps(1), 256);
    EXPECT_EQ(QSettings().value(QStringLiteral("firImportPath")).toString(), kept);
}

TEST_F(FirEditorTest, ChannelImportWaitsForTheWriteBackAndRefusesTooManyTaps)
{
    auto source = jovFourWay();
    const Zan::TIAddr sourceFir{Zan::DeviceTag, Zan::OutputTag, 2, Zan::FirTag};
    // Written straight into the tree item of the source. 512 taps of 0.25 are easy to tell from
    // what the edited preset holds.
    source->itemForAddress(sourceFir)->setData(Zan::variantFromFloatVector(FloatVector(512, 0.25f)));
    channelSource = source.get();
    auto editor = makeEditor(0);
    auto *button = static_cast<QAbstractButton *>(editor->field("importChannelButton"));

    // From here on a click stops at the write-back, and the rest of the import waits in held.
    writeBack.pending = true;
    button->click();
    EXPECT_EQ(channelDialogs, 0) << "not before the working preset is written";
    // The wait cursor is on for the whole time the write takes.
    EXPECT_NE(QApplication::overrideCursor(), nullptr);
    // Only now does the channel dialog run, and the import ends within this call.
    writeBack.held();
    // Calling the continuation leaves it stored, so it is destroyed here as well, before the
    // cursor is checked.
    writeBack.held = nullptr;
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(channelDialogs, 1);
    // The whole value is compared, so both the number of taps and their contents must have
    // arrived.
    EXPECT_EQ(preset->readValue(Zan::TIAddr{Zan::DeviceTag, Zan::OutputTag, 0, Zan::FirTag}), source->readValue(sourceFir));
    EXPECT_EQ(editor->importedInfoLabel()->text(), QStringLiteral("Using FIR with 512 taps."));

    // A write that fails drops the rest: the cursor comes back all the same.
    button->click();
    EXPECT_NE(QApplication::overrideCursor(), nullptr);
    // The continuation is destroyed without having run. The cursor can only come back if restoring
    // it is tied to the life of the continuation and not to a line in its body.
    writeBack.held = nullptr;
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // With pending off, the clicks below run the import to its end before they return.
    writeBack.pending = false;

    // An empty FIR gives 0 taps; too many are refused with a box.
    source->itemForAddress(sourceFir)->setData(Zan::variantFromFloatVector(FloatVector()));
    button->click();
    EXPECT_EQ(editor->importedInfoLabel()->text(), QStringLiteral("Using FIR with 0 taps."));
    source->itemForAddress(sourceFir)->setData(Zan::variantFromFloatVector(FloatVector(3000, 0.1f)));
    // Given ahead of the click, as the refusal opens its box inside it. The limit is 2048 and the
    // source now has 3000 taps.
    prompter.answer(QStringLiteral("OK"));
    button->click();
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown.back().text, QStringLiteral("The FIR has 3000 taps; this preset holds at most 2048."));
    // 0 is what the import of the empty FIR left, so the refused one changed nothing.
    EXPECT_EQ(storedTaps(0), 0);

    // A cancelled dialog changes nothing.
    channelSource = nullptr;
    button->click();
    EXPECT_EQ(storedTaps(0), 0);
}

} // namespace
