// The beam-steering dialog on the filled scenario: its beam-steered system at (4, 0, 6) aiming along +x
// with a Sound rectangle at 10 ... 20 m and a second rectangle at 25 ... 35 m, everything else moved
// out of sight. Quick optimisations only, so the flows stay short.

#include "app/system/beam/beamsteeringdialog.h"
#include "app/system/beam/beamsteeringpresets.h"

#include "qel/beam/beamblobreader.h"
#include "qel/beam/beamsteeringalgomom.h"
#include "qel/beam/beamsteeringarray.h"
#include "qel/listeners/listenerareaobject.h"
#include "qel/listeners/listenerobjectsmodel.h"
#include "qel/listeners/listenerobjecttype.h"
#include "qel/scenario/beamloudspeakersystemobject.h"
#include "qel/scenario/devicesmodel.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/tiaddr.h"
#include "zan/preset/treeitem.h"
#include "zangui/widgets/progressanimation.h"

#include "support/app/apptest.h"
#include "support/app/scenariofixtures.h"
#include "support/persistentobjectaccess.h"
#include "support/waitfor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTableView>
#include <QTest>

#include <memory>

namespace {

using State = BeamsteeringDialog::State;
using Algo = Qel::BeamsteeringAlgoMom;

// Puts exactly two rectangles in front of the beam-steered system and runs the real optimiser,
// array build and preset. Most of that finishes later, so the tests wait for signals or conditions
// with generous time limits.
class BeamsteeringDialogTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        scenario = std::make_unique<ScenarioFixture>(ScenarioFixture::Kind::Filled);
        auto *listeners = scenario->manager().part<Qel::ListenerObjectsModel>();
        auto *devices = scenario->manager().part<Qel::DevicesModel>();
        ASSERT_TRUE(listeners && devices);
        // The counter gives each object a place of its own on a far diagonal: 1000, then 1100, and
        // so on. It is raised only in the second write, so that x and y of one object agree, and
        // it runs on through the later loop.
        int k = 0;
        for (int id : scenario->filled().positions + scenario->filled().areas) {
            Qel::ListenerObject *object = listeners->listenerObject(listeners->rowById(id));
            Qel::writeText(*object, QStringLiteral("pos_x"), 1000.0 + 100.0 * k);
            Qel::writeText(*object, QStringLiteral("pos_y"), 1000.0 + 100.0 * k++);
        }
        sound = qobject_cast<Qel::ListenerAreaObject *>(listeners->listenerObject(listeners->rowById(scenario->filled().areas[0])));
        // Adding returns an id, which has to be turned into a row before the object can be
        // fetched.
        second = qobject_cast<Qel::ListenerAreaObject *>(listeners->listenerObject(
            listeners->rowById(listeners->addListenerObject(Qel::Kep::ListenerObjectType::Rectangle))));
        // qobject_cast gives null for another type, so this stops before the positions are
        // written.
        ASSERT_TRUE(sound && second);
        // Rectangles run 10 m along +x from their position.
        for (auto [area, x] : {std::pair{sound, 10.0}, std::pair{second, 25.0}}) {
            // The first rectangle was moved away with the rest by the loop above and comes back
            // here. The two then cover 10 to 20 m and 25 to 35 m.
            Qel::writeText(*area, QStringLiteral("pos_x"), x);
            Qel::writeText(*area, QStringLiteral("pos_y"), 0.0);
        }
        for (int id : {scenario->filled().lineArray, scenario->filled().cluster}) {
            auto *other = devices->deviceObject(devices->rowById(id));
            Qel::writeText(*other, QStringLiteral("ls.pos_x"), 2000.0 + 100.0 * k);
            Qel::writeText(*other, QStringLiteral("ls.pos_y"), 2000.0 + 100.0 * k++);
        }
        system = qobject_cast<Qel::BeamLoudspeakerSystemObject *>(devices->deviceObject(devices->rowById(scenario->filled().beamArray)));
        ASSERT_NE(system, nullptr);
        // Created last, once the objects are in place. Nothing is attached yet; open or the test
        // does that.
        dialog = std::make_unique<BeamsteeringDialog>(&scenario->manager(), nullptr);
    }

    void TearDown() override
    {
        // The dialog holds a pointer to the scenario's manager and has to go first.
        dialog.reset();
        scenario.reset();
        AppTest::TearDown();
    }

    template <class W>
    W *child(const char *name) const
    {
        W *w = dialog->findChild<W *>(QLatin1String(name));
        // A function that returns a value cannot use ASSERT, so a missing child is reported here
        // and the null still goes to the caller.
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    // Attached, shown and with its array built.
    void open()
    {
        dialog->showForLoudspeaker(system);
        // The array is built after the dialog is shown, and the dialog stays disabled until then.
        // A failed ASSERT in this helper leaves only the helper; the test itself goes on.
        ASSERT_TRUE(waitFor([&] { return dialog->array() && dialog->isEnabled(); }, 60000));
    }

    void setRole(Qel::ListenerAreaObject *area, Qel::Mom::AreaType role)
    {
        QAbstractItemModel *model = child<QTableView>("areasTable")->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            // Rows are matched by the area's id in the name column, so tests need not know the
            // order of the table.
            if (model->index(row, 0).data(Qt::UserRole).toInt() == area->myId()) {
                ASSERT_TRUE(model->setData(model->index(row, 1), QVariant::fromValue(role)));
                return;
            }
        }
        ADD_FAILURE() << "area not in the table";
    }

    bool runAndWait()
    {
        // The spy must exist before the click, or a quick run could finish unnoticed. A result of
        // false means that two minutes passed without an end.
        QSignalSpy finished(dialog->optimiser(), &Algo::computationFinished);
        child<QPushButton>("runOptimizerButton")->click();
        EXPECT_EQ(dialog->state(), State::Computing);
        return finished.wait(120000);
    }

    // The optimiser's last FIRs are what the array holds.
    bool resultInstalled() const
    {
        const auto &firs = dialog->optimiser()->firResult().first;
        const Qel::Mom::ConstStackVector current = dialog->array()->currentFilters();
        // Only the first filter is compared. Both lists are checked for being empty first, because
        // front on an empty list is undefined.
        return !firs.empty() && !current.empty() && current.front() == firs.front();
    }

    int presetInt(const Zan::Tag &item) const
    {
        // The address names the device and then the item below it. The item must exist, since its
        // data are read without a check.
        return system->preset()->itemForAddress(Zan::TIAddr{Zan::DeviceTag, item})->data().toInt();
    }

    std::unique_ptr<ScenarioFixture> scenario;
    Qel::BeamLoudspeakerSystemObject *system = nullptr;
    Qel::ListenerAreaObject *sound = nullptr, *second = nullptr;
    std::unique_ptr<BeamsteeringDialog> dialog;
};

