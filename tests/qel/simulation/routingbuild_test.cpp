/*
 * Builds acoustic systems from routing rows and checks which DSP output ends up feeding each
 * amplifier and speaker input. The fixture sets up two loudspeakers, one amplifier and two
 * subsystems; a test then changes rows or subsystems, builds, and looks up connections by the
 * input they lead to. Rows that cannot be used, subsystems that collide on an amplifier input and
 * a routing loop are covered too, with the messages they log. The collision is also followed
 * through the running simulation until the routing is mended.
 */
#include "scenariobuildfixture.h"

#include "qel/scenario/routingmodel.h"
#include "support/persistentobjectaccess.h"

#include <QRegularExpression>

#include <functional>

namespace {

using Zan::AudioSystem;

const QString Single = QStringLiteral("acme.rig.single");
// Port ids are not DSP input numbers: in the built amplifier hwi.3 becomes input 0 and hwi.7 input
// 1.
const QString Analog = QStringLiteral("hwi.3");
const QString Aes = QStringLiteral("hwi.7");
const QString In = QStringLiteral("component.0");

// Two singles A and B behind a second-generation amplifier whose input 0 is analog and input 1 AES;
// outputs amp.0 and amp.1 play input 0, amp.2 input 1. The virtual matrix feeds both amplifier inputs.
class RoutingBuildTest : public ScenarioBuildTest
{
protected:
    void SetUp() override
    {
        ScenarioBuildTest::SetUp();
        // pistons() looks the rating up when it makes a radiator, so it has to be in place before
        // the first radiator is built.
        maxPowerW = {{QStringLiteral("acme.rig.cabB"), 100.0}};
        a = addSystem(Single, QString(), QStringLiteral("A"));
        b = addSystem(Single, QString(), QStringLiteral("B"));
        amp = addAmp2({Zan::InputAnalog1, Zan::InputAes1}, {0, 0, 1});
        manager->reloadModels();
        second = addSubsystem(QStringLiteral("Delay"));
        QSqlQuery q(manager->database());
        q.exec(QStringLiteral("SELECT min(id) FROM auto_eq"));
        q.next();
        first = q.value(0).toInt();
        // feed() first deletes the rows into the device and then pairs sources and ports by
        // position, so both lists need the same order. Both rows name the same matrix port; which
        // matrix output an input gets is decided by the build.
        feed(amp, {{VirtualMatrix, QStringLiteral("vm.direct")}, {VirtualMatrix, QStringLiteral("vm.direct")}}, {Analog, Aes});
        feed(a, {{amp, QStringLiteral("amp.0")}}, {In});
        feed(b, {{amp, QStringLiteral("amp.2")}}, {In});
    }

    // Finds the amplifier by its shape, two inputs and three outputs, and gives null when the
    // build was refused. A further DSP of that shape in the fixture would make the lookup
    // ambiguous.
    const AudioSystem::DSP *ampDsp(const ExtendedSystem &built) const { return dspWithInputs(built.system, 2, 3); }
    // The live row object, which a case can edit without saving it.
    Qel::RoutingObject *rowInto(int id) const
    {
        return manager->part<Qel::RoutingModel>()->routingObjectByInput(system(id), In);
    }
    // The matrix has one input and two outputs per subsystem, an analog and a digital one: 2 * 2 =
    // 4. Another subsystem in the fixture would change the 4.
    const AudioSystem::DSP *vmDsp(const ExtendedSystem &built) const { return dspWithInputs(built.system, 1, 4); }
    AudioSystem::Input speakerInput(const ExtendedSystem &built, int id) const
    {
        return built.speakers.value(system(id)).input(0);
    }

