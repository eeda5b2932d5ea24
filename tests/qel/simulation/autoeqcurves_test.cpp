#include "qel/autoeq/autoeqobject.h"
#include "qel/autoeq/autoeqsmodel.h"
#include "qel/listeners/listeneraverage.h"
#include "qel/listeners/listenerobject.h"
#include "qel/listeners/listenerobjectsmodel.h"
#include "qel/scenario/devicesmodel.h"
#include "qel/scenario/loudspeakersystemobject.h"
#include "qel/scenario/projectoperations.h"
#include "qel/simulation/simulatedscenariomodels.h"
#include "qel/simulation/simulation.h"
#include "qel/speakers/speakerlibrary.h"
#include "support/persistentobjectaccess.h"
#include "support/projecttestsupport.h"
#include "support/waitfor.h"

#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using SystemId = DsdId::IdType<DsdId::SystemPhantom>;

// "Point 8" and "Sub 18" of the built-in definitions in the scenario's one subsystem, with the
// simulation the model maker wires to the subsystems; the simulation stays switched off.
class SubsystemCurvesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Qel::AbstractPersistentObject::setSaveDelayMs(20);
        library = std::make_unique<Qel::SpeakerLibrary>(projectTestRepository());
        library->parseDsdFile(QStringLiteral(":/vendor/speaker_library/General.cvsd"));
        manager = Qel::makeTemporaryDbManager(projectTestRepository(), nullptr, [this](Qel::ScenarioDbManager &m) {
            m.addPart(library.get());
            Qel::buildSimulatedScenarioModels(m);
        });
        devices = manager->part<Qel::DevicesModel>();
        listeners = manager->part<Qel::ListenerObjectsModel>();
        simulation = manager->part<Qel::Simulation>();
        auto *eqs = manager->part<Qel::AutoEqsModel>();
        ASSERT_TRUE(devices && listeners && simulation && eqs);
        EXPECT_EQ(eqs->curveSource(), simulation) << "the maker hands the subsystems the simulation";
        eq = eqs->autoEqObject(0);
        ASSERT_TRUE(eq);
        const struct
        {
            const char *system;
            const char *name;
            QVector3D pos;
        } systems[] = {{"zelvo.general.point_sys", "Point 8", {-2, 0, 3}}, {"zelvo.general.sub_sys", "Sub 18", {0, 0, 0.3f}}};
        for (const auto &s : systems) {
            const int id = devices->addSpeakerSystem(SystemId(QString::fromLatin1(s.system)), QString::fromLatin1(s.name));
            ASSERT_GT(id, 0) << s.system;
            auto *system = qobject_cast<Qel::LoudspeakerSystemObject *>(devices->deviceObject(devices->rowById(id)));
            Qel::writeText(*system, QStringLiteral("ls.pos_x"), s.pos.x());
            Qel::writeText(*system, QStringLiteral("ls.pos_y"), s.pos.y());
            Qel::writeText(*system, QStringLiteral("ls.pos_z"), s.pos.z());
            Qel::writeText(*system, QStringLiteral("ls.dir_phi"), 90.0);
        }
        ASSERT_EQ(eq->associatedSpeakers().size(), 2);
    }

    void TearDown() override { Qel::AbstractPersistentObject::setSaveDelayMs(100); }

    Qel::ListenerObject *addPosition(const QVector3D &at)
    {
        const int id = listeners->addListenerObject(Qel::Kep::ListenerObjectType::Position);
        Qel::ListenerObject *position = listeners->listenerObject(listeners->rowById(id));
        Qel::writeText(*position, QStringLiteral("pos_x"), at.x());
        Qel::writeText(*position, QStringLiteral("pos_y"), at.y());
        Qel::writeText(*position, QStringLiteral("pos_z"), at.z());
        return position;
    }

    Qel::Kep::AutoEqCurves curvesFor(const Qel::ListenerObject *listener)
    {
        Qel::writeText(*eq, QStringLiteral("listener_object_id"), listener ? QVariant(listener->myId()) : QVariant());
        const QFuture<Qel::Kep::AutoEqCurves> f = simulation->computeAutoEqCurves(eq);
        EXPECT_TRUE(waitFor([&] { return f.isFinished(); }, 30000));
        EXPECT_FALSE(f.isCanceled());
        return f.resultCount() ? f.result() : Qel::Kep::AutoEqCurves();
    }

    static std::vector<double> dB(const QVector<double> &curve)
    {
        std::vector<double> levels;
        for (double v : curve)
            levels.push_back(20.0 * std::log10(v));
        return levels;
    }

    static void expectZeros(const Qel::Kep::AutoEqCurves &curves)
    {
        EXPECT_EQ(curves.srcCurve, QVector<double>(8193, 0.0));
        EXPECT_EQ(curves.modelCurve, QVector<double>(8193, 0.0));
        EXPECT_EQ(curves.samplingMetaData.nSamples(), 8193u);
        EXPECT_EQ(curves.samplingMetaData.sampleRate(), 48000.0);
    }

    std::unique_ptr<Qel::SpeakerLibrary> library;
    Qel::ScenarioDbManager::Ptr manager{nullptr, nullptr};
    Qel::DevicesModel *devices = nullptr;
    Qel::ListenerObjectsModel *listeners = nullptr;
    Qel::Simulation *simulation = nullptr;
    Qel::AutoEqObject *eq = nullptr;
};

} // namespace