TEST_F(BeamsteeringDialogTest, QuickOnASoundAndASilenceAreaInstallsFirsAndApplyWritesTheRecord)
{
    open();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Beamsteering: Beam Right"));
    // No record in the preset: not based on the scenario.
    EXPECT_EQ(dialog->state(), State::OutOfSync);
    // The stored filter state is 3 for filters not based on the scenario. Later in this test it
    // becomes 1 for an applied result and 0 for filters switched off.
    EXPECT_EQ(Qel::readText(*system, QStringLiteral("dsp.filter_state")).toInt(), 3);
    EXPECT_EQ(child<QComboBox>("qualityBox")->currentText(), QStringLiteral("Standard: Quick"));
    EXPECT_EQ(child<QComboBox>("splDistributionBox")->currentText(), QStringLiteral("Constant"));
    setRole(second, Qel::Mom::Silence);
    // Quick fixes the contrast at 1 as soon as a silent area exists, and the slider only displays
    // it.
    EXPECT_EQ(child<QSlider>("contrastSlider")->value(), 1);
    EXPECT_FALSE(child<QSlider>("contrastSlider")->isEnabled());
    // There is nothing to write yet: the state is out of sync and no run has finished.
    EXPECT_FALSE(child<QPushButton>("applyButton")->isEnabled());

    ASSERT_TRUE(runAndWait());
    EXPECT_EQ(dialog->state(), State::InSync);
    // The result goes into the array as soon as the run ends. The preset only changes with Apply.
    EXPECT_TRUE(resultInstalled());
    ASSERT_TRUE(child<QPushButton>("applyButton")->isEnabled());
    child<QPushButton>("applyButton")->click();
    EXPECT_EQ(presetInt(Zan::AlgorithmIdTag), 2);
    EXPECT_EQ(presetInt(Zan::AlgorithmVersionTag), 5);
    EXPECT_EQ(Qel::readText(*system, QStringLiteral("dsp.filter_state")).toInt(), 1);
    const std::optional<Qel::Mom::BeamBlob> record = Qel::Kep::tryExtractMomBeamBlob(system->preset());
    ASSERT_TRUE(record);
    EXPECT_EQ(record->quality, Qel::Mom::Quick);
    EXPECT_EQ(record->contrast, 1);
    // The record keeps the roles by area id, which is what lets a later dialog restore them.
    EXPECT_EQ(record->areaTypeMap.value(second->myId()), Qel::Mom::Silence);
    EXPECT_EQ(record->areaTypeMap.value(sound->myId()), Qel::Mom::Sound);
    EXPECT_EQ(record->scenarioHash.size(), 22);
    EXPECT_TRUE(dialog->isVisible()); // Apply keeps the dialog open

    child<QPushButton>("resetBeamButton")->click();
    EXPECT_EQ(dialog->state(), State::Off);
    // The optimiser may still hold its last result, but the array must no longer contain it.
    EXPECT_FALSE(resultInstalled());
    child<QPushButton>("applyButton")->click();
    EXPECT_EQ(presetInt(Zan::AlgorithmIdTag), 3);
    EXPECT_EQ(presetInt(Zan::AlgorithmVersionTag), 5);
    EXPECT_EQ(Qel::readText(*system, QStringLiteral("dsp.filter_state")).toInt(), 0);

    // OK writes and detaches; a new attach restores the roles from the record.
    child<QPushButton>("okButton")->click();
    EXPECT_FALSE(dialog->isVisible());
    // A new dialog has no memory of the roles set above, so what it shows can only come from the
    // record in the preset.
    dialog = std::make_unique<BeamsteeringDialog>(&scenario->manager(), nullptr);
    open();
    EXPECT_EQ(child<QSlider>("contrastSlider")->value(), 1);
    EXPECT_EQ(dialog->state(), State::Off); // algorithm 3: filters off
    QAbstractItemModel *roles = child<QTableView>("areasTable")->model();
    ASSERT_EQ(roles->rowCount(), 2);
    // Confirms that row 1 is the second rectangle before its restored role is read.
    EXPECT_EQ(roles->index(1, 0).data(Qt::UserRole).toInt(), second->myId());
    EXPECT_EQ(roles->index(1, 1).data(Qt::EditRole).value<Qel::Mom::AreaType>(), Qel::Mom::Silence);
}

