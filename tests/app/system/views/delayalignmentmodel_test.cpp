// The delay alignment model with answers finished by hand: the relevance table, "..." against "-", the
// reference row, what restarts which futures, a failed delay, no reference point, the simulation off.

#include "delayalignmentfakes.h"

#include "app/system/views/delayalignmentmodel.h"

#include "qel/listeners/listenerobjectsmodel.h"
#include "qel/listeners/listenerposition.h"
#include "qel/scenario/devicesmodel.h"
#include "qel/scenario/loudspeakersystemobject.h"
#include "qel/simulation/simulation.h"
#include "zan/response/logfrequencyset.h"
#include "zangui/style/globalstyleparams.h"

#include "support/app/apptest.h"
#include "support/app/scenariofixtures.h"
#include "support/persistentobjectaccess.h"
#include "support/waitfor.h"

#include <QColor>
#include <QFont>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using Model = DelayAlignmentModel;

// The pairs probe the edges of the table. A relative level of -25 dB is Irrelevant whatever the
// delay, while -20 dB already lets the delay decide. The contributing window includes both its
// ends, 10.0 and 20.0 ms, and the level limit of 10.0 dB; 9.9 ms, 20.1 ms and 10.1 dB fall outside
// it.
TEST(DelayAlignmentRelevanceTest, LevelAndArrivalDecideTheClass)
{
    // A NaN is a real double inside the Value, not a NoValue, so checking which alternative is
    // held would miss it; it has to end as Undetermined all the same.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct
    {
        Model::Value level, delay;
        Model::Relevance relevance;
    } cases[] = {
        {-25.0, 15.0, Model::Irrelevant}, {-25.0, 500.0, Model::Irrelevant}, {-20.0, 500.0, Model::Incorrect},
        {5.0, 15.0, Model::Contributing},  {5.0, 9.9, Model::Incorrect},      {5.0, 20.1, Model::Incorrect},
        {10.0, 10.0, Model::Contributing}, {10.0, 20.0, Model::Contributing}, {10.1, 15.0, Model::Incorrect},
        {-3.0, -15.0, Model::Incorrect},   {nan, 15.0, Model::Undetermined},  {5.0, nan, Model::Undetermined},
        {Model::NoValue{true}, 15.0, Model::Undetermined}, {5.0, Model::NoValue{false}, Model::Undetermined},
    };
    // Both inputs are printed on a failure, because the loop would otherwise report the same
    // source line for every case.
    for (const auto &c : cases)
        EXPECT_EQ(Model::relevanceOf(c.level, c.delay), c.relevance)
            << Model::printPhpsSpl_dB(c.level).toStdString() << " " << Model::printPhpsDelay_ms(c.delay).toStdString();
    EXPECT_EQ(Model::printPhpsDelay_ms(12.345), QStringLiteral("12.3 ms"));
    // The sign survives rounding to one decimal: -0.04 prints as "-0.0 dB", not "0.0 dB".
    EXPECT_EQ(Model::printPhpsSpl_dB(-0.04), QStringLiteral("-0.0 dB"));
    EXPECT_EQ(Model::printPhpsSpl_dB(Model::NoValue{true}), QStringLiteral("..."));
    EXPECT_EQ(Model::printPhpsSpl_dB(Model::NoValue{false}), QStringLiteral("-"));
}

