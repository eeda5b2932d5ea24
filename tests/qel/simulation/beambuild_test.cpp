/*
 * Checks which DSP output feeds which speaker input once a beam-steered system is connected. The
 * first fixture runs whole builds of built-in arrays, with flat pistons as radiators, and looks up
 * the resulting connections. The second writes its own definition, with components of unequal
 * channel counts, and calls the routing step alone, so that listed order and DSP order can be told
 * apart. In both, speaker inputs follow the listed component order, while DSP outputs are counted
 * in the order that isDspOrderInverted() gives.
 */
#include "pistonsystem.h"

#include "qel/scenario/beamloudspeakersystemobject.h"
#include "qel/scenario/loudspeakercomponentobject.h"
#include "qel/simulation/simulation.h"
#include "qel/speakers/speakercomponentdescription.h"
#include "qel/simulation/scenariodsps.h"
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
        // The builder is set on the class, not on one object, so it stays in force until TearDown
        // resets it. It answers with a future that is already finished, so a build has no radiator
        // loading to wait for, and it gives as many pistons as the description has radiators,
        // which the input count in the test relies on.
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
        // Deleted before the base class tears down, because the simulation was created on that
        // fixture's manager.
        delete sim;
        Qel::LoudspeakerComponentObject::resetRadiatorBuilder();
        LoudspeakerScenarioTest::TearDown();
    }

    // Adds one array of nBoxes equal boxes and returns its object, or null when the device does
    // not load as a beam-steered system. Callers have to check the pointer before they use it.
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
        // result() is called only when the future holds one. A cancelled build or one that timed
        // out gives an empty ExtendedSystem, which the caller notices because its speakers do not
        // contain the system.
        const QFuture<ExtendedSystem> f = sim->internalBuildSimSystem(devices->speakerSystems(), fullBuild, {});
        EXPECT_TRUE(waitFor([&] { return f.isFinished(); }));
        return f.resultCount() ? f.result() : ExtendedSystem();
    }

    // Reads null once the simulation has been destroyed elsewhere, in which case the delete in
    // TearDown does nothing.
    QPointer<Qel::Simulation> sim;
};

// Works out the expected pairs of DSP output and speaker input from the component descriptions
// alone, then compares them with the connections of the finished build, once for a full build and
// once for a partial one.
TEST_F(BeamBuildTest, EveryElementIsFedByTheDspChannelItsComponentRoutesToIt)
{
    Qel::BeamLoudspeakerSystemObject *system = array(2);
    ASSERT_TRUE(system);
    ASSERT_FALSE(system->availableInputs().isEmpty());
    addRoute(Qel::DevicesModel::VirtualMatrixId, QStringLiteral("vm.direct"), system->myId(), system->availableInputs().first());
    system->forceSave();
    // The statement has no WHERE clause, so each stored loudspeaker system gets the auto EQ with
    // the lowest id.
    exec(QStringLiteral("UPDATE device_loudspeaker_system SET auto_eq_id = (SELECT min(id) FROM auto_eq)"));
    reload();
    // The object is fetched again after the reload, and the pointer from before it is not used any
    // more.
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
        // firstInput[i] is the number of radiators in the components listed before i. Components
        // with 4 and 1 radiators would start at inputs 0 and 4, and n would end at 5, the size of
        // the whole speaker.
        QVector<int> firstInput;
        int n = 0;
        for (const Qel::LoudspeakerComponentObject *c : components) {
            firstInput << n;
            n += c->speakerDescription().nRadiators;
        }
        ASSERT_EQ(speaker.radiators.size(), std::size_t(n));
        // Holds component indices in DSP order: three components give 2, 1, 0 when inverted and 0,
        // 1, 2 otherwise. firstInput keeps the listed order in both cases, so inversion moves
        // outputs and not inputs.
        QVector<int> order;
        for (int i = 0; i < components.size(); ++i)
            order << (system->isDspOrderInverted() ? components.size() - 1 - i : i);
        // The output number runs on across components and their DSPs and grows by one per routing
        // entry. A route is relative to its own component, hence the offset by firstInput.
        int o = 0;
        for (int i : order)
            for (const auto &dsp : components[i]->speakerDescription().dsps)
                for (int route : dsp.routing())
                    expected.append({o++, firstInput[i] + route});
        ASSERT_FALSE(expected.isEmpty());
        // The beam DSP is there in both builds: one input, one output per DSP channel.
        const Zan::AudioSystem::DSP *dsp = nullptr;
        // The beam DSP is recognised by its shape, one input and as many outputs as there are
        // expected pairs. If several DSPs matched, the last would be taken.
        for (const Zan::AudioSystem::DSP &d : built.system.dsps())
            if (d.nInputs() == 1 && d._itl->outFilters.size() == std::size_t(expected.size()))
                dsp = &d;
        ASSERT_TRUE(dsp);
        for (const auto &e : expected) {
            // Connections are keyed by the speaker input and hold the source, so a lookup by input
            // yields the DSP that feeds it and the output index.
            const auto found = built.system.connections.find(speaker.input(std::size_t(e.second)));
            ASSERT_NE(found, built.system.connections.end()) << e.second;
            EXPECT_EQ(found->second.owner, dsp->_itl.get());
            EXPECT_EQ(int(found->second.index), e.first);
        }
        // With the virtual matrix, its output feeds the array's input; without, nothing does.
        EXPECT_EQ(built.system.connections.count(dsp->input(0)), fullBuild ? 1u : 0u) << log.text().toStdString();
    }
}