TEST_F(BeamsteeringDialogTest, ShowingTheAttachedSystemAgainReloadsNothing)
{
    open();
    auto *label = child<QLabel>("extraAreasMsg");
    // isVisibleTo asks whether the label would show with its dialog, apart from whether the window
    // is on screen.
    EXPECT_TRUE(label->isVisibleTo(dialog.get()));
    // Only the end is fixed, because the number in front depends on the scenario. The next check
    // makes sure that the number was filled in.
    EXPECT_TRUE(label->text().endsWith(QStringLiteral(" area(s) outside speaker plane not eligible for beamsteering")));
    EXPECT_FALSE(label->text().contains(QLatin1String("%n")));
    auto *quality = child<QComboBox>("qualityBox");
    // Best differs from the initial Quick, so a reload of the settings would be noticed.
    quality->setCurrentIndex(quality->findData(int(Qel::Mom::Best)));
    const std::shared_ptr<const Qel::BeamsteeringArray> built = dialog->array();
    dialog->showForLoudspeaker(system);
    EXPECT_EQ(dialog->currentQuality(), Qel::Mom::Best);
    EXPECT_TRUE(dialog->isEnabled());
    // The same pointer, not just an equal array: nothing was rebuilt.
    EXPECT_EQ(dialog->array(), built);
    // Choosing "Custom..." changes no setting and opens the panel.
    const int order = dialog->optimiser()->params().order;
    quality->setCurrentIndex(quality->findData(int(Qel::Mom::Custom)));
    EXPECT_EQ(dialog->optimiser()->params().order, order);
    EXPECT_TRUE(child<QGroupBox>("advancedGroup")->isVisibleTo(dialog.get()));
}

