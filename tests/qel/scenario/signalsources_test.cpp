/*
 * Traces the inputs of a loudspeaker system back through the routing to the amplifier inputs
 * behind them, and checks the input class that follows: analog, digital or other. The fixture
 * writes amplifiers and routes into the database and reloads the models, after which the tests ask
 * for the sources by object. Object pointers therefore have to be fetched after feed(), not
 * before. Further tests cover the virtual matrix's warning about mixed sources and the HTML
 * summary.
 */
#include "qel/scenario/signalsources.h"

#include "support/amp2preset.h"
#include "support/loudspeakerfixture.h"
#include "qel/scenario/amplifier2object.h"
#include "qel/presetstore/virtualmatrixpresetobject.h"
#include "qel/scenario/amplifierobject.h"
#include "qel/scenario/virtualmatrixobject.h"
#include "qel/scenario/routingobject.h"
#include "support/logcapture.h"
#include "zan/preset/treetags.h"

namespace {

using Qel::Kep::DeviceCategory;
using Qel::Kep::InputClass;

class SignalSourcesTest : public LoudspeakerTest
{
protected:
    // A second-generation amplifier: input 0 analog, 1 AES, 2 the summed AES pair, 3 "User 1"; output n
    // is fed by input n, or output 0 by an input it lacks. Its user input setting is given.
    int addAmp(int userInput, bool firstOutputFed)
    {
        // The second list gives the feeding input for each output; 255 is none of the four inputs,
        // so output 0 then has no source.
        const int id = addDspDevice(DeviceCategory::Amplifier2, QStringLiteral("Krel"), 176,
                                    amp2Preset({Zan::InputAnalog1, Zan::InputAes1, Zan::InputAesSum, Zan::InputUser1},
                                               {firstOutputFed ? 0 : 255, 1, 2, 3}));
        exec(QStringLiteral("UPDATE dsp SET user_input = ? WHERE id = (SELECT dsp_id FROM device WHERE id = ?)"),
             {userInput, id});
        return id;
    }

    // Connects the system's inputs to the amplifier outputs given, in order, instead of the virtual
    // matrix a new system is fed from; an empty port leaves that input unconnected.
    void feed(int systemId, int ampId, const QStringList &outPorts)
    {
        // Both reloads are needed: this one makes a newly added system and amplifier visible, the
        // last one the routes written here.
        manager->reloadModels();
        const QStringList inputs = system(systemId)->availableInputs();
        ASSERT_EQ(inputs.size(), outPorts.size());
        // The routes from the virtual matrix go first, or an input with an empty port would stay
        // connected to it.
        exec(QStringLiteral("DELETE FROM routing WHERE in_device_id = ?"), {systemId});
        for (int i = 0; i < inputs.size(); ++i)
            if (!outPorts.at(i).isEmpty())
                addRoute(ampId, outPorts.at(i), systemId, inputs.at(i));
        manager->reloadModels();
    }
};

TEST_F(SignalSourcesTest, ClassAndSourcesFollowTheInputTypesBehindEachInput)
{
    const struct
    {
        const char *name;
        // Decides what "User 1" behind output 3 stands for: in the cases below 1 is analog, 2 is
        // AES, 3 is Dante, and 0 reads as off.
        int userInput;
        QStringList ports; // for the three inputs of the line
        // How many of the three inputs lead to each type. In the summed AES case amp.2 gives Aes1
        // and Aes2 and the two amp.1 give Aes1 each, so Aes1 counts 3 and Aes2 counts 1, from two
        // distinct amplifier inputs.
        QMultiHash<Zan::Inputtype, int> typeCounts;
        int distinctInputs;
        // The unconnected case shows that one input without a source empties the whole result, and
        // that the class is then Analog.
        InputClass inputClass;
    } cases[] = {
        {"analog", 1, {"amp.0", "amp.0", "amp.0"}, {{Zan::InputAnalog1, 3}}, 1, InputClass::Analog},
        {"AES", 1, {"amp.1", "amp.1", "amp.1"}, {{Zan::InputAes1, 3}}, 1, InputClass::Digital},
        {"summed AES gives two types of one input", 1, {"amp.2", "amp.1", "amp.1"},
         {{Zan::InputAes1, 3}, {Zan::InputAes2, 1}}, 2, InputClass::Digital},
        {"analog and AES", 1, {"amp.0", "amp.1", "amp.1"}, {{Zan::InputAnalog1, 1}, {Zan::InputAes1, 2}}, 2,
         InputClass::Other},
        {"user input analog", 1, {"amp.3", "amp.3", "amp.3"}, {{Zan::InputAnalog1, 3}}, 1, InputClass::Analog},
        {"user input AES", 2, {"amp.3", "amp.3", "amp.3"}, {{Zan::InputAes1, 3}}, 1, InputClass::Digital},
        {"user input Dante", 3, {"amp.3", "amp.3", "amp.0"}, {{Zan::InputUltimo1, 2}, {Zan::InputAnalog1, 1}}, 2,
         InputClass::Other},
        {"user input setting unknown", 0, {"amp.3", "amp.3", "amp.3"}, {{Zan::InputOff, 3}}, 1, InputClass::Other},
        {"an output without source", 1, {"amp.0", "amp.0", "amp.0"}, {}, 0, InputClass::Analog},
        {"one input unconnected", 1, {"amp.1", "", "amp.1"}, {}, 0, InputClass::Analog},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The case name selects the unfed output, so renaming that case means changing this string
        // as well. QByteArray compares the text, where two char pointers would compare addresses.
        const int amp = addAmp(c.userInput, QByteArray(c.name) != "an output without source");
        const int line = addSystem(QStringLiteral("acme.rig.line"));
        feed(line, amp, c.ports);
        const Qel::LoudspeakerSystemObject *s = system(line);
        auto *amplifier = device<Qel::AmplifierGenericObject>(amp);
        ASSERT_TRUE(s && amplifier);

        const QMultiHash<Qel::AmplifierGenericObject *, Zan::Inputtype> types = Qel::Kep::dspHwInsForSpeaker(s);
        QMultiHash<Zan::Inputtype, int> typeCounts;
        // The set yields each type once; looping over the values themselves would insert a type's
        // count once per occurrence.
        for (Zan::Inputtype t : QSet<Zan::Inputtype>(types.cbegin(), types.cend()))
            typeCounts.insert(t, types.values(amplifier).count(t));
        EXPECT_EQ(typeCounts, c.typeCounts);
        EXPECT_EQ(types.uniqueKeys().size(), types.isEmpty() ? 0 : 1);
        const auto inputs = Qel::Kep::dspInsForSpeaker(s);
        EXPECT_EQ(inputs.size(), c.distinctInputs);
        for (const auto &input : inputs)
            EXPECT_EQ(input.first, amplifier);
        EXPECT_EQ(Qel::Kep::inputClassForSpeaker(s), c.inputClass);
    }
}

TEST_F(SignalSourcesTest, OnlyAmplifiersWithADspAreSources)
{
    const int single = addSystem(QStringLiteral("acme.rig.single"));
    manager->reloadModels();
    // A new system is fed from the virtual matrix.
    ASSERT_EQ(routing->routingObjectByInput(system(single), system(single)->availableInputs().front())->outDevice(),
              devices->virtualMatrix());
    // The virtual matrix is no amplifier with a DSP, so there are no sources and the class falls
    // back to Analog.
    EXPECT_TRUE(Qel::Kep::dspInsForSpeaker(system(single)).isEmpty());
    EXPECT_EQ(Qel::Kep::inputClassForSpeaker(system(single)), InputClass::Analog);
}

TEST_F(SignalSourcesTest, AnAmplifierWithoutInputTypePresetCountsAsOther)
{
    // A first-generation amplifier of a type no definition describes has no base preset.
    const int amp = addDspDevice(DeviceCategory::Amplifier, QStringLiteral("Jov"), 154,
                                 projectTestRepository()->createEmptyXmlPreset(6501));
    {
        // This capture ends before the next one begins, so that messages of the reload do not mix
        // with the one expected below.
        LogCapture quiet;
        manager->reloadModels();
    }
    auto *amplifier = device<Qel::AmplifierObject>(amp);
    ASSERT_TRUE(amplifier);
    ASSERT_EQ(amplifier->itypePreset(), nullptr);
    LogCapture log;
    EXPECT_EQ(Qel::Kep::inputClassForDspChannel(amplifier, Zan::TIAddr{Zan::DeviceTag, Zan::InputTag, 0}), InputClass::Other);
    EXPECT_TRUE(log.has(QtWarningMsg, {"Preset for", "Jov", "misses itypepreset - can't determine InputClass"}))
        << log.text().toStdString();
}

} // namespace