TEST_F(SubsystemCurvesTest, APositionGivesTheSubsystemsResponseWhileTheSimulationIsOff)
{
    ASSERT_FALSE(simulation->isActive());
    const Qel::Kep::AutoEqCurves curves = curvesFor(addPosition({0, 8, 1.2f}));
    ASSERT_EQ(curves.srcCurve.size(), 8193);
    ASSERT_EQ(curves.modelCurve.size(), 8193);
    // Referred to its 750-1500 Hz level, the response is near 1 there.
    const int bin1kHz = int(std::lround(1000.0 / 2.9296875));
    EXPECT_NEAR(curves.srcCurve[bin1kHz], 1.0, 0.5);
    for (int i = 1; i < 8193; ++i)
        ASSERT_TRUE(std::isfinite(curves.srcCurve[i]) && curves.srcCurve[i] > 0.0) << i;
    // The built-in systems' responses are flat but for the sub's low-pass: below their first response
    // bin (375 Hz) the curve stays within 20 dB of that level too, nothing for the auto-EQ to cut.
    for (int i = 1; i < int(375.0 / 2.9296875); ++i)
        ASSERT_LT(curves.srcCurve[i], 10.0) << i;
}

TEST_F(SubsystemCurvesTest, AGroupGivesTheWeightedMeanLevelOfItsMembers)
{
    Qel::ListenerObject *near = addPosition({0, 6, 1.2f});
    Qel::ListenerObject *far = addPosition({4, 18, 1.2f});
    const std::vector<double> nearDb = dB(curvesFor(near).srcCurve);
    const std::vector<double> farDb = dB(curvesFor(far).srcCurve);
    const int id = listeners->addListenerObject(Qel::Kep::ListenerObjectType::AveragingGroup);
    auto *group = qobject_cast<Qel::ListenerAverage *>(listeners->listenerObject(listeners->rowById(id)));
    ASSERT_TRUE(group);
    group->addMember(near, 1.0);
    group->addMember(far, 3.0);
    const std::vector<double> groupDb = dB(curvesFor(group).srcCurve);
    ASSERT_EQ(groupDb.size(), nearDb.size());
    // The mean level in dB is a quarter and three quarters of the members'; each curve is referred to
    // its own level round 1 kHz, which leaves one constant offset over every bin. The curves hold float
    // pressures, whose rounding moves each bin's offset by up to about 1e-6 dB, so the offset is taken
    // as the mean over the bins rather than from one bin's rounding.
    double offsetSum = 0.0;
    int nBins = 0;
    for (size_t i = 1; i < groupDb.size(); i += 7, ++nBins)
        offsetSum += groupDb[i] - (0.25 * nearDb[i] + 0.75 * farDb[i]);
    const double offset = offsetSum / nBins;
    for (size_t i = 1; i < groupDb.size(); i += 7)
        ASSERT_NEAR(groupDb[i] - (0.25 * nearDb[i] + 0.75 * farDb[i]), offset, 1e-6) << i;
}

