/*
 * Sets up loudspeaker systems in a scenario database, builds the simulated system from them and
 * checks what comes out: the speakers taking part, the DSPs, the connections, the input levels and
 * the headrooms. Most tests add rows, reload the models so that the objects match the tables, and
 * then call build() on them. Where the outcome of a single radiator matters, a test calls the
 * simulation directly, holds the radiator futures back and finishes them by hand. Warnings are
 * captured around the build, because a part that cannot be built is expected to be dropped with a
 * message while the rest goes on.
 */
#include "scenariobuildfixture.h"

#include "support/persistentobjectaccess.h"
#include "zan/response/samplingmetadata.h"

#include <cmath>
#include <functional>

namespace {

const QString Single = QStringLiteral("acme.rig.single"); // one cabB
const QString Line = QStringLiteral("acme.rig.line");     // a frame and three cabA
const QString CabA = QStringLiteral("acme.rig.cabA");
const QString CabB = QStringLiteral("acme.rig.cabB");

// Adds two readers of a finished build to the shared fixture; each works on the ExtendedSystem
// handed in, so two builds can be compared side by side.
class AudioSystemBuildTest : public ScenarioBuildTest
{
protected:
    QStringList speakerNames(const ExtendedSystem &built) const
    {
        QStringList names;
        for (const Qel::LoudspeakerSystemObject *s : built.speakers.keys())
            names << s->name();
        // The keys are object pointers, whose order says nothing about the names, so the list is
        // sorted before it is compared with a literal one.
        names.sort();
        return names;
    }