TEST_F(BeamsteeringDialogTest, CancelShowsStoppingThenOutOfSync)
{
    open();
    QSignalSpy cancelled(dialog->optimiser(), &Algo::computationCancelled);
    child<QPushButton>("runOptimizerButton")->click();
    auto *progress = dialog->findChild<ZanGui::ProgressAnimation *>();
    ASSERT_NE(progress, nullptr);
    // Emits the signal directly, as a press on the cancel button would. The labels are read right
    // after it, before the run has had time to stop.
    emit progress->cancelRequested();
    const QStringList texts = [&] {
        QStringList t;
        for (const QLabel *label : progress->findChildren<QLabel *>())
            t << label->text();
        return t;
    }();
    EXPECT_TRUE(texts.contains(QStringLiteral("STOPPING"))) << texts.join(QLatin1Char('|')).toStdString();
    // Cancelling is only a request. The state stays Computing until the optimiser reports that it
    // has stopped.
    EXPECT_EQ(dialog->state(), State::Computing);
    // The signal may already have arrived, and wait only sees later ones, so the count is checked
    // first.
    ASSERT_TRUE(cancelled.count() > 0 || cancelled.wait(60000));
    EXPECT_EQ(dialog->state(), State::OutOfSync);
    EXPECT_FALSE(resultInstalled());
}

TEST_F(BeamsteeringDialogTest, AResultAfterTheSystemMovedIsDropped)
{
    open();
    ASSERT_TRUE(runAndWait());
    ASSERT_EQ(dialog->state(), State::InSync);
    // Kept so that the wait below can tell the new array from the old one; the shared pointer also
    // keeps the old address from being reused.
    const std::shared_ptr<const Qel::BeamsteeringArray> before = dialog->array();

    child<QPushButton>("runOptimizerButton")->click();
    // The move comes while the second run is still computing, so its result belongs to a position
    // that no longer exists.
    Qel::writeText(*system, QStringLiteral("ls.pos_z"), 7.0);
    EXPECT_FALSE(dialog->isEnabled()); // until the new array is there
    ASSERT_TRUE(waitFor([&] { return dialog->array() != before && dialog->isEnabled(); }, 60000));
    // The array build and the run end independently of each other, so each gets its own wait.
    ASSERT_TRUE(waitFor([&] { return dialog->state() != State::Computing; }, 60000));
    EXPECT_EQ(dialog->state(), State::OutOfSync);
    // The late filters must not end up in the new array, and so there is nothing to apply either.
    EXPECT_FALSE(resultInstalled());
    EXPECT_FALSE(child<QPushButton>("applyButton")->isEnabled());

    // A change of the name only retitles.
    Qel::writeText(*system, QStringLiteral("name"), QStringLiteral("Beam Left"));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Beamsteering: Beam Left"));
    EXPECT_TRUE(dialog->isEnabled());
}

// The rule in numbers: with a silent area, Medium proposes 4 but keeps an explicit 2. Quick takes
// 1 whatever was set, and Custom keeps the current 3. Without a silent area each case listed gives
// 0.
TEST(BeamsteeringContrastRule, PerQualitySilentAndExplicitValue)
{
    using namespace Qel::Mom;
    const struct
    {
        Quality quality;
        bool silent;
        bool explicitly;
        int current;
        ContrastRule expected;
    } cases[] = {
        {Quick, false, false, 3, {0, false, false}},
        {Quick, true, true, 3, {1, false, false}},
        {Medium, true, false, 0, {4, true, true}},
        {Medium, true, true, 2, {2, true, true}}, // restored or set by the user: kept
        {Best, false, true, 2, {0, false, false}},
        {SplitBeam, true, false, 1, {4, true, true}},
        {SplitBeamAlternative, false, false, 4, {0, false, false}},
        {Custom, true, false, 3, {3, false, true}},
        {Custom, false, false, 0, {0, false, true}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.quality << " silent " << c.silent << " explicit " << c.explicitly);
        const ContrastRule rule = contrastRule(c.quality, c.silent, c.explicitly, c.current);
        EXPECT_EQ(rule.value, c.expected.value);
        EXPECT_EQ(rule.enabled, c.expected.enabled);
        EXPECT_EQ(rule.setExplicitly, c.expected.setExplicitly);
    }
    // Gauss amplitude follows the contrast for all but Quick.
    EXPECT_FALSE(qualityPresetParams(Medium, 1).gaussAmplitude);
    // Between 1 and 2 the Gauss amplitude switches on for Medium. Quick stays without it even at
    // 4.
    EXPECT_TRUE(qualityPresetParams(Medium, 2).gaussAmplitude);
    EXPECT_FALSE(qualityPresetParams(Quick, 4).gaussAmplitude);
    EXPECT_EQ(qualityPresetParams(Medium, 4).goPopulation, 300);
    EXPECT_DOUBLE_EQ(qualityPresetParams(Best, 3).silenceWeight, 0.27);
}