    int a = 0;
    int b = 0;
    int amp = 0;
    int first = 0;
    int second = 0;
};

// With n = 2 subsystems, matrix outputs 0 and 1 are the analog feeds and 2 and 3 the digital ones.
// B plays the AES input, so in subsystem 0 that input takes output 0 + 2 = 2, and in subsystem 1
// output 1 + 2 = 3.
TEST_F(RoutingBuildTest, RowsBecomeConnectionsToTheSubsystemsSide)
{
    const struct
    {
        const char *name;
        // An index, not a database id: SetUp runs again for each case and assigns the ids anew.
        // For the same reason the changes capture this and read a, b and amp only when called.
        int subsystemOfB;
        std::function<void()> change;
        int vmOutputOfAnalogInput; // -1: not connected
        int vmOutputOfAesInput;
        int ampOutputOfA;
        const char *warning; // a warning logged, or null
    } cases[] = {
        {"one subsystem: analog on k, digital on k + n", 0, [] {}, 0, 2, 0, nullptr},
        {"B in the second subsystem: its digital input on 1 + n", 1, [] {}, 0, 3, 0, nullptr},
        {"the first row into an input wins",
         0,
         [this] { addRoute(amp, QStringLiteral("amp.1"), a, In); manager->reloadModels(); },
         0, 2, 0, nullptr},
        {"an amplifier input that feeds no system gets no connection",
         0,
         [this] { feed(b, {}, {}); },
         0, -1, 0, nullptr},
        {"a row naming an output the amplifier lacks is refused",
         0,
         [this] { feed(a, {{amp, QStringLiteral("amp.7")}}, {In}); },
         -1, 2, -1, "which its DSP does not have"},
        {"a row naming an input the speaker lacks is refused",
         0,
         [this] { addRoute(amp, QStringLiteral("amp.1"), b, QStringLiteral("component.5")); manager->reloadModels(); },
         0, 2, 0, "which its speaker does not have"},
        {"a row into the virtual matrix adds nothing",
         0,
         [this] { addRoute(amp, QStringLiteral("amp.1"), VirtualMatrix, Analog); manager->reloadModels(); },
         0, 2, 0, nullptr},
        // The rows are read once per build: what a row holds, saved or not, is what both the sources
        // and the connections see.
        {"a row moved to another output and not yet saved: A plays the AES input",
         0,
         [this] { Qel::writeText(*rowInto(a), QStringLiteral("out_port_id"), QStringLiteral("amp.2")); },
         -1, 2, 2, nullptr},
        {"a row moved to an input the speaker lacks and not yet saved: A is fed by nothing",
         0,
         [this] { Qel::writeText(*rowInto(a), QStringLiteral("in_port_id"), QStringLiteral("component.5")); },
         -1, 2, -1, "which its speaker does not have"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Gives each case a fresh scenario, so no rows carry over from the one before.
        SetUp();
        putInSubsystem(b, c.subsystemOfB ? second : first);
        c.change();
        // Capturing starts after the change, so that only messages of the build are counted.
        LogCapture log;
        const ExtendedSystem built = build();
        ASSERT_TRUE(built.conflictingSystems.isEmpty());
        const AudioSystem::DSP *vm = vmDsp(built);
        const AudioSystem::DSP *amplifier = ampDsp(built);
        // A refused build has no DSPs, and both pointers are dereferenced below.
        ASSERT_TRUE(vm && amplifier);
        const AudioSystem::Output analog = sourceOf(built.system, amplifier->input(0));
        const AudioSystem::Output aes = sourceOf(built.system, amplifier->input(1));
        // The index means something only when an owner is set; an unconnected input is mapped to
        // -1 to match the table.
        EXPECT_EQ(analog.owner ? int(analog.index) : -1, c.vmOutputOfAnalogInput);
        EXPECT_EQ(aes.owner ? int(aes.index) : -1, c.vmOutputOfAesInput);
        if (analog.owner) {
            // The index alone would also fit an output of the amplifier, so the owner is compared
            // as well.
            EXPECT_EQ(analog.owner, vm->_itl.get());
        }
        const AudioSystem::Output ofA = sourceOf(built.system, speakerInput(built, a));
        EXPECT_EQ(ofA.owner ? int(ofA.index) : -1, c.ampOutputOfA);
        EXPECT_FALSE(built.system.connections.count(vm->input(0))); // nothing feeds the virtual matrix
        // The routing's own warnings (the amplifier's channels name speaker presets the library lacks,
        // so they are silent and set no level: those warnings are not the routing's).
        const QStringList others =
            log.messages({QtWarningMsg, QtCriticalMsg}).filter(QRegularExpression(QStringLiteral("refused|non-existing")));
        // Exactly one message is required, so a row refused twice fails as well.
        if (c.warning)
            EXPECT_TRUE(others.size() == 1 && others.first().contains(QLatin1String(c.warning))) << log.text().toStdString();
        else
            EXPECT_TRUE(others.isEmpty()) << log.text().toStdString();
        TearDown();
    }
}

TEST_F(RoutingBuildTest, SubsystemsSharingAnAmplifierInputAreRefusedAndShownUntilFixed)
{
    // B now plays input 0 as well, from the second subsystem.
    feed(b, {{amp, QStringLiteral("amp.1")}}, {In});
    putInSubsystem(b, second);
    LogCapture log;
    const ExtendedSystem refused = build();
    // A and B both play input 0 from different subsystems, yet only B is reported as conflicting.
    EXPECT_EQ(refused.conflictingSystems, (QVector<const Qel::LoudspeakerSystemObject *>{system(b)}));
    // The refusal covers the whole build: A is missing too, although it is not listed as a
    // conflict.
    EXPECT_TRUE(refused.speakers.isEmpty());
    EXPECT_TRUE(refused.system.dsps().empty());
    EXPECT_TRUE(refused.system.connections.empty());
    EXPECT_TRUE(log.has(QtDebugMsg, {"Refusing to build AudioSystem due to conflicting speakers"}));

    // Through the simulation, the system shows its conflict until the routing is mended.
    devices->setAudioSystemStatus(sim);
    sim->setSystemBuilder([this] { return sim->buildSimSystemFromModel(); });
    sim->setActive(true);
    timer->advance(5);
    // The simulation becomes ready even though its build was refused; the conflict is read from
    // its state afterwards.
    ASSERT_TRUE(waitFor([&] { return sim->isReady(); }));
    EXPECT_TRUE(sim->isConflictCausedByLss(system(b)));
    EXPECT_TRUE(system(b)->isSubsystemConflict());
    EXPECT_FALSE(system(a)->isSubsystemConflict());

    // Back on amp.2, B plays the AES input again and shares no input with A.
    feed(b, {{amp, QStringLiteral("amp.2")}}, {In});
    sim->triggerRebuildAudioSystem();
    timer->advance(5);
    ASSERT_TRUE(waitFor([&] { return sim->isReady(); }));
    EXPECT_FALSE(sim->isConflictCausedByLss(system(b)));
    EXPECT_FALSE(system(b)->isSubsystemConflict());
}

TEST_F(RoutingBuildTest, AnInputBehindARoutingLoopHasNoHeadroomAndTheBuildGoesOn)
{
    // The amplifier's analog input takes its own output 0, which plays that input.
    feed(amp, {{amp, QStringLiteral("amp.0")}, {VirtualMatrix, QStringLiteral("vm.direct")}}, {Analog, Aes});
    LogCapture log;
    const ExtendedSystem built = build();
    // Both speakers stay in the system; the loop costs A its headroom, not its place.
    EXPECT_EQ(built.speakers.size(), 2);
    EXPECT_FALSE(built.headrooms.contains(system(a)));
    EXPECT_TRUE(log.has(QtWarningMsg, {"No headroom for", "A"})) << log.text().toStdString();
}

} // namespace
