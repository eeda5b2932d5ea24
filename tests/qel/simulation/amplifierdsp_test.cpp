#include "qel/scenario/amplifierobject.h"
#include "qel/simulation/scenariodsps.h"
#include "support/dspdefinitionfixture.h"
#include "support/logcapture.h"
#include "support/scenariomodelsfixture.h"
#include "zan/preset/dpreset.h"
#include "zan/response/filter.h"

#include <functional>

namespace {

using Routing = std::vector<std::vector<std::size_t>>;


// A base preset of the first generation (four user-configurable hardware outputs), inputs Analog1 and
// Analog2: output channels playing AnalogSum, Analog2 and nothing; hardware outputs 0 to 2 mapped to channels 0, 1 and 3 (none
// such), hardware output 3 without a map.
void shapeBase(Zan::DPreset *preset, int)
{
    const QVector<Zan::Inputtype> inputs{Zan::InputAnalog1, Zan::InputAnalog2};
    const QVector<Zan::Inputtype> outputs{Zan::InputAnalogSum, Zan::InputAnalog2, Zan::InputOff};
    preset->setNChildren(Zan::TIAddr{"device"}, QStringLiteral("input"), inputs.size());
    preset->setNChildren(Zan::TIAddr{"device"}, QStringLiteral("output"), outputs.size());
    for (int i = 0; i < inputs.size(); ++i)
        preset->writeValue(Zan::TIAddr{"device", "input", i, "inputtype"}, int(inputs.at(i)), false);
    for (int o = 0; o < outputs.size(); ++o)
        preset->writeValue(Zan::TIAddr{"device", "output", o, "inputtype"}, int(outputs.at(o)), false);
    preset->setNChildren(Zan::TIAddr{"device"}, QStringLiteral("hardwareoutput"), 3);
    const int maps[] = {0, 1, 3};
    for (int j = 0; j < 3; ++j)
        preset->writeValue(Zan::TIAddr{"device", "hardwareoutput", j, "output-map"}, maps[j], false);
}

class AmplifierDspTest : public ScenarioModelsTest
{
protected:
    void SetUp() override
    {
        DspDefinitionFile::Definition d;
        d.deviceType = 154;
        d.modelName = QStringLiteral("Test Amp");
        d.presetType = 6500;
        d.shape = shapeBase;
        definition = std::make_unique<DspDefinitionFixture>();
        definition->make(d);
        setUpWith(definition->library.get());
        const int id = devices->addDspAmplifier(154, 0, 2, Zan::VendorId(0x31), QStringLiteral("Jov"), {0, false, 0});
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

} // namespace
