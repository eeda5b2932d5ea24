// The delay alignment model on the simulation itself: two systems of flat pistons of the invented
// rigging definition; each arrival is the chain's delay plus the distance over the speed of sound.

#include "app/system/views/delayalignmentmodel.h"

#include "qel/listeners/listenerobjectsmodel.h"
#include "qel/listeners/listenerposition.h"
#include "qel/simulation/simulation.h"
#include "qel/speakers/speakercomponentdescription.h"
#include "zan/acoustics/compositeradiator.h"
#include "zan/acoustics/pistonradiator.h"
#include "zan/futures/futurehelpers.h"
#include "zan/measurement/measuredfilter.h"
#include "zan/response/logfrequencyset.h"
#include "zan/response/speedofsound.h"

#include "support/loudspeakerfixture.h"
#include "support/persistentobjectaccess.h"
#include "support/waitfor.h"

#include <gtest/gtest.h>

namespace {

// One flat piston per radiator of the description.
Zan::CompositeRadiator flatPistons(const Qel::SpeakerComponentDescription &d)
{
    Zan::CompositeRadiator composite;
    for (int i = 0; i < d.nRadiators; ++i) {
        // Every bin is 1 + 0j: level gain and zero phase across the grid, so the filter adds no
        // delay of its own to the arrivals under test. The vector has one entry per sample of the
        // grid it is paired with.
        std::vector<std::complex<float>> bins(Zan::StandardGrid.nSamples(), std::complex<float>(1.0f, 0.0f));
        auto piston = std::make_unique<Zan::PistonRadiator>(0.05);
        piston->setFrequencyResponse(std::make_shared<Zan::MeasuredFilter>(std::make_pair(bins, Zan::StandardGrid)));
        // The pistons are spaced 0.1 apart along z, so the third stands at 0.2; the first stays at
        // the origin.
        piston->setTransformation(Zan::AffineTransformation(0.0, 0.0, 0.0, Zan::Point{0.0, 0.0, 0.1 * i}, false));
        composite.addRadiator(std::move(piston));
    }
    return composite;
}

// Sets up two systems of the same kind and a listener on a line along x, so that the expected
// arrivals follow from simple distances.
class DelayAlignmentScenarioTest : public LoudspeakerTest
{
protected:
    void SetUp() override
    {
        LoudspeakerTest::SetUp();
        // Set on the class and before the systems are added. The future is ready at once, so
        // building a radiator waits for nothing.
        Qel::LoudspeakerComponentObject::setRadiatorBuilder(
            [](const Qel::SpeakerComponentDescription &d, int) { return AsyncFuture::makeReadyFuture(flatPistons(d)); });
        sim = new Qel::Simulation(manager.get(), manager.get());
        near = addSystem(QStringLiteral("acme.rig.single"), QString(), QStringLiteral("Near"));
        far = addSystem(QStringLiteral("acme.rig.single"), QString(), QStringLiteral("Far"));
        manager->reloadModels();
        devices->setAudioSystemStatus(sim);
        // The builder reads sim when it is called, through the captured fixture, so it relies on
        // the simulation and the fixture both being alive then.
        sim->setSystemBuilder([this] { return sim->buildSimSystemFromModel(); });
        Qel::writeText(*system(near), QStringLiteral("ls.pos_x"), 0.0);
        // With the listener at x = 20, near is 20 m away along x and far 30 m, which leaves a
        // difference of 10 m.
        Qel::writeText(*system(far), QStringLiteral("ls.pos_x"), -10.0);
        auto *listeners = manager->part<Qel::ListenerObjectsModel>();
        ASSERT_NE(listeners, nullptr);
        position = qobject_cast<Qel::ListenerPosition *>(
            listeners->object(listeners->rowById(listeners->addListenerObject(Qel::Kep::ListenerObjectType::Position))));
        ASSERT_NE(position, nullptr);
        Qel::writeText(*position, QStringLiteral("pos_x"), 20.0);
        Qel::writeText(*position, QStringLiteral("pos_y"), 0.0);
        // The listener takes the near system's height, so the path has no vertical part to add to
        // the 20 m.
        Qel::writeText(*position, QStringLiteral("pos_z"), system(near)->pos().z);
    }

    void TearDown() override
    {
        // Deleted while the manager it was built on still exists; the base class's TearDown comes
        // after.
        delete sim;
        LoudspeakerTest::TearDown();
    }

    Qel::Simulation *sim = nullptr;
    // These are ids, not pointers; system() turns them into objects at each use.
    int near = 0;
    int far = 0;
    Qel::ListenerPosition *position = nullptr;
};

TEST_F(DelayAlignmentScenarioTest, ArrivalsAreTheChainsDelayPlusDistanceOverTheSpeedOfSound)
{
    // No source is passed, unlike in the tests with finished answers, so the model computes its
    // values from the simulation.
    DelayAlignmentModel model(manager.get(), nullptr);
    ASSERT_EQ(model.rowCount(), 2);
    model.setReferenceSource(system(near));
    model.setReferencePoint(position);
    sim->setFreqBand(Zan::LogFrequencySet(9, -8, 24)); // the third-octave band below 1 kHz
    sim->setActive(true);
    sim->triggerRebuildAudioSystem();
    // The rebuild does not finish within the call. Once the simulation is ready the delays still
    // have to be computed, hence the second wait below.
    ASSERT_TRUE(waitFor([&] { return sim->isReady(); }));
    const auto known = [&](const Qel::LoudspeakerSystemObject *s) {
        return std::holds_alternative<double>(model.phpsDelayForSpeaker_ms(s));
    };
    ASSERT_TRUE(waitFor([&] { return known(system(near)) && known(system(far)); }));
    const double c = Zan::speedOfSound(20.0);
    const std::optional<double> nominal = sim->nominalDelayForSpeaker(system(near));
    // The nominal delay is optional, so it is checked before it is dereferenced. It is in seconds,
    // like distance over speed, and the factor 1000 brings the sum to milliseconds.
    ASSERT_TRUE(nominal);
    const double nearMs = std::get<double>(model.phpsDelayForSpeaker_ms(system(near)));
    // The cabinet's piston sits a little off the system's position.
    EXPECT_NEAR(nearMs, 1000.0 * (*nominal + 20.0 / c), 0.5);
    const double relative = std::get<double>(model.phpsDelayRelForSpeaker_ms(system(far)));
    // Both systems are of the same kind, so the chain's delay and the piston's offset largely
    // cancel and the extra 10 m remain: about 29 ms at 343 m/s. The tolerance is one sample at 48
    // kHz, about 0.02 ms.
    EXPECT_NEAR(relative, 1000.0 * 10.0 / c, 1000.0 / 48000.0);
    EXPECT_EQ(model.index(1, 1).data().toString(), DelayAlignmentModel::printPhpsDelay_ms(relative));
    // Farther, so quieter.
    ASSERT_TRUE(waitFor([&] { return std::holds_alternative<double>(model.phpsSplRelForSpeaker_dB(system(far))); }));
    EXPECT_LT(std::get<double>(model.phpsSplRelForSpeaker_dB(system(far))), 0.0);
}

} // namespace
