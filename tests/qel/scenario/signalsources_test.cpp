#include "qel/scenario/signalsources.h"

#include "loudspeakerscenariofixture.h"
#include "qel/scenario/amplifier2object.h"
#include "qel/scenario/loudspeakersystemobject.h"
#include "qel/scenario/virtualmatrixobject.h"
#include "zan/preset/presetxmlreader.h"
#include "zan/preset/presetxmlwriter.h"

#include <QBuffer>

namespace {

using Qel::Kep::InputClass;
using Sources = QSet<QPair<Qel::AmplifierGenericObject *, Zan::TIAddr>>;

const QString RkLine = QStringLiteral("zelvo.rk.line");
const QString RkGrid = QStringLiteral("zelvo.rk.grid");
const QString RkTop = QStringLiteral("zelvo.rk.top");

// A second-generation amplifier preset: inputs analog 1, analog 2 and the AES sum; output 0 fed by the
// AES sum, output 1 by analog 1, output 2 by analog 2.
QByteArray amplifierPreset()
{
    QByteArray xml = projectTestRepository()->createEmptyXmlPreset(4001);
    QBuffer buffer(&xml);
    std::unique_ptr<Zan::DPreset> preset = Zan::PresetXmlReader::buildPresetUP(&buffer, projectTestRepository());
    preset->setNChildren(Zan::TIAddr{"device"}, QStringLiteral("input"), 3);
    preset->setNChildren(Zan::TIAddr{"device"}, QStringLiteral("output"), 3);
    const int types[] = {Zan::InputAnalog1, Zan::InputAnalog2, Zan::InputAesSum};
    for (int i = 0; i < 3; ++i)
        preset->writeValue(Zan::TIAddr{"device", "input", i, "inputtype"}, types[i], false);
    const int refs[] = {2, 0, 1};
    for (int o = 0; o < 3; ++o)
        preset->writeValue(Zan::TIAddr{"device", "output", o, "input-ref"}, refs[o], false);
    return Zan::PresetXmlWriter::presetToXml(preset.get());
}

using SignalSourcesTest = LoudspeakerScenarioTest;

TEST_F(SignalSourcesTest, TheRoutingIsWalkedBackToTheAmplifiersInputs)
{
    struct Case
    {
        const char *name;
        QStringList feeds; // per input of the system: an amplifier output, "vm" or "" (unconnected)
        QVector<int> dspInputs;
        QVector<Zan::Inputtype> hardware;
        InputClass inputClass;
    };
    const Case cases[] = {
        {"digital", {"amp.0", "amp.0"}, {2}, {Zan::InputAes1, Zan::InputAes2, Zan::InputAes1, Zan::InputAes2}, InputClass::Digital},
        {"analog", {"amp.1", "amp.2"}, {0, 1}, {Zan::InputAnalog1, Zan::InputAnalog2}, InputClass::Analog},
        {"mixed", {"amp.0", "amp.1"}, {0, 2}, {Zan::InputAes1, Zan::InputAes2, Zan::InputAnalog1}, InputClass::Other},
        {"one input unconnected", {"amp.0", ""}, {}, {}, InputClass::Analog},
        {"fed by the virtual matrix", {"amp.0", "vm"}, {}, {}, InputClass::Analog},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        const int amp = addDspDevice(Qel::Kep::DeviceCategory::Amplifier2, QStringLiteral("Krel"), 176, amplifierPreset());
        const int id = addSystem(QStringLiteral("Left"), RkLine, {RkGrid, RkTop, RkTop});
        reload();
        const QStringList inputs = device<Qel::LoudspeakerSystemObject>(id)->availableInputs();
        ASSERT_EQ(inputs.size(), 2);
        for (int k = 0; k < 2; ++k) {
            const QString feed = c.feeds.at(k);
            if (feed == QLatin1String("vm"))
                addRoute(1, QStringLiteral("vm.direct"), id, inputs.at(k));
            else if (!feed.isEmpty())
                addRoute(amp, feed, id, inputs.at(k));
        }
        reload();
        const auto *system = device<Qel::LoudspeakerSystemObject>(id);
        auto *amplifier = device<Qel::Amplifier2Object>(amp);

        Sources expected;
        for (int input : c.dspInputs)
            expected.insert({amplifier, Zan::TIAddr{"device", "input", input}});
        EXPECT_EQ(Qel::Kep::dspInsForSpeaker(system), expected);
        QList<Zan::Inputtype> hardware = Qel::Kep::dspHwInsForSpeaker(system).values(amplifier);
        QList<Zan::Inputtype> expectedHardware(c.hardware.cbegin(), c.hardware.cend());
        std::sort(hardware.begin(), hardware.end());
        std::sort(expectedHardware.begin(), expectedHardware.end());
        EXPECT_EQ(hardware, expectedHardware);
        EXPECT_EQ(Qel::Kep::inputClassForSpeaker(system), c.inputClass);
        TearDown();
    }
}

TEST_F(SignalSourcesTest, UserInputsCountAsTheTypeTheSettingSelects)
{
    const int amp = addDspDevice(Qel::Kep::DeviceCategory::Amplifier2, QStringLiteral("Krel"), 176, amplifierPreset());
    reload();
    auto *amplifier = device<Qel::Amplifier2Object>(amp);
    const Zan::TIAddr input{"device", "input", 0};
    amplifier->preset()->writeValue(input.child(QStringLiteral("inputtype")), int(Zan::InputUser1), false);
    struct Case
    {
        int setting;
        InputClass inputClass;
    };
    for (const Case &c : {Case{1, InputClass::Analog}, Case{2, InputClass::Digital}, Case{3, InputClass::Digital}}) {
        SCOPED_TRACE(c.setting);
        amplifier->set(QStringLiteral("dsp.user_input"), c.setting);
        EXPECT_EQ(Qel::Kep::inputClassForDspChannel(amplifier, input), c.inputClass);
    }
}

} // namespace