    // The virtual matrix's analog (or digital) stack of an output at 1 kHz.
    std::complex<double> vmStack(const ExtendedSystem &built, int output, bool digital = false) const
    {
        // The matrix is found by its shape, one input and two outputs per subsystem, with all
        // analog outputs ahead of the digital ones. With four subsystems, output 1 is filter 1 for
        // analog and filter 5 for digital.
        const std::size_t n = std::size_t(built.analogInputLevels.size());
        const Zan::AudioSystem::DSP *vm = dspWithInputs(built.system, 1, 2 * n);
        EXPECT_TRUE(vm);
        // The function returns a value, so a fatal assertion cannot be used here; a missing matrix
        // is recorded as a failure and yields 0. The argument is the angular frequency, 2π times
        // 1000 Hz.
        return vm ? vm->_itl->outFilters.at(std::size_t(output) + (digital ? n : 0))->valueAt(6283.185307179586) : 0.0;
    }
};

TEST_F(AudioSystemBuildTest, WhatTakesPart)
{
    const struct
    {
        const char *name;
        std::function<void(int a, int b)> prepare;
        bool fullBuild;
        QStringList speakers;
        std::size_t nDsps;
        int nSubsystems;
    } cases[] = {
        {"both systems", [](int, int) {}, true, {"A", "B"}, 1, 1},
        {"a muted system is left out", [this](int a, int) { Qel::writeText(*system(a), QStringLiteral("ls.is_mute"), true); }, true,
         {"B"}, 1, 1},
        {"a soloed system leaves the others out", [this](int a, int) { Qel::writeText(*system(a), QStringLiteral("ls.is_solo"), true); },
         true, {"A"}, 1, 1},
        {"the auto-EQ build has no virtual matrix", [](int, int) {}, false, {"A", "B"}, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one database, so the rows of the previous case go first, and the reload
        // drops their objects before new systems are added. The device with id 1 is kept.
        exec(QStringLiteral("DELETE FROM routing"));
        exec(QStringLiteral("DELETE FROM line_array_component"));
        exec(QStringLiteral("DELETE FROM device_loudspeaker_system"));
        exec(QStringLiteral("DELETE FROM device WHERE id > 1"));
        manager->reloadModels();
        const int a = addSystem(Single, QString(), QStringLiteral("A"));
        const int b = addSystem(Line, QString(), QStringLiteral("B"));
        manager->reloadModels();
        // Runs after the reload because the mute and solo cases write through the system objects,
        // which must exist by then. The log capture starts afterwards, so it holds only what the
        // build says.
        c.prepare(a, b);
        LogCapture log;
        const ExtendedSystem built = build(c.fullBuild);
        EXPECT_EQ(speakerNames(built), c.speakers);
        EXPECT_EQ(built.system.dsps().size(), c.nDsps);
        EXPECT_EQ(built.analogInputLevels.size(), c.nSubsystems);
        EXPECT_EQ(built.digitalInputLevels.size(), c.nSubsystems);
        EXPECT_TRUE(built.conflictingSystems.isEmpty());
        // The rows from the virtual matrix go nowhere in the auto-EQ build, silently.
        EXPECT_EQ(log.messages({QtWarningMsg}).filter(QStringLiteral("non-existing output device")).size(), 0) << log.text().toStdString();
        // A brings one connection and B three, one per cabA, since the frame adds none: 4 for
        // both, 1 for A alone, 3 for B alone. The auto-EQ build has none.
        EXPECT_EQ(built.system.connections.size(), c.fullBuild ? std::size_t(c.speakers.size() == 2 ? 4 : c.speakers == QStringList{"A"} ? 1 : 3) : 0u);
    }
}

TEST_F(AudioSystemBuildTest, WithoutSystemsTheBuildIsFinishedAtOnceWithTheDspsOnly)
{
    const QFuture<ExtendedSystem> f = sim->internalBuildSimSystem({}, true, {});
    // No event loop is run in between: with no systems there is no radiator to wait for, so the
    // future must already be finished on return.
    ASSERT_TRUE(f.isFinished());
    EXPECT_TRUE(f.result().speakers.isEmpty());
    EXPECT_EQ(f.result().system.dsps().size(), 1u);
}

TEST_F(AudioSystemBuildTest, TheWeakestSystemSetsTheSubsystemLevel)
{
    // Limits are given per component type, so B is bound by its 50 W cabinets and A by 400 W.
    maxPowerW = {{CabA, 50.0}, {CabB, 400.0}};
    const int a = addSystem(Single, QString(), QStringLiteral("A"));
    const int b = addSystem(Line, QString(), QStringLiteral("B"));
    manager->reloadModels();
    ASSERT_NE(manager->scenario()->excitationSpectrum(), nullptr);

    // At 0 dB prescribed the headrooms are the raw ones.
    const ExtendedSystem raw = build(true, Gains{0.0, 0.0});
    ASSERT_EQ(raw.headrooms.size(), 2);
    const double rawA = raw.headrooms.value(system(a)).headroom_dB;
    const double rawB = raw.headrooms.value(system(b)).headroom_dB;
    EXPECT_LT(rawB, rawA);
    EXPECT_EQ(raw.headrooms.value(system(b)).limitedBy, 1); // the speaker's own limit
    // A power ratio of 8 gives 10·log10(8), about 9.03 dB, between the two headrooms.
    EXPECT_NEAR(rawA - rawB, 10.0 * std::log10(400.0 / 50.0), 1e-9);

    // Without prescribed gains the build picks the level itself: the smallest raw headroom in the
    // subsystem. That brings B to exactly 0 dB and leaves A the 9.03 dB difference.
    const ExtendedSystem found = build();
    ASSERT_EQ(found.analogInputLevels.size(), 1);
    ASSERT_TRUE(found.analogInputLevels[0]);
    EXPECT_DOUBLE_EQ(*found.analogInputLevels[0], rawB);
    EXPECT_FALSE(found.digitalInputLevels[0]); // no digital system
    EXPECT_NEAR(found.headrooms.value(system(b)).headroom_dB, 0.0, 1e-9);
    EXPECT_NEAR(found.headrooms.value(system(a)).headroom_dB, rawA - rawB, 1e-9);
    // Dividing by the 0 dB build cancels whatever else the output filter holds and leaves the
    // level alone, as an amplitude factor, hence the 20 in the exponent. The digital stack must
    // not move.
    EXPECT_NEAR(std::abs(vmStack(found, 0) / vmStack(raw, 0)), std::pow(10.0, rawB / 20.0), 1e-9);
    EXPECT_NEAR(std::abs(vmStack(found, 0, true) / vmStack(raw, 0, true)), 1.0, 1e-12);
}

TEST_F(AudioSystemBuildTest, PrescribedLevels)
{
    maxPowerW = {{CabA, 50.0}, {CabB, 400.0}};
    const int a = addSystem(Single, QString(), QStringLiteral("A"));
    addSystem(Line, QString(), QStringLiteral("B"));
    manager->reloadModels();
    const ExtendedSystem raw = build(true, Gains{0.0, 0.0});
    {
        LogCapture log;
        // The pair is the analog level, then the digital one. 6 dB is a factor of 10^(6/20) =
        // 1.995 on the analog stack, and each dB given to the level is taken from the headroom.
        const ExtendedSystem six = build(true, Gains{6.0, std::nullopt});
        EXPECT_NEAR(std::abs(vmStack(six, 0) / vmStack(raw, 0)), 1.9952623149688795, 1e-12);
        EXPECT_NEAR(six.headrooms.value(system(a)).headroom_dB, raw.headrooms.value(system(a)).headroom_dB - 6.0, 1e-9);
        EXPECT_FALSE(six.digitalInputLevels[0]);
        EXPECT_EQ(log.messages({QtWarningMsg}).filter(QStringLiteral("couldn't be determined")).size(), 0) << log.text().toStdString();
    }
    LogCapture log;
    // Only a digital level is prescribed, so the analog stage stays at 1.
    const ExtendedSystem digitalOnly = build(true, Gains{std::nullopt, -3.0});
    // Both systems are analog: each says so once, and keeps its raw headroom.
    EXPECT_EQ(log.messages({QtWarningMsg}).filter(QStringLiteral("analog input level couldn't be determined")).size(), 2);
    EXPECT_DOUBLE_EQ(digitalOnly.headrooms.value(system(a)).headroom_dB, raw.headrooms.value(system(a)).headroom_dB);
    EXPECT_NEAR(std::abs(vmStack(digitalOnly, 0) / vmStack(raw, 0)), 1.0, 1e-12);
}

TEST_F(AudioSystemBuildTest, SubsystemsWithoutALimitingSystemGetNoLevel)
{
    maxPowerW = {{CabB, 400.0}};
    const int a = addSystem(Single, QString(), QStringLiteral("A"));
    const int outside = addSystem(Single, QString(), QStringLiteral("Outside"));
    const int silent = addSystem(Single, QString(), QStringLiteral("Silent"));
    const int unlimited = addSystem(Line, QString(), QStringLiteral("Unlimited")); // cabA has no power limit
    manager->reloadModels();
    const int sub = addSubsystem(QStringLiteral("Sub"));
    const int third = addSubsystem(QStringLiteral("Third"));
    const int fourth = addSubsystem(QStringLiteral("Fourth"));
    // A null integer takes the system out of every subsystem, so it is built but gets no headroom
    // entry.
    putInSubsystem(outside, QVariant(QVariant::Int));
    putInSubsystem(silent, third);
    putInSubsystem(unlimited, fourth);
    // This subsystem stays empty on purpose; it is index 1 in the checks below.
    Q_UNUSED(sub);
    // Pins the numbering the loop below relies on: outputs count from 0, so the third subsystem is
    // 2.
    ASSERT_EQ(system(silent)->vmOutNumber(), 2);

    // The silent system's radiator ends cancelled: it alone is silent.
    holdBack = true;
    LogCapture log;
    // Asking for the components here puts their own radiator requests into the pending list before
    // its size is taken, so that the build's requests start at index first.
    for (Qel::LoudspeakerSystemObject *s : devices->speakerSystems())
        s->components(); // their radiator caches ask first
    const int first = pending.size();
    const QFuture<ExtendedSystem> f = sim->internalBuildSimSystem(devices->speakerSystems(), true, {});
    // One each for A, Outside and Silent, then three cabA for Unlimited. The offsets in the loop
    // below depend on this order: first + 2 is Silent's.
    ASSERT_EQ(pending.size(), first + 6); // the radiators start at once, one per acoustic component
    for (int i = 0; i < pending.size(); ++i)
        finishPending(i, 1, /*cancel=*/i == first + 2, i < first + 3 ? CabB : CabA);
    ASSERT_TRUE(waitFor([&] { return f.isFinished(); }));
    // A cancelled radiator must not cancel the whole build; a result still arrives.
    ASSERT_EQ(f.resultCount(), 1);
    const ExtendedSystem built = f.result();
    EXPECT_TRUE(log.has(QtWarningMsg, {"Silent", "not built"})) << log.text().toStdString();
    EXPECT_TRUE(built.speakers.value(system(silent)).radiators.empty());
    EXPECT_EQ(built.speakers.value(system(a)).radiators.size(), 1u);

    ASSERT_EQ(built.analogInputLevels.size(), 4);
    EXPECT_TRUE(built.analogInputLevels[0]);
    // Three different reasons for having no level: 1 has no system, 2 only a silent one, 3 only
    // one without a power limit.
    for (int k : {1, 2, 3}) {
        SCOPED_TRACE(k);
        EXPECT_FALSE(built.analogInputLevels[k]);
        EXPECT_FALSE(built.digitalInputLevels[k]);
        EXPECT_NEAR(std::abs(vmStack(built, k)), std::abs(vmStack(built, k, true)), 1e-12); // both stages 1
        EXPECT_TRUE(std::isfinite(std::abs(vmStack(built, k))));
    }
    EXPECT_FALSE(built.headrooms.contains(system(outside)));
    // Being silent does not remove a system from the headrooms, unlike being outside the
    // subsystems.
    EXPECT_TRUE(built.headrooms.contains(system(silent)));
}

TEST_F(AudioSystemBuildTest, WhatCannotBeBuiltIsLeftOutAndSaysSo)
{
    const struct
    {
        const char *name;
        std::function<void(int system)> prepare;
        QtMsgType level;
        std::initializer_list<const char *> message;
        // True where the fault hits the speaker itself; an amplifier's fault leaves the radiators
        // in place.
        bool systemSilent;
    } cases[] = {
        {"a filter setting the component lacks",
         [this](int) { exec(QStringLiteral("UPDATE line_array_component SET filter_setting = 5")); }, QtWarningMsg,
         {"Reference to non-existant filterSetting", "5", "encountered"}, true},
        {"a component type the library lacks",
         [this](int) { exec(QStringLiteral("UPDATE line_array_component SET component_type = 'acme.rig.gone'")); },
         QtWarningMsg, {"Description for component type id", "acme.rig.gone", "is not found!"}, true},
        {"a radiator build that throws at once",
         [](int) {
             Qel::LoudspeakerComponentObject::setRadiatorBuilder(
                 [](const Qel::SpeakerComponentDescription &, int) -> QFuture<Zan::CompositeRadiator> {
                     throw Zan::Exception(QStringLiteral("broken element tree"));
                 });
         },
         QtWarningMsg, {"Radiator of", "A", "not built:", "broken element tree"}, true},
        {"an amplifier without preset",
         [this](int) {
             addDspDevice(Qel::Kep::DeviceCategory::Amplifier, QStringLiteral("Jov"), 154,
                          projectTestRepository()->createEmptyXmlPreset(6501));
         },
         QtWarningMsg, {"No preset for amp", "Jov"}, false},
        {"a logical channel whose speaker preset is unknown",
         [this](int) { addAmp2({Zan::InputAnalog1}, {0}); }, QtWarningMsg, {"Unknown reference to SCCI", "0", "in"},
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh scenario, so SetUp and TearDown run here in addition to the
        // framework's own calls and must bear being repeated.
        SetUp();
        const int a = addSystem(Single, QString(), QStringLiteral("A"));
        // Comes before the reload, unlike in the first test, because most cases change the tables
        // directly and the models see that only once reloaded.
        c.prepare(a);
        manager->reloadModels();
        LogCapture log;
        const ExtendedSystem built = build();
        EXPECT_TRUE(log.has(c.level, c.message)) << log.text().toStdString();
        ASSERT_TRUE(built.speakers.contains(system(a)));
        EXPECT_EQ(built.speakers.value(system(a)).radiators.empty(), c.systemSilent);
        TearDown();
    }
}

TEST_F(AudioSystemBuildTest, ALogicalChannelWithoutInputIsSilentAndFedByNothing)
{
    // Outputs 0 and 2 play inputs 0 and 1; output 1 names an input the amplifier lacks (255).
    addAmp2({Zan::InputAnalog1, Zan::InputAes1}, {0, 255, 1});
    manager->reloadModels();
    const ExtendedSystem built = build();
    const Zan::AudioSystem::DSP *amp = dspWithInputs(built.system, 2, 3);
    ASSERT_TRUE(amp);
    // One list of input indexes per output; the unknown input 255 becomes an empty list rather
    // than an invalid index.
    EXPECT_EQ(amp->_itl->routing, (std::vector<std::vector<std::size_t>>{{0}, {}, {1}}));
    for (const auto &filter : amp->_itl->outFilters) {
        ASSERT_TRUE(filter); // never a null filter
        EXPECT_EQ(filter->valueAt(1000.0), std::complex<double>(0.0, 0.0)); // the channel is unresolved here
    }
}

TEST_F(AudioSystemBuildTest, AnInputRouteToAnElementTheRadiatorLacksSilencesThatSystemOnly)
{
    const int a = addSystem(Single, QString(), QStringLiteral("A"));
    const int b = addSystem(Line, QString(), QStringLiteral("B")); // cabA routes its input to element 0
    manager->reloadModels();
    // The components are asked for before holding back starts, so the build's four radiators, one
    // for A and three for B, are the ones counted from first.
    for (Qel::LoudspeakerSystemObject *s : devices->speakerSystems())
        s->components();
    holdBack = true;
    const int first = pending.size();
    LogCapture log;
    const QFuture<ExtendedSystem> f = sim->internalBuildSimSystem(devices->speakerSystems(), true, {});
    ASSERT_EQ(pending.size(), first + 4);
    finishPending(first, 1, false, CabB);
    // With no elements, the route to element 0 has no target, which must silence B and leave A
    // playing.
    for (int i = first + 1; i < pending.size(); ++i)
        finishPending(i, 0); // B's cabinets come without elements
    ASSERT_TRUE(waitFor([&] { return f.isFinished(); }));
    ASSERT_EQ(f.resultCount(), 1);
    EXPECT_TRUE(f.result().speakers.value(system(b)).radiators.empty());
    EXPECT_EQ(f.result().speakers.value(system(a)).radiators.size(), 1u);
    EXPECT_TRUE(log.has(QtWarningMsg, {"The speaker of", "B", "is silent:"})) << log.text().toStdString();
}

TEST_F(AudioSystemBuildTest, WithoutAVirtualMatrixPresetThereAreNoSubsystems)
{
    const int a = addSystem(Single, QString(), QStringLiteral("A"));
    exec(QStringLiteral("DELETE FROM preset WHERE id = 1"));
    manager->reloadModels();
    // The matrix device is still there and only its preset is gone, which is the case under test.
    // No subsystems means no levels, headrooms or DSPs, yet the speaker is still built.
    ASSERT_TRUE(devices->virtualMatrix());
    ASSERT_FALSE(devices->virtualMatrix()->preset());
    LogCapture log;
    const ExtendedSystem built = build();
    EXPECT_TRUE(log.has(QtWarningMsg, {"No virtual-matrix preset"})) << log.text().toStdString();
    EXPECT_TRUE(built.analogInputLevels.isEmpty());
    EXPECT_TRUE(built.headrooms.isEmpty());
    EXPECT_TRUE(built.speakers.contains(system(a)));
    EXPECT_TRUE(built.system.dsps().empty());
}

} // namespace