// Stored data always gives a beam-steered system a preset (a dsp row without one reads as the empty
// preset; without a dsp row the system is not beam-steered): the build's guard is met directly. No
// preset: no DSP, said once.
TEST_F(BeamBuildTest, WithoutPresetABeamSystemGetsNoDsp)
{
    // With false as the last argument, where array() passes true, the device does not load as a
    // beam-steered system, so the lookup below gives null.
    const int id = addSystem(QStringLiteral("Left"), BeamArray, {BeamBox, BeamBox}, {3, 4, 5}, 30.0, false);
    reload();
    EXPECT_FALSE(device<Qel::BeamLoudspeakerSystemObject>(id));
    LogCapture log;
    EXPECT_FALSE(Qel::buildDspForBeamSystem(nullptr, true));
    EXPECT_EQ(log.messages({QtWarningMsg}).filter(QStringLiteral("No preset for beam-steered system")).size(), 1)
        << log.text().toStdString();
}

} // namespace

#include "qel/simulation/audiosystemroutingbuilder.h"
#include "support/dsdsystemfile.h"
#include "support/scenariomodelsfixture.h"
#include "zan/acoustics/pistonradiator.h"
#include "zan/response/bypassfilter.h"

namespace {

// A beam-steered line array hanging from its frame, of a four-channel and a one-channel component,
// whose DSP channels run from the bottom (or, in the second system, from the top).
class BeamDspOrderTest : public ScenarioModelsTest
{
protected:
    void SetUp() override
    {
        ScenarioModelsTest::SetUp();
        QJsonObject t = DsdSystemFile::definition(273, QStringLiteral("acme.beam"));
        QJsonObject frame = DsdTest::component(QStringLiteral("~.frame"), QJsonObject());
        frame.insert(QStringLiteral("name"), QStringLiteral("Frame"));
        frame.insert(QStringLiteral("frame_category"), 0);
        frame.insert(QStringLiteral("pin_points"), QJsonArray{QJsonArray{0, 0, 0}});
        t.insert(QStringLiteral("frames"), QJsonArray{frame});
        QJsonArray systems = t.value(QStringLiteral("speaker_systems")).toArray();
        // The two systems differ in their id and in is_flying_routed_from_bottom only, so a
        // difference in their routing can come from nothing but that flag.
        for (bool fromBottom : {true, false}) {
            systems.append(QJsonObject{
                {QStringLiteral("speaker_system_id"), fromBottom ? QStringLiteral("~.bottom") : QStringLiteral("~.top")},
                {QStringLiteral("name"), QStringLiteral("Line")},
                {QStringLiteral("manufacturer"), QStringLiteral("Acme")},
                {QStringLiteral("system_category"), 3},
                {QStringLiteral("dsp_type_id"), 273},
                {QStringLiteral("n_max_components"), 4},
                {QStringLiteral("n_default_components"), 2},
                {QStringLiteral("component_ids"), QJsonArray{QStringLiteral("~.four"), QStringLiteral("~.one")}},
                {QStringLiteral("frame_ids"), QJsonArray{QStringLiteral("~.frame")}},
                {QStringLiteral("filterset_ids"), QJsonArray{QStringLiteral("~.fs")}},
                {QStringLiteral("is_flying_routed_from_bottom"), fromBottom}});
        }
        t.insert(QStringLiteral("speaker_systems"), systems);
        const QString error = DsdTest::parseError(library, folder.write(QStringLiteral("beam.cvsd"), t));
        // A fatal failure in SetUp keeps the test body from running, so a definition that does not
        // parse is reported here and not as a null system later.
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        manager->addPart(&library);
    }