TEST_F(BeamsteeringDialogTest, TheContrastSliderFollowsTheQualityAndTheSilentAreas)
{
    open();
    auto *slider = child<QSlider>("contrastSlider");
    auto *quality = child<QComboBox>("qualityBox");
    quality->setCurrentIndex(quality->findData(int(Qel::Mom::Medium)));
    // Without a silent area there is nothing to contrast with, so the slider rests at 0 and is
    // locked.
    EXPECT_EQ(slider->value(), 0);
    EXPECT_FALSE(slider->isEnabled());
    child<QCheckBox>("muteFloor")->click(); // a muted virtual area counts as silent
    // Nobody has set a value yet, so the first silent area brings the proposed 4, and with it the
    // Gauss amplitude.
    EXPECT_EQ(slider->value(), 4);
    EXPECT_TRUE(slider->isEnabled());
    EXPECT_TRUE(child<QCheckBox>("allowGaussBox")->isChecked());
    // From here on the value counts as the user's. A second silent area must not raise it to 4
    // again.
    slider->setValue(1);
    setRole(second, Qel::Mom::Silence); // the user's value stays
    EXPECT_EQ(slider->value(), 1);
    EXPECT_FALSE(child<QCheckBox>("allowGaussBox")->isChecked());
    // The optimiser receives the settings for contrast 1; at contrast 4 the population for Medium
    // would be 300.
    EXPECT_EQ(dialog->optimiser()->params().goPopulation, 200);
}

// Mended: the panel's "DE Par F" reached the optimiser as 0.8 whatever the box showed.
TEST_F(BeamsteeringDialogTest, EditingDeParFSelectsCustomAndReachesTheOptimiser)
{
    open();
    EXPECT_DOUBLE_EQ(dialog->optimiser()->params().deParF, 0.8);
    // The edit departs from the preset of the chosen quality, so the quality has to change to
    // Custom and the panel has to open.
    child<QDoubleSpinBox>("dEParFBox")->setValue(0.5);
    EXPECT_EQ(dialog->currentQuality(), Qel::Mom::Custom);
    EXPECT_TRUE(child<QPushButton>("advancedButton")->isChecked());
    // Checked in two places: what the panel reads from its boxes, and what the optimiser was
    // actually given.
    EXPECT_DOUBLE_EQ(dialog->optimizerParamsUi().deParF, 0.5);
    EXPECT_DOUBLE_EQ(dialog->optimiser()->params().deParF, 0.5);
}

// Mended: a contrast change left dirty unset, so "Recompute FIR" after it ended InSync with filters
// computed for the other contrast.
TEST_F(BeamsteeringDialogTest, AContrastChangeMakesTheFiltersOutOfSyncEvenAfterRecomputingTheFir)
{
    open();
    auto *quality = child<QComboBox>("qualityBox");
    quality->setCurrentIndex(quality->findData(int(Qel::Mom::Medium)));
    setRole(second, Qel::Mom::Silence);
    ASSERT_TRUE(runAndWait());
    ASSERT_EQ(dialog->state(), State::InSync);
    ASSERT_FALSE(dialog->isDirty());
    // The run used the proposed contrast of 4, so a change to 2 makes its result outdated.
    child<QSlider>("contrastSlider")->setValue(2);
    EXPECT_TRUE(dialog->isDirty());
    EXPECT_EQ(dialog->state(), State::OutOfSync);
    // The button becomes available a little after the change, so the test waits for it before
    // clicking.
    ASSERT_TRUE(waitFor([&] { return child<QPushButton>("recomputeFirButton")->isEnabled(); }, 5000));
    QSignalSpy finished(dialog->optimiser(), &Algo::computationFinished);
    child<QPushButton>("recomputeFirButton")->click();
    ASSERT_TRUE(finished.wait(60000));
    // Recomputing the FIR does not repeat the optimisation, so the finished signal alone must not
    // bring the state back to InSync.
    EXPECT_EQ(dialog->state(), State::OutOfSync);
}