// An area's curve is the mean level over its samples (169 on the default rectangle), weighted as the
// area weighs them; a weight sum other than 1 would scale every level in dB rather than shift the curve.
TEST_F(SubsystemCurvesTest, AnAreaGivesTheWeightedMeanLevelOfItsSamples)
{
    const int id = listeners->addListenerObject(Qel::Kep::ListenerObjectType::Rectangle);
    Qel::ListenerObject *area = listeners->listenerObject(listeners->rowById(id));
    ASSERT_TRUE(area && area->hasSamples());
    const auto samples = area->weightedPositionSamples(1.0);
    ASSERT_GE(samples.size(), 2);
    double allWeight = 0.0;
    for (const auto &sample : samples)
        allWeight += sample.second;
    std::vector<double> expectedDb;
    for (const auto &sample : samples) {
        const std::vector<double> levels = dB(curvesFor(addPosition(sample.first)).srcCurve);
        expectedDb.resize(levels.size(), 0.0);
        for (std::size_t i = 0; i < levels.size(); ++i)
            expectedDb[i] += levels[i] * sample.second / allWeight;
    }
    const std::vector<double> areaDb = dB(curvesFor(area).srcCurve);
    ASSERT_EQ(areaDb.size(), expectedDb.size());
    double offsetSum = 0.0;
    int nBins = 0;
    for (std::size_t i = 1; i < areaDb.size(); i += 7, ++nBins)
        offsetSum += areaDb[i] - expectedDb[i];
    const double offset = offsetSum / nBins;
    for (std::size_t i = 1; i < areaDb.size(); i += 7)
        ASSERT_NEAR(areaDb[i] - expectedDb[i], offset, 1e-5) << i;
}

TEST_F(SubsystemCurvesTest, NothingToListenAtGivesZeroCurves)
{
    expectZeros(curvesFor(nullptr));
    const int id = listeners->addListenerObject(Qel::Kep::ListenerObjectType::AveragingGroup);
    expectZeros(curvesFor(listeners->listenerObject(listeners->rowById(id))));

    // The listener goes while the subsystem's system is built.
    Qel::ListenerObject *position = addPosition({0, 8, 1.2f});
    Qel::writeText(*eq, QStringLiteral("listener_object_id"), position->myId());
    const QFuture<Qel::Kep::AutoEqCurves> f = simulation->computeAutoEqCurves(eq);
    position->remove();
    ASSERT_TRUE(waitFor([&] { return f.isFinished(); }, 30000));
    ASSERT_FALSE(f.isCanceled());
    expectZeros(f.result());
}

TEST_F(SubsystemCurvesTest, ACancelledRequestComputesNothing)
{
    Qel::writeText(*eq, QStringLiteral("listener_object_id"), addPosition({0, 8, 1.2f})->myId());
    QFuture<Qel::Kep::AutoEqCurves> f = simulation->computeAutoEqCurves(eq);
    f.cancel();
    ASSERT_TRUE(waitFor([&] { return f.isFinished(); }, 30000));
    EXPECT_TRUE(f.isCanceled());
    EXPECT_EQ(f.resultCount(), 0);
}

TEST_F(SubsystemCurvesTest, AnInterestedSubsystemGetsItsCurvesFromTheSimulation)
{
    Qel::writeText(*eq, QStringLiteral("listener_object_id"), addPosition({0, 8, 1.2f})->myId());
    eq->registerInterest();
    ASSERT_TRUE(waitFor([&] { return eq->autoEqCurves().srcCurve.size() == 8193 && !eq->isModelCurveCalculating(); },
                        30000));
    EXPECT_GT(eq->autoEqCurves().srcCurve[300], 0.0);
    eq->unregisterInterest();
}