    Qel::BeamLoudspeakerSystemObject *addLine(const QString &type)
    {
        const int id = addDspDevice(Qel::Kep::DeviceCategory::SpeakerSystem, QStringLiteral("Line"), 273,
                                    projectTestRepository()->createEmptyXmlPreset(252));
        // The system row and the component rows below carry the id of the device row, so that row
        // has to be written first. All of them must be in the database before reloadModels() reads
        // it.
        exec(QStringLiteral("INSERT INTO device_loudspeaker_system (device_id, system_type, pos_x, pos_y, pos_z, dir_phi, "
                            "gain, is_manual_pinpoint, pinpoint, cluster_setup, is_mute, auto_eq_id, is_solo) "
                            "VALUES (?, ?, 0, 0, 5, 0, 0, 0, 0, NULL, 0, NULL, 0)"),
             {id, type});
        // Insertion order gives the listed order: after the frame comes the four-channel
        // component, whose element is speaker input 0, then the one-channel component with input
        // 1.
        for (const char *component : {"acme.beam.frame", "acme.beam.four", "acme.beam.one"})
            exec(QStringLiteral("INSERT INTO line_array_component (device_id, component_type, mount_angle, gain, "
                                "filter_setting) VALUES (?, ?, 0, 0, 0)"),
                 {id, QString::fromLatin1(component)});
        manager->reloadModels();
        return device<Qel::BeamLoudspeakerSystemObject>(id);
    }

    DsdTest::Folder folder;
    Qel::SpeakerLibrary library{nullptr};
};

// The channels are shared out as 4 + 1 = 5 outputs. Routed from the bottom, the one-channel
// component comes first and takes output 0, leaving 1 to 4 for the other, so input 1 is fed by 0
// and input 0 by 1. Routed from the top, the four-channel component takes 0 to 3 and the
// one-channel component takes 4.
TEST_F(BeamDspOrderTest, InvertedOrderFeedsTheLastComponentFirstWhileInputsFollowTheListedOrder)
{
    const struct
    {
        const char *type;
        bool inverted;
        int sourceOfInput0; // the four-channel component's one element
        int sourceOfInput1; // the one-channel component's
    } cases[] = {
        {"acme.beam.bottom", true, 1, 0},
        {"acme.beam.top", false, 0, 4},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        Qel::BeamLoudspeakerSystemObject *line = addLine(QString::fromLatin1(c.type));
        ASSERT_TRUE(line);
        EXPECT_EQ(line->isDspOrderInverted(), c.inverted);
        const auto bypass = std::make_shared<Zan::BypassFilter>(Zan::StandardGrid);
        // One input and five outputs, each fed from input 0. The filters are bypasses because only
        // the connections are looked at.
        const Zan::AudioSystem::DSP dsp({bypass}, Zan::AudioSystem::DSP::FilterList(5, bypass),
                                        std::vector<std::vector<std::size_t>>(5, {0}));
        const Zan::AudioSystem::Speaker speaker({std::make_shared<Zan::PistonRadiator>(0.05),
                                                 std::make_shared<Zan::PistonRadiator>(0.05)});
        Zan::AudioSystem system;
        system.addDsp(dsp);
        system.addSpeaker(speaker);
        Qel::AudioSystemRoutingBuilder::internallyConnectDspSpeaker(system, dsp, speaker, line);
        // Every channel of the four-channel component drives its one element: the first one wins.
        ASSERT_EQ(system.connections.size(), 2u);
        EXPECT_EQ(int(system.connections.at(speaker.input(0)).index), c.sourceOfInput0);
        EXPECT_EQ(int(system.connections.at(speaker.input(1)).index), c.sourceOfInput1);
    }
}

} // namespace