// Mended: detaching left the rebuild timer running, and the build it started for no system handed an
// empty array to the views.
TEST_F(BeamsteeringDialogTest, DetachingStopsAPendingArrayBuild)
{
    // Not open, which would wait for the array: here the build must still be pending when the
    // dialog is rejected.
    dialog->showForLoudspeaker(system);
    dialog->reject();
    // Gives a timer that was left running 300 ms to fire before the array is checked.
    QTest::qWait(300);
    EXPECT_EQ(dialog->array(), nullptr);
    EXPECT_FALSE(dialog->isVisible());
}

// Chosen: a preset that refuses the record gives one message, leaves the filters "not based on
// scenario" and keeps the dialog open.
TEST_F(BeamsteeringDialogTest, AFailedWriteGivesOneMessageAndKeepsTheDialogOpen)
{
    open();
    // Takes the item for the record out of the preset, so the write in Apply has nowhere to go.
    system->preset()->itemForAddress(Zan::TIAddr{Zan::DeviceTag})->removeAllChildrenWithTag(QStringLiteral("beam-blob"));
    // Switching the filters off gives Apply something to write without a long optimisation.
    child<QPushButton>("resetBeamButton")->click();
    ASSERT_EQ(dialog->state(), State::Off);
    ASSERT_TRUE(waitFor([&] { return child<QPushButton>("applyButton")->isEnabled(); }, 5000))
        << "the optimiser needs a sound area";
    prompter.answer(QStringLiteral("OK"));
    child<QPushButton>("applyButton")->click();
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown[0].icon, Prompter::Icon::Warning);
    // Not 0, which a successful Apply writes after a reset: with the record missing, the preset
    // must not claim a known state.
    EXPECT_EQ(Qel::readText(*system, QStringLiteral("dsp.filter_state")).toInt(), 3);
    EXPECT_TRUE(dialog->isVisible());
    prompter.answer(QStringLiteral("OK"));
    // OK tries the write again and so brings a second message. It closes the dialog only after a
    // successful write.
    child<QPushButton>("okButton")->click();
    EXPECT_EQ(prompter.shown.size(), 2);
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(BeamsteeringDialogTest, TheSystemDeletedWithTheDialogOpenClosesItAndNothingIsWritten)
{
    open();
    QPointer<Qel::BeamLoudspeakerSystemObject> guard(system);
    system->remove();
    // The object is destroyed some time after remove, and the guard turns null at that moment. The
    // raw member system must not be used after this line.
    ASSERT_TRUE(waitFor([&] { return guard.isNull(); }, 5000));
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(child<QPushButton>("applyButton")->isEnabled());
    // Accepting without a system has to pass quietly. The wait that follows gives a delayed
    // message the chance to appear.
    dialog->accept(); // nothing to write to
    QTest::qWait(200);
    EXPECT_TRUE(prompter.shown.isEmpty());
}

// Mended: the analyser window, parented to the opener, outlived the dialog and its optimiser.
TEST_F(BeamsteeringDialogTest, TheAnalyserGoesWithTheDialog)
{
    QWidget opener;
    // Replaces the dialog from SetUp, which had no parent, so that the children of the opener can
    // be counted.
    dialog = std::make_unique<BeamsteeringDialog>(&scenario->manager(), &opener);
    // The dialog itself and its analyser window.
    EXPECT_EQ(opener.findChildren<QDialog *>().size(), 2);
    // The dialog must go before the opener leaves the scope: the opener deletes its children, and
    // the unique_ptr would then delete the dialog a second time.
    dialog.reset();
    EXPECT_TRUE(opener.findChildren<QDialog *>().isEmpty());
}

} // namespace