// Builds three systems, one listener position and a model whose computations come from a
// HandSource. Requests finish when a test says so, which lets it look at the states in between. No
// reference source or point is chosen here; each test sets what it needs.
class DelayAlignmentModelTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // The expected texts have a decimal point, as in "15.0 ms"; the C locale keeps them
        // independent of the machine's settings.
        QLocale::setDefault(QLocale::c());
        scenario = std::make_unique<ScenarioFixture>(ScenarioFixture::Kind::Filled);
        auto *listeners = scenario->manager().part<Qel::ListenerObjectsModel>();
        devices = scenario->manager().part<Qel::DevicesModel>();
        position = qobject_cast<Qel::ListenerPosition *>(listeners->object(listeners->rowById(scenario->filled().positions[0])));
        simulation = new Qel::Simulation(&scenario->manager(), &scenario->manager());
        // Active before the model is made, since an inactive simulation makes every relative delay
        // read "-" even when the answers are known.
        simulation->setActive(true);
        // Shared between fixture and model: the model places its requests in it, and the test
        // counts and finishes them.
        source = std::make_shared<HandSource>();
        model = std::make_unique<Model>(&scenario->manager(), nullptr, source);
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with a, b
        // or c still null. The three pointers follow the row order.
        ASSERT_EQ(model->rowCount(), 3);
        a = model->lssForRow(0);
        b = model->lssForRow(1);
        c = model->lssForRow(2);
    }

    void TearDown() override
    {
        // The model was built on the scenario's manager, so it goes first, while that manager
        // still exists.
        model.reset();
        scenario.reset();
        AppTest::TearDown();
    }

    // Column 0 is the name, 1 the relative delay and 2 the relative level. The row is looked up on
    // each call, so a test names a system and not a position in the table.
    QString cell(const Qel::LoudspeakerSystemObject *lss, int column) const
    {
        return model->index(model->rowForLss(lss), column).data().toString();
    }
    QVariant role(const Qel::LoudspeakerSystemObject *lss, int r) const
    {
        return model->index(model->rowForLss(lss), 0).data(r);
    }
    // Levels are in dB and delays in seconds, though the model reports delays in milliseconds:
    // 0.065 here reads back as 65.0. An assertion that fails in this helper leaves the helper
    // only; the calling test goes on.
    void answerAll(double levelA, double delayA, double levelB, double delayB, double levelC, double delayC)
    {
        for (const auto &[lss, level, delay] : {std::tuple{a, levelA, delayA}, {b, levelB, delayB}, {c, levelC, delayC}}) {
            ASSERT_TRUE(source->answer(HandSource::Level, lss, level));
            ASSERT_TRUE(source->answer(HandSource::Delay, lss, delay));
        }
        // The model learns of finished answers through the event loop, so cells read before this
        // line could still show the earlier state.
        QCoreApplication::processEvents();
    }

    std::unique_ptr<ScenarioFixture> scenario;
    Qel::DevicesModel *devices = nullptr;
    Qel::ListenerPosition *position = nullptr;
    Qel::Simulation *simulation = nullptr;
    std::shared_ptr<HandSource> source;
    std::unique_ptr<Model> model;
    Qel::LoudspeakerSystemObject *a = nullptr;
    Qel::LoudspeakerSystemObject *b = nullptr;
    Qel::LoudspeakerSystemObject *c = nullptr;
};

TEST_F(DelayAlignmentModelTest, WithoutAReferencePointNothingIsComputed)
{
    // Both ways to start marked work are tried, a direct trigger and the simulation's signal.
    // Without a point neither may place a request.
    model->triggerRecomputeMarked();
    emit simulation->audioSystemChanged();
    EXPECT_TRUE(source->requests.isEmpty());
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Δt (rel)"));
    EXPECT_FALSE(model->headerData(1, Qt::Vertical).isValid());
    // Nothing on its way: "-" and why, in every value column, also once a chosen position is dropped.
    const QString why = QStringLiteral("No reference position: choose a listener position to compare the sources at.");
    // The second pass chooses a point and drops it while its computations are unanswered. The
    // cells must then return to "-" and not stay at "..." for results nobody waits for.
    for (bool chosenBefore : {false, true}) {
        SCOPED_TRACE(chosenBefore);
        if (chosenBefore) {
            model->setReferencePoint(position);
            model->setReferencePoint(nullptr);
        }
        for (int column : {1, 2}) {
            EXPECT_EQ(cell(b, column), QStringLiteral("-"));
            EXPECT_EQ(model->index(model->rowForLss(b), column).data(Qt::ToolTipRole).toString(), why);
        }
        // The name column has a value of its own, so it carries no explanation.
        EXPECT_FALSE(model->index(model->rowForLss(b), 0).data(Qt::ToolTipRole).isValid());
    }
}

