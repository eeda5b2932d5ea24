#include "qel/scenario/amplifierobject.h"
#include "qel/simulation/scenariodsps.h"
#include "support/deviceids.h"
#include "support/dspdefinitionfixture.h"
#include "support/logcapture.h"
#include "support/scenariomodelsfixture.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/tibaddr.h"
#include "zan/response/filter.h"

#include <functional>

namespace {

using Routing = std::vector<std::vector<std::size_t>>;


// A base preset of the first generation (four user-configurable hardware outputs): inputs and output
// channels playing the given types, hardware output j mapped to channel maps[j]. Written through the
// rules, each channel's type gives its sources inputs and takes away inputs no channel plays; raw, it
// is stored as given.
void shapeChannels(Zan::DPreset *preset, const QVector<Zan::Inputtype> &inputs, const QVector<Zan::Inputtype> &outputs,
                   const QVector<int> &maps, bool raw = false)
{
    preset->setNChildren(Zan::TIAddr{Zan::DeviceTag}, Zan::InputTag, inputs.size());
    preset->setNChildren(Zan::TIAddr{Zan::DeviceTag}, Zan::OutputTag, outputs.size());
    for (int o = 0; raw && o < outputs.size(); ++o)
        ASSERT_TRUE(preset->writeValuesRaw(Zan::TIBAddr::fromString(QStringLiteral("/device/output[%1]/inputtype").arg(o)),
                                           int(outputs.at(o))));
    for (int i = 0; i < inputs.size(); ++i)
        preset->writeValue(Zan::TIAddr{Zan::DeviceTag, Zan::InputTag, i, Zan::InputTypeTag}, int(inputs.at(i)), false);
    for (int o = 0; !raw && o < outputs.size(); ++o)
        preset->writeValue(Zan::TIAddr{Zan::DeviceTag, Zan::OutputTag, o, Zan::InputTypeTag}, int(outputs.at(o)), false);
    preset->setNChildren(Zan::TIAddr{Zan::DeviceTag}, Zan::HardwareOutputTag, maps.size());
    for (int j = 0; j < maps.size(); ++j)
        preset->writeValue(Zan::TIAddr{Zan::DeviceTag, Zan::HardwareOutputTag, j, Zan::OutputMapTag}, maps.at(j), false);
}

// Inputs Analog1 and Analog2: output channels playing AnalogSum, Analog2 and nothing; hardware outputs
// 0 to 2 mapped to channels 0, 1 and 3 (none such), hardware output 3 without a map.
void shapeBase(Zan::DPreset *preset, int)
{
    shapeChannels(preset, {Zan::InputAnalog1, Zan::InputAnalog2}, {Zan::InputAnalogSum, Zan::InputAnalog2, Zan::InputOff},
                  {0, 1, 3});
}

// Channels playing sources the inputs (Analog1 and AES1) do not all take, as a definition file made
// past the designer's rules may hold: channel 0 plays AnalogSum (Analog1 and the missing Analog2),
// channel 1 Analog2 alone, channel 2 AES1; hardware outputs 0 to 2 on channels 0 to 2.
void shapeInconsistentBase(Zan::DPreset *preset, int)
{
    shapeChannels(preset, {Zan::InputAnalog1, Zan::InputAes1}, {Zan::InputAnalogSum, Zan::InputAnalog2, Zan::InputAes1},
                  {0, 1, 2}, true);
}

class AmplifierDspTest : public ScenarioModelsTest
{
protected:
    using Shape = void (*)(Zan::DPreset *, int);
    virtual Shape shape() const { return shapeBase; }

    void SetUp() override
    {
        DspDefinitionFile::Definition d;
        d.deviceType = 154;
        d.modelName = QStringLiteral("Test Amp");
        d.presetType = 6500;
        d.shape = shape();
        definition = std::make_unique<DspDefinitionFixture>();
        definition->make(d);
        setUpWith(definition->library.get());
        const int id = devices->addDspAmplifier(154_dti, 0_uid, 2, Zan::VendorId(0x31), QStringLiteral("Jov"), {0, false, 0});
        amp = device<Qel::AmplifierObject>(id);
        ASSERT_TRUE(amp && amp->dspDefinition());
    }

    std::unique_ptr<DspDefinitionFixture> definition;
    Qel::AmplifierObject *amp = nullptr;
};

TEST_F(AmplifierDspTest, HardwareOutputsFollowTheirMapOrAreSilent)
{
    LogCapture log;
    const auto table = Qel::buildDspsForAmplifiers({amp}, true);
    ASSERT_EQ(table.size(), 1);
    const Zan::AudioSystem::DSP &dsp = table.constBegin()->first;
    ASSERT_TRUE(table.constBegin()->second); // the patched preset made for the build
    EXPECT_NE(table.constBegin()->second.get(), amp->preset());
    EXPECT_EQ(dsp.nInputs(), 2u);
    // Channel 0 needs both analog inputs, channel 1 the second; a map to no channel, or none, is silent
    // and plays the type Off, which needs no input.
    EXPECT_EQ(dsp._itl->routing, (Routing{{0, 1}, {1}, {}, {}}));
    for (std::size_t o : {0u, 1u})
        EXPECT_NE(dsp._itl->outFilters[o]->valueAt(1000.0), std::complex<double>(0.0, 0.0)) << o;
    for (std::size_t o : {2u, 3u})
        EXPECT_EQ(dsp._itl->outFilters[o]->valueAt(1000.0), std::complex<double>(0.0, 0.0)) << o;
    // Analog inputs clip at the converter's full scale, in dBV.
    EXPECT_EQ(dsp._itl->inputClips, (std::vector<double>{29.8 - 2.218487487657987, 29.8 - 2.218487487657987}));
    EXPECT_TRUE(log.has(QtDebugMsg, {"Setting input clips to", "for", "Jov"})) << log.text().toStdString();
    EXPECT_TRUE(log.messages({QtCriticalMsg}).isEmpty());
}

class InconsistentBaseDspTest : public AmplifierDspTest
{
protected:
    Shape shape() const override { return shapeInconsistentBase; }
};

TEST_F(InconsistentBaseDspTest, ASourceNoInputTakesIsLeftOutOfTheRoutingAndSaysSo)
{
    const Zan::DPreset *base = amp->basePreset();
    ASSERT_TRUE(base);
    ASSERT_EQ(base->nChildren(Zan::TIAddr{Zan::DeviceTag}, Zan::InputTag), 2); // as the definition holds it
    LogCapture log;
    const auto table = Qel::buildDspsForAmplifiers({amp}, true);
    ASSERT_EQ(table.size(), 1);
    const Zan::AudioSystem::DSP &dsp = table.constBegin()->first;
    // The sum keeps the input it has, the channel of Analog2 alone is fed by nothing, AES1 by input 1;
    // no index stands for the missing input (as an unsigned -1 it broke every path through the output).
    EXPECT_EQ(dsp._itl->routing, (Routing{{0}, {}, {1}, {}}));
    const QStringList critical = log.messages({QtCriticalMsg});
    ASSERT_EQ(critical.size(), 2) << log.text().toStdString();
    for (const QString &message : critical)
        EXPECT_TRUE(message.startsWith(QLatin1String("Inconsistent Preset:")) && message.contains(QLatin1String("not found in inputs!")))
            << message.toStdString();
}

} // namespace