namespace {

TEST_F(SignalSourcesTest, TheVirtualMatrixWarnsOfASubsystemFedFromBothKinds)
{
    const int amp = addAmp(1, true);
    const int first = addSystem(QStringLiteral("acme.rig.line"));
    const int second = addSystem(QStringLiteral("acme.rig.line"));
    feed(first, amp, {"amp.0", "amp.0", "amp.0"});
    feed(second, amp, {"amp.1", "amp.1", "amp.1"});
    const int output = system(first)->vmOutNumber();
    // Both systems must share one matrix output, since the warning concerns a subsystem fed from
    // analog and digital inputs at once.
    ASSERT_EQ(system(second)->vmOutNumber(), output);
    Qel::VirtualMatrixObject *vm = devices->virtualMatrix();
    const Qel::DeviceObject::Warnings warnings = vm->warnings();
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_EQ(warnings.first().first, Qel::Kep::WarningLevel::Warning);
    EXPECT_TRUE(warnings.first().second.startsWith(
        QStringLiteral("Subsystem(s) \"%1\"<br/>contain both analog and digital sources.")
            .arg(vm->presetObject()->nameForOutput(output))))
        << warnings.first().second.toStdString();

    // Now both systems are analog. feed() reloads the models, so the matrix is fetched anew
    // instead of through vm.
    feed(second, amp, {"amp.0", "amp.0", "amp.0"});
    EXPECT_TRUE(devices->virtualMatrix()->warnings().isEmpty());
}

} // namespace

namespace {

TEST_F(SignalSourcesTest, TheSummaryCountsLoudspeakerSystems)
{
    addSystem(QStringLiteral("acme.rig.line"));
    addSystem(QStringLiteral("acme.rig.single"));
    manager->reloadModels();
    // Systems of different types are counted together: one line and one single give 2.
    EXPECT_EQ(Qel::compileHtmlSummary(*manager), QStringLiteral("<h3>My System Setup</h3>2&nbsp;Speaker&nbsp;System(s)"));
}

} // namespace