TEST_F(DelayAlignmentModelTest, RelativeCellsWaitForBothValuesAndTheReferenceRowIsMarked)
{
    // The source is chosen before the point. The counts below show one level and one delay per
    // row, the reference's own row included, since the other rows are measured against it.
    model->setReferenceSource(a);
    model->setReferencePoint(position);
    EXPECT_EQ(source->count(HandSource::Level), 3);
    EXPECT_EQ(source->count(HandSource::Delay), 3);
    EXPECT_EQ(source->requests.first().point, position->pos());
    // Both computing: "...".
    EXPECT_EQ(cell(b, 1), QStringLiteral("..."));
    // The reference's known, the source's still computing: "-".
    source->answer(HandSource::Delay, a, 0.050);
    QCoreApplication::processEvents();
    EXPECT_EQ(cell(b, 1), QStringLiteral("-"));
    // The two columns wait separately: an answered delay changes nothing for the level, where both
    // sides are still computing.
    EXPECT_EQ(cell(b, 2), QStringLiteral("..."));

    // Relative to a, system b arrives 65 - 50 = 15 ms later and is 95 - 90 = 5 dB louder, which is
    // Contributing. System c is 60 - 90 = -30 dB, so it is Irrelevant before its -10 ms matter.
    answerAll(90.0, 0.050, 95.0, 0.065, 60.0, 0.040);
    EXPECT_EQ(cell(a, 1), QStringLiteral("0.0 ms"));
    EXPECT_EQ(cell(a, 2), QStringLiteral("0.0 dB"));
    EXPECT_EQ(cell(b, 1), QStringLiteral("15.0 ms"));
    EXPECT_EQ(cell(b, 2), QStringLiteral("5.0 dB"));
    EXPECT_EQ(cell(c, 2), QStringLiteral("-30.0 dB"));
    // The reference row has a class of its own because it is the reference; its 0.0 ms would lie
    // outside the contributing window.
    EXPECT_EQ(role(a, Model::RelevanceRole).toInt(), Model::Reference);
    EXPECT_EQ(role(b, Model::RelevanceRole).toInt(), Model::Contributing);
    EXPECT_EQ(role(c, Model::RelevanceRole).toInt(), Model::Irrelevant);
    EXPECT_TRUE(role(a, Qt::FontRole).value<QFont>().bold());
    // An invalid variant leaves the font to the view; the reference row alone sets one.
    EXPECT_FALSE(role(b, Qt::FontRole).isValid());
    const ZanGui::GlobalStyleParams *style = ZanGui::GlobalStyleParams::instance();
    EXPECT_EQ(role(a, Qt::ForegroundRole).value<QColor>(), style->delayAlignColourReference());
    EXPECT_EQ(role(b, Qt::ForegroundRole).value<QColor>(), style->delayAlignColourContributing());
    EXPECT_EQ(role(c, Qt::ForegroundRole).value<QColor>(), style->delayAlignColourIrrelevant());
    // This role gives the absolute level, 95 dB, and not the 5 dB shown in the cell.
    EXPECT_EQ(role(b, Model::SplAbsRole).toDouble(), 95.0);
    EXPECT_EQ(role(b, Model::SourceRole).value<Qel::LoudspeakerSystemObject *>(), b);
    EXPECT_EQ(std::get<double>(model->phpsDelayForSpeaker_ms(b)), 65.0);

    // Without a reference source nothing is relative.
    model->setReferenceSource(nullptr);
    for (auto *s : {a, b, c}) {
        EXPECT_EQ(cell(s, 1), QStringLiteral("-"));
        EXPECT_EQ(cell(s, 2), QStringLiteral("-"));
        EXPECT_TRUE(role(s, Model::SharesSubsystemRole).toBool());
        EXPECT_FALSE(role(s, Qt::FontRole).isValid());
        EXPECT_EQ(role(s, Model::RelevanceRole).toInt(), Model::Undetermined);
    }
}

TEST_F(DelayAlignmentModelTest, ABandChangeRestartsOnlyTheLevels)
{
    model->setReferenceSource(a);
    model->setReferencePoint(position);
    answerAll(90.0, 0.050, 95.0, 0.065, 60.0, 0.040);
    // The band matters to the level but not to the arrival, so the level count goes from 3 to 6 at
    // once while the delays keep their answers and stay readable.
    simulation->setFreqBand(Zan::LogFrequencySet(9, 8, 3));
    EXPECT_EQ(source->count(HandSource::Level), 6);
    EXPECT_EQ(source->count(HandSource::Delay), 3);
    EXPECT_EQ(cell(b, 1), QStringLiteral("15.0 ms"));
    EXPECT_EQ(cell(b, 2), QStringLiteral("..."));

    // An input-signal change marks the levels and starts nothing.
    emit simulation->inputSignalChanged();
    EXPECT_EQ(source->count(HandSource::Level), 6);
    // This signal starts what was marked: three more levels make 9. The delays were not marked, so
    // their count stays at 3.
    emit simulation->audioSystemChanged();
    EXPECT_EQ(source->count(HandSource::Level), 9);
    EXPECT_EQ(source->count(HandSource::Delay), 3);
}

TEST_F(DelayAlignmentModelTest, MovingTheReferencePointRestartsEverythingRenamingNothing)
{
    model->setReferencePoint(position);
    answerAll(90.0, 0.050, 95.0, 0.065, 60.0, 0.040);
    // A rename also changes the position object, but not where it stands; the six requests are
    // still the first three levels and three delays.
    Qel::writeText(*position, QStringLiteral("name"), QStringLiteral("FOH"));
    EXPECT_EQ(source->requests.size(), 6);
    // Moving restarts both kinds without a trigger and without a reference source, because the
    // absolute values depend on the point alone. The new requests must carry the new coordinates.
    Qel::writeText(*position, QStringLiteral("pos_x"), 7.0);
    EXPECT_EQ(source->count(HandSource::Level), 6);
    EXPECT_EQ(source->count(HandSource::Delay), 6);
    EXPECT_EQ(source->requests.last().point, position->pos());
}

