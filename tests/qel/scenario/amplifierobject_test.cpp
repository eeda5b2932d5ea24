#include "qel/scenario/amplifierobject.h"

#include "support/deviceids.h"
#include "support/dspdefinitionfixture.h"
#include "support/scenariomodelsfixture.h"
#include "support/logcapture.h"
#include "support/persistentobjectaccess.h"
#include "zan/preset/treetags.h"

#include <algorithm>
#include <functional>

namespace {

using Qel::Kep::DeviceCategory;

class AmplifierObjectTest : public ScenarioModelsTest
{
protected:
    Qel::AmplifierObject *addAmp()
    {
        const int id = addDspDevice(DeviceCategory::Amplifier, QStringLiteral("Jov"), 154,
                                    projectTestRepository()->createEmptyXmlPreset(6501));
        LogCapture quiet;
        manager->reloadModels();
        return device<Qel::AmplifierObject>(id);
    }
};

TEST_F(AmplifierObjectTest, WithoutDefinitionThePortsAndBaseAreEmptyAndSaySo)
{
    Qel::AmplifierObject *amp = addAmp();
    ASSERT_NE(amp, nullptr);
    ASSERT_NE(amp->preset(), nullptr);
    EXPECT_EQ(amp->dspDefinition(), nullptr);
    EXPECT_EQ(amp->basePreset(), nullptr);
    EXPECT_EQ(amp->itypePreset(), nullptr);
    EXPECT_EQ(amp->buildPatchedPreset(), nullptr);
    EXPECT_TRUE(Qel::readText(*amp, QStringLiteral("calc.device_type")).toString().isNull());

    const struct
    {
        const char *what;
        std::function<bool(Qel::AmplifierObject *)> call;
        QtMsgType level;
        std::initializer_list<const char *> message;
    } cases[] = {
        {"outputs", [](Qel::AmplifierObject *a) { return a->availableOutputs().isEmpty(); }, QtWarningMsg,
         {"Jov", "has no definition"}},
        {"inputs", [](Qel::AmplifierObject *a) { return a->availableInputs().isEmpty(); }, QtWarningMsg,
         {"Jov", "has no definition"}},
        {"input position", [](Qel::AmplifierObject *a) { return a->inputPosByHwInput(Zan::InputAnalog1) == 0; },
         QtWarningMsg, {"Jov", "has no definition"}},
        {"base for an index", [](Qel::AmplifierObject *a) { return !a->makeBaseForIndex({}); }, QtCriticalMsg,
         {"makeBaseForIndex failed: No DSP definition"}},
        {"sources", [](Qel::AmplifierObject *a) { return a->srcInputsForOutPort(QStringLiteral("amp.0")).isEmpty(); },
         QtWarningMsg, {"Preset for", "Jov", "misses base - ignoring"}},
        {"sources of the matrix output",
         [](Qel::AmplifierObject *a) { return a->srcInputsForOutPort(QStringLiteral("vm.direct")).isEmpty(); },
         QtWarningMsg, {"Unsupported port type for AmplifierObject:", "Jov", "/", "vm.direct", " - not implemented!"}},
        {"sources without number",
         [](Qel::AmplifierObject *a) { return a->srcInputsForOutPort(QStringLiteral("amp")).isEmpty(); }, QtWarningMsg,
         {"Unsupported port type for AmplifierObject:"}},
        {"sources of a number that is none",
         [](Qel::AmplifierObject *a) { return a->srcInputsForOutPort(QStringLiteral("hwo.1x")).isEmpty(); },
         QtWarningMsg, {"Unsupported port type for AmplifierObject:"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        EXPECT_TRUE(c.call(amp));
        EXPECT_TRUE(log.has(c.level, c.message)) << log.text().toStdString();
    }
}

TEST_F(AmplifierObjectTest, ChoosingABaseThatCannotBeMadeChangesNothing)
{
    Qel::AmplifierObject *amp = addAmp();
    const Zan::PresetInfoList::Index current = amp->activeBasePresetIndex();
    {
        LogCapture log;
        amp->setActiveBasePreset(current);
        EXPECT_EQ(log.count(), 0) << log.text().toStdString();
    }
    const Zan::PresetInfoList::Index other(quint8(current.position + 1), false, 0);
    LogCapture log;
    amp->setActiveBasePreset(other);
    EXPECT_TRUE(log.has(QtCriticalMsg, {"makeBaseForIndex failed: No DSP definition"})) << log.text().toStdString();
    EXPECT_TRUE(log.has(QtCriticalMsg, {"setActiveBasePreset failed: Index not found"})) << log.text().toStdString();
    EXPECT_EQ(amp->activeBasePresetIndex(), current);
    EXPECT_FALSE(amp->hasPendingChanges());
}

} // namespace

namespace {

// Base presets of the first generation: position 0 with inputs Analog1, Analog2 and outputs playing
// AnalogSum, Analog2 and nothing; position 1 with one input and one output, both Analog1.
void shapeBase(Zan::DPreset *preset, int position)
{
    const QVector<Zan::Inputtype> inputs = position == 0 ? QVector<Zan::Inputtype>{Zan::InputAnalog1, Zan::InputAnalog2}
                                                         : QVector<Zan::Inputtype>{Zan::InputAnalog1};
    const QVector<Zan::Inputtype> outputs = position == 0
                                                ? QVector<Zan::Inputtype>{Zan::InputAnalogSum, Zan::InputAnalog2, Zan::InputOff}
                                                : QVector<Zan::Inputtype>{Zan::InputAnalog1};
    preset->setNChildren(Zan::TIAddr{Zan::DeviceTag}, Zan::InputTag, inputs.size());
    preset->setNChildren(Zan::TIAddr{Zan::DeviceTag}, Zan::OutputTag, outputs.size());
    for (int i = 0; i < inputs.size(); ++i)
        preset->writeValue(Zan::TIAddr{Zan::DeviceTag, Zan::InputTag, i, Zan::InputTypeTag}, int(inputs.at(i)), false);
    for (int o = 0; o < outputs.size(); ++o)
        preset->writeValue(Zan::TIAddr{Zan::DeviceTag, Zan::OutputTag, o, Zan::InputTypeTag}, int(outputs.at(o)), false);
}

class AmplifierWithDefinitionTest : public ScenarioModelsTest
{
protected:
    void SetUp() override
    {
        DspDefinitionFile::Definition d;
        d.deviceType = 154;
        d.presets = 2;
        d.modelName = QStringLiteral("Test Amp");
        d.presetType = 6500;
        d.shape = shapeBase;
        definition.make(d);
        setUpWith(definition.library.get());
        // Added like the device mapping adds one: the user preset is adapted to its base.
        const int id = devices->addDspAmplifier(154_dti, 0_uid, 2, Zan::VendorId(0x31), QStringLiteral("Jov"), {0, false, 0});
        ASSERT_GT(id, 1);
        amp = device<Qel::AmplifierObject>(id);
        ASSERT_NE(amp, nullptr);
        ASSERT_NE(amp->dspDefinition(), nullptr);
    }

    DspDefinitionFixture definition;
    Qel::AmplifierObject *amp = nullptr;
};

TEST_F(AmplifierWithDefinitionTest, BasePresetGivesTheSourcesOfOutputs)
{
    ASSERT_NE(amp->basePreset(), nullptr);
    EXPECT_EQ(amp->itypePreset(), amp->basePreset());
    EXPECT_EQ(Qel::readText(*amp, QStringLiteral("calc.device_type")).toString(), QStringLiteral("Test Amp"));
    const Zan::TIAddr input0{Zan::DeviceTag, Zan::InputTag, 0};
    const Zan::TIAddr input1{Zan::DeviceTag, Zan::InputTag, 1};
    using Sources = QVector<Qel::AmplifierGenericObject::Source>;
    const struct
    {
        const char *port;
        Sources sources;
        const char *warning;
    } cases[] = {
        {"amp.0", {{input0, Zan::InputAnalog1}, {input1, Zan::InputAnalog2}}, nullptr},
        {"amp.1", {{input1, Zan::InputAnalog2}}, nullptr},
        {"amp.2", {}, nullptr},
        {"amp.3", {}, "lacks addr"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.port);
        LogCapture log;
        Sources sources = amp->srcInputsForOutPort(QString::fromLatin1(c.port));
        std::sort(sources.begin(), sources.end(), [](const auto &a, const auto &b) { return a.second < b.second; });
        EXPECT_EQ(sources, c.sources);
        if (c.warning) {
            EXPECT_TRUE(log.has(QtWarningMsg, {c.warning})) << log.text().toStdString();
        }
    }
    EXPECT_TRUE(amp->validatePresetCompat());
    EXPECT_NE(amp->buildPatchedPreset(), nullptr);
    EXPECT_FALSE(amp->availableInputs().isEmpty());
    EXPECT_EQ(amp->inputPosByHwInput(Zan::InputUser1), -1);
}

TEST_F(AmplifierWithDefinitionTest, ChoosingAnotherBaseAdaptsTheUserPreset)
{
    const Zan::PresetInfoList::Index second(1, false, 0);
    amp->setActiveBasePreset(second);
    EXPECT_EQ(amp->activeBasePresetIndex().position, 1);
    ASSERT_NE(amp->basePreset(), nullptr);
    EXPECT_EQ(amp->basePreset()->nChildren(Zan::TIAddr{Zan::DeviceTag}, Zan::OutputTag), 1);
    EXPECT_TRUE(amp->validatePresetCompat());

    // A position the definition lacks gives no base and changes nothing.
    LogCapture log;
    amp->setActiveBasePreset(Zan::PresetInfoList::Index(5, false, 0));
    EXPECT_TRUE(log.has(QtCriticalMsg, {"makeBaseForIndex failed"})) << log.text().toStdString();
    EXPECT_TRUE(log.has(QtCriticalMsg, {"setActiveBasePreset failed: Index not found"})) << log.text().toStdString();
    EXPECT_EQ(amp->activeBasePresetIndex().position, 1);
    EXPECT_EQ(amp->basePreset()->nChildren(Zan::TIAddr{Zan::DeviceTag}, Zan::OutputTag), 1);
}

} // namespace