namespace {

TEST_F(SignalSourcesTest, TheVirtualMatrixWarnsOfSubsystemsMixingAnalogAndDigital)
{
    const int amp = addDspDevice(Qel::Kep::DeviceCategory::Amplifier2, QStringLiteral("Krel"), 176, amplifierPreset());
    const int digital = addSystem(QStringLiteral("A"), RkLine, {RkGrid, RkTop, RkTop});
    const int analog = addSystem(QStringLiteral("B"), RkLine, {RkGrid, RkTop, RkTop});
    exec(QStringLiteral("UPDATE device_loudspeaker_system SET auto_eq_id=(SELECT min(id) FROM auto_eq);"));
    reload();
    const QStringList inputs = device<Qel::LoudspeakerSystemObject>(digital)->availableInputs();
    ASSERT_EQ(inputs.size(), 2);
    for (const QString &input : inputs)
        addRoute(amp, QStringLiteral("amp.0"), digital, input);
    addRoute(amp, QStringLiteral("amp.1"), analog, inputs.at(0));
    addRoute(amp, QStringLiteral("amp.2"), analog, inputs.at(1));
    reload();
    const QString subsystem = sql(QStringLiteral("SELECT name FROM auto_eq ORDER BY id LIMIT 1;"));
    ASSERT_EQ(device<Qel::LoudspeakerSystemObject>(analog)->vmOutNumber(), 0);

    const Qel::DeviceObject::Warnings warnings = devices->virtualMatrix()->warnings();
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_EQ(warnings.first().first, Qel::Kep::WarningLevel::Warning);
    EXPECT_EQ(warnings.first().second,
              QStringLiteral("Subsystem(s) \"%1\"<br/>contain both analog and digital sources.<br/>Some functions won't work properly.")
                  .arg(subsystem));

    // Both digital: nothing to warn of.
    exec(QStringLiteral("UPDATE routing SET out_port_id='amp.0' WHERE in_device_id=%1;").arg(analog));
    reload();
    EXPECT_TRUE(devices->virtualMatrix()->warnings().isEmpty());
}

} // namespace