TEST_F(DelayAlignmentModelTest, AFailedDelayReadsAsNoValueUntilItsRowIsMarked)
{
    model->setReferenceSource(a);
    model->setReferencePoint(position);
    answerAll(90.0, 0.050, 95.0, 0.065, 60.0, 0.040);
    // Marking one row restarts that row alone: the delay count goes from 3 to 4, not to 6.
    model->markRecomputeForLss(c);
    model->triggerRecomputeMarked();
    ASSERT_EQ(source->count(HandSource::Delay), 4);
    ASSERT_TRUE(source->fail(HandSource::Delay, c));
    ASSERT_TRUE(source->answer(HandSource::Level, c, 61.0));
    QCoreApplication::processEvents();
    // A failure ends as a NoValue that is not computing, so the cell shows "-" and does not
    // promise a result with "...".
    EXPECT_TRUE(std::holds_alternative<Model::NoValue>(model->phpsDelayForSpeaker_ms(c)));
    EXPECT_FALSE(std::get<Model::NoValue>(model->phpsDelayForSpeaker_ms(c)).computing);
    EXPECT_EQ(cell(c, 1), QStringLiteral("-"));
    // Not asked again by every trigger.
    emit simulation->audioSystemChanged();
    EXPECT_EQ(source->count(HandSource::Delay), 4);
    // Marked again, it is.
    model->markRecomputeForLss(c);
    // Marking alone already turns the row to computing, before any request is placed; the trigger
    // below then places the fifth.
    EXPECT_TRUE(std::get<Model::NoValue>(model->phpsDelayForSpeaker_ms(c)).computing);
    model->triggerRecomputeMarked();
    EXPECT_EQ(source->count(HandSource::Delay), 5);
}

TEST_F(DelayAlignmentModelTest, AFailureIsNotAskedAgainByATriggerBeforeItIsReported)
{
    // A status change can arrive between a failure and its report (a busy machine): it must not ask again.
    model->setReferencePoint(position);
    answerAll(90.0, 0.050, 95.0, 0.065, 60.0, 0.040);
    model->markRecomputeForLss(c);
    model->triggerRecomputeMarked();
    ASSERT_TRUE(source->fail(HandSource::Delay, c));
    ASSERT_TRUE(source->answer(HandSource::Level, c, 61.0));
    // Sent before events are processed, so the request has failed but the model has not been told
    // yet. If it took the missing result for work still to be started, the count below would be 5.
    emit simulation->audioSystemChanged();
    QCoreApplication::processEvents();
    EXPECT_EQ(source->count(HandSource::Delay), 4);
    EXPECT_FALSE(std::get<Model::NoValue>(model->phpsDelayForSpeaker_ms(c)).computing);
    EXPECT_EQ(cell(c, 1), QStringLiteral("-"));
}

TEST_F(DelayAlignmentModelTest, WithTheSimulationOffEveryValueIsMissing)
{
    model->setReferenceSource(a);
    model->setReferencePoint(position);
    answerAll(90.0, 0.050, 95.0, 0.065, 60.0, 0.040);
    // The answers have arrived by now, so this shows that switching off hides known values as well
    // as pending ones.
    simulation->setActive(false);
    for (auto *s : {a, b, c}) {
        EXPECT_EQ(cell(s, 1), QStringLiteral("-"));
        // The role still returns a number when there is no level, so its readers cannot rely on an
        // invalid variant to notice that.
        EXPECT_EQ(role(s, Model::SplAbsRole).toDouble(), -101.0);
    }
    EXPECT_EQ(role(b, Model::RelevanceRole).toInt(), Model::Undetermined);
    // Being the reference depends on the choice and not on values, so this row keeps its class
    // while the others lose theirs.
    EXPECT_EQ(role(a, Model::RelevanceRole).toInt(), Model::Reference);
}

TEST_F(DelayAlignmentModelTest, AnAddedSystemResetsTheRowsAndWaitsForTheRebuild)
{
    model->setReferencePoint(position);
    answerAll(90.0, 0.050, 95.0, 0.065, 60.0, 0.040);
    const int before = source->requests.size();
    devices->addSpeakerSystem(DsdId::IdType<DsdId::SystemPhantom>(QStringLiteral("zelvo.rk.line")), QStringLiteral("Extra"));
    ASSERT_EQ(model->rowCount(), 4);
    // The new row exists at once, but computing waits for the simulation to announce its changed
    // audio system.
    EXPECT_EQ(source->requests.size(), before);
    EXPECT_EQ(model->index(1, 1).data().toString(), QStringLiteral("-"));
    emit simulation->audioSystemChanged();
    // Four rows with a level and a delay each make 8: the three old rows are asked again along
    // with the new one.
    EXPECT_EQ(source->requests.size(), before + 8);
}

} // namespace
