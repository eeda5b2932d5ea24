#include "pistonsystem.h"

#include "qel/scenario/beamloudspeakersystemobject.h"
#include "qel/scenario/loudspeakercomponentobject.h"
#include "qel/simulation/simulation.h"
#include "qel/speakers/speakercomponentdescription.h"
#include "support/logcapture.h"
#include "support/loudspeakerscenariofixture.h"
#include "support/waitfor.h"
#include "zan/acoustics/compositeradiator.h"
#include "zan/futures/futurehelpers.h"

#include <QPointer>

namespace {

using ExtendedSystem = Qel::AudioSystemRoutingBuilder::ExtendedSystem;
const QString BeamArray = QStringLiteral("zelvo.r.array");
const QString BeamBox = QStringLiteral("zelvo.r.beam");

// Beam-steered arrays of the built-in definitions, their radiators flat pistons.
class BeamBuildTest : public LoudspeakerScenarioTest
{
protected:
    void SetUp() override
    {
        LoudspeakerScenarioTest::SetUp();
        Qel::LoudspeakerComponentObject::setRadiatorBuilder([](const Qel::SpeakerComponentDescription &d, int) {
            Zan::CompositeRadiator composite;
            for (int i = 0; i < d.nRadiators; ++i)
                composite.addRadiator(PistonSystem::piston(0.03, {0.0, 0.0, 0.1 * i})->clone());
            return AsyncFuture::makeReadyFuture(composite);
        });
        sim = new Qel::Simulation(manager.get(), manager.get());
    }

    void TearDown() override
    {
        delete sim;
        Qel::LoudspeakerComponentObject::resetRadiatorBuilder();
        LoudspeakerScenarioTest::TearDown();
    }

    Qel::BeamLoudspeakerSystemObject *array(int nBoxes)
    {
        QStringList components;
        for (int k = 0; k < nBoxes; ++k)
            components << BeamBox;
        const int id = addSystem(QStringLiteral("Left"), BeamArray, components, {3, 4, 5}, 30.0, true);
        reload();
        auto *system = device<Qel::BeamLoudspeakerSystemObject>(id);
        if (system)
            system->resetToDefaultFilterset(true);
        return system;
    }

    ExtendedSystem build(bool fullBuild)
    {
        const QFuture<ExtendedSystem> f = sim->internalBuildSimSystem(devices->speakerSystems(), fullBuild, {});
        EXPECT_TRUE(waitFor([&] { return f.isFinished(); }));
        return f.resultCount() ? f.result() : ExtendedSystem();
    }

    QPointer<Qel::Simulation> sim;
};

TEST_F(BeamBuildTest, EveryElementIsFedByTheDspChannelItsComponentRoutesToIt)
{
    Qel::BeamLoudspeakerSystemObject *system = array(2);
    ASSERT_TRUE(system);
    ASSERT_FALSE(system->availableInputs().isEmpty());
    addRoute(Qel::DevicesModel::VirtualMatrixId, QStringLiteral("vm.direct"), system->myId(), system->availableInputs().first());
    system->forceSave();
    exec(QStringLiteral("UPDATE device_loudspeaker_system SET auto_eq_id = (SELECT min(id) FROM auto_eq)"));
    reload();
    system = devices->beamArrays().value(0);
    ASSERT_TRUE(system);
    system->resetToDefaultFilterset(true);
    for (bool fullBuild : {true, false}) {
        SCOPED_TRACE(fullBuild);
        LogCapture log;
        const ExtendedSystem built = build(fullBuild);
        ASSERT_TRUE(built.speakers.contains(system));
        const Zan::AudioSystem::Speaker speaker = built.speakers.value(system);
        // Expected: DSP output o feeds the element the o-th routing entry names, counted through the
        // components in DSP order.
        QVector<QPair<int, int>> expected; // (DSP output, speaker input)
        QVector<Qel::LoudspeakerComponentObject *> components = system->components();
        QVector<int> firstInput;
        int n = 0;
        for (const Qel::LoudspeakerComponentObject *c : components) {
            firstInput << n;
            n += c->speakerDescription().nRadiators;
        }
        ASSERT_EQ(speaker.radiators.size(), std::size_t(n));
        QVector<int> order;
        for (int i = 0; i < components.size(); ++i)
            order << (system->isDspOrderInverted() ? components.size() - 1 - i : i);
        int o = 0;
        for (int i : order)
            for (const auto &dsp : components[i]->speakerDescription().dsps)
                for (int route : dsp.routing())
                    expected.append({o++, firstInput[i] + route});
        ASSERT_FALSE(expected.isEmpty());
        // The beam DSP is there in both builds: one input, one output per DSP channel.
        const Zan::AudioSystem::DSP *dsp = nullptr;
        for (const Zan::AudioSystem::DSP &d : built.system.dsps())
            if (d.nInputs() == 1 && d._itl->outFilters.size() == std::size_t(expected.size()))
                dsp = &d;
        ASSERT_TRUE(dsp);
        for (const auto &e : expected) {
            const auto found = built.system.connections.find(speaker.input(std::size_t(e.second)));
            ASSERT_NE(found, built.system.connections.end()) << e.second;
            EXPECT_EQ(found->second.owner, dsp->_itl.get());
            EXPECT_EQ(int(found->second.index), e.first);
        }
        // With the virtual matrix, its output feeds the array's input; without, nothing does.
        EXPECT_EQ(built.system.connections.count(dsp->input(0)), fullBuild ? 1u : 0u) << log.text().toStdString();
    }
}

} // namespace
