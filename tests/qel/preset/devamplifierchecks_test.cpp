#include "qel/preset/devamplifierchecks.h"

#include "qel/preset/dcruniversal.h"
#include "qel/preset/developerpresets.h"
#include "support/settablepresetcontext.h"
#include "zan/binary/amplifiercharacteristic.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/presetdescription.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using DeveloperPresets::output;
using DeveloperPresets::resizeRaw;
using DeveloperPresets::setRaw;
using Zan::PresetErrorReport;
using Zan::TIAddr;

PresetErrorReport report(qint32 kind, const QString &address)
{
    return {kind, {TIAddr{"context", "amplifier-characteristic"}, TIAddr::fromString(address)}};
}

PresetErrorReport mismatch(const QString &address)
{
    return report(PresetErrorReport::AmplifierMismatch, address);
}

PresetErrorReport inconsistency(const QString &address)
{
    return report(PresetErrorReport::Inconsistency, address);
}

// A dsp.fax preset that fits the amplifier: its preset type, hardware outputs as the model routes
// them (the family's default without routing), one real output per channel after nVirtualBelow
// virtual ones, each loaded with twice the channel's minimum impedance and carrying the channel's
// power, gain and maximum voltage.
struct Fitted
{
    explicit Fitted(Zan::DeviceTypeId dti, int nVirtualBelow = 0)
        : characteristic(dti), context(std::make_shared<SettablePresetContext>())
    {
        const int nChannels = characteristic.nOutputs();
        preset = DeveloperPresets::preset(QStringLiteral("dsp.fax"), nVirtualBelow + nChannels);
        preset->setPresetTypeId(Qel::DCRUniversal::developerPresetIdByDeviceId(dti));
        const auto routing = characteristic.hwOutRouting();
        if (!routing.isEmpty())
            resizeRaw(preset.get(), QStringLiteral("/device"), QStringLiteral("hardwareoutput"), routing.size());
        for (int k = 0; k < routing.size(); ++k) {
            setRaw(preset.get(), QStringLiteral("/device/hardwareoutput[%1]/output-map").arg(k), routing.at(k).first);
            setRaw(preset.get(), QStringLiteral("/device/hardwareoutput[%1]/phase-inversion").arg(k), routing.at(k).second);
        }
        for (int i = 0; i < nVirtualBelow; ++i)
            setRaw(preset.get(), output(i, "virtual"), true);
        for (int c = 0; c < nChannels; ++c) {
            const int i = nVirtualBelow + c;
            if (!characteristic.isUserAmp()) {
                const double loadOhm = 2 * characteristic.minImpedance(c);
                setRaw(preset.get(), output(i, "impedance"), loadOhm);
                setRaw(preset.get(), output(i, "maxw"), characteristic.power(c, loadOhm));
            }
            setRaw(preset.get(), output(i, "extgain"), characteristic.voltageGain_dB(c));
            setRaw(preset.get(), output(i, "maxv"), characteristic.maxV(c));
        }
        context->setValue(TIAddr{"context", "amplifier-characteristic"},
                          QVariant::fromValue(static_cast<const Zan::AmplifierCharacteristic *>(&characteristic)));
        preset->setContext(context);
    }

    Zan::AmplifierCharacteristic characteristic;
    std::shared_ptr<SettablePresetContext> context;
    std::unique_ptr<Zan::DPreset> preset;
};

struct Case
{
    const char *name;
    std::function<void(Fitted &)> mutate;
    QList<PresetErrorReport> expected;
};

// Model 128: two channels, each on a hardware output of its own, a fixed number of outputs.
TEST(DevAmplifierChecks, ComparesPresetWithTheAmplifier)
{
    const Case cases[] = {
        {"fitted", [](Fitted &) {}, {}},
        {"preset type of another device hides everything else",
         [](Fitted &f) {
             f.preset->setPresetTypeId(Qel::DCRUniversal::developerPresetIdByDeviceId(134) + 1);
             setRaw(f.preset.get(), output(0, "extgain"), 3.0);
         },
         {mismatch("/device")}},
        {"hardware output count",
         [](Fitted &f) {
             resizeRaw(f.preset.get(), QStringLiteral("/device"), QStringLiteral("hardwareoutput"), 3);
             setRaw(f.preset.get(), "/device/hardwareoutput[0]/phase-inversion", true);
         },
         {mismatch("/device/hardwareoutput")}},
        {"hardware output routing, each entry compared",
         [](Fitted &f) {
             setRaw(f.preset.get(), "/device/hardwareoutput[0]/output-map", 1);
             setRaw(f.preset.get(), "/device/hardwareoutput[1]/phase-inversion", true);
         },
         {inconsistency("/device/hardwareoutput[0]"), inconsistency("/device/hardwareoutput[1]")}},
        {"load below the minimum, power rated for that load",
         [](Fitted &f) {
             const double loadOhm = f.characteristic.minImpedance(1) / 2;
             setRaw(f.preset.get(), output(1, "impedance"), loadOhm);
             setRaw(f.preset.get(), output(1, "maxw"), f.characteristic.power(1, loadOhm));
         },
         {inconsistency(output(1, "impedance"))}},
        {"power of another load",
         [](Fitted &f) { setRaw(f.preset.get(), output(1, "maxw"), f.characteristic.power(1, 100.0)); },
         {inconsistency(output(1, "maxw"))}},
        {"gain equal in binary form",
         [](Fitted &f) { setRaw(f.preset.get(), output(0, "extgain"), f.characteristic.voltageGain_dB(0) + 0.04); },
         {}},
        {"gain a step off",
         [](Fitted &f) { setRaw(f.preset.get(), output(0, "extgain"), f.characteristic.voltageGain_dB(0) + 0.1); },
         {inconsistency(output(0, "extgain"))}},
        {"maximum voltage",
         [](Fitted &f) { setRaw(f.preset.get(), output(1, "maxv"), f.characteristic.maxV(1) + 1); },
         {inconsistency(output(1, "maxv"))}},
        {"fewer outputs than channels, the remaining ones still compared",
         [](Fitted &f) {
             resizeRaw(f.preset.get(), QStringLiteral("/device"), QStringLiteral("output"), 1);
             setRaw(f.preset.get(), output(0, "maxv"), 0.0);
         },
         {mismatch(QStringLiteral("/device/output[0]")), inconsistency(output(0, "maxv"))}},
        {"more outputs than channels, none compared",
         [](Fitted &f) {
             resizeRaw(f.preset.get(), QStringLiteral("/device"), QStringLiteral("output"), 3);
             setRaw(f.preset.get(), output(0, "maxv"), 0.0);
         },
         {mismatch(QStringLiteral("/device/output[0]"))}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Fitted fitted(128);
        c.mutate(fitted);
        const QList<PresetErrorReport> reports = Qel::checkAmplifierCharacteristicConsistency(fitted.preset.get());
        EXPECT_EQ(reports, c.expected) << DeveloperPresets::describe(reports);
    }
}

TEST(DevAmplifierChecks, RealOutputsMapToChannelsPastVirtualOnes)
{
    Fitted fitted(128, 1);
    EXPECT_EQ(Qel::checkAmplifierCharacteristicConsistency(fitted.preset.get()), QList<PresetErrorReport>{});
    setRaw(fitted.preset.get(), output(2, "extgain"), fitted.characteristic.voltageGain_dB(1) + 1);
    EXPECT_EQ(Qel::checkAmplifierCharacteristicConsistency(fitted.preset.get()),
              QList<PresetErrorReport>{inconsistency(output(2, "extgain"))});
}

// Model 134: no fixed routing, so the family's full set of hardware outputs; a user-configurable
// number of outputs, so fewer outputs than channels pass.
TEST(DevAmplifierChecks, HardwareOutputsAndCountOfAConfigurableModel)
{
    Fitted fitted(134);
    ASSERT_TRUE(fitted.characteristic.hwOutRouting().isEmpty());
    EXPECT_EQ(Qel::checkAmplifierCharacteristicConsistency(fitted.preset.get()),
              QList<PresetErrorReport>{mismatch(QStringLiteral("/device/hardwareoutput"))});
    resizeRaw(fitted.preset.get(), QStringLiteral("/device"), QStringLiteral("hardwareoutput"),
              fitted.preset->presetDescription()->nMaxChildren(QStringLiteral("device"), QStringLiteral("hardwareoutput")));
    resizeRaw(fitted.preset.get(), QStringLiteral("/device"), QStringLiteral("output"), fitted.characteristic.nOutputs() - 1);
    EXPECT_EQ(Qel::checkAmplifierCharacteristicConsistency(fitted.preset.get()), QList<PresetErrorReport>{});
}

TEST(DevAmplifierChecks, NothingToCompareWithoutCharacteristic)
{
    auto preset = DeveloperPresets::preset(QStringLiteral("dsp.fax"), 2);
    preset->setContext(std::make_shared<SettablePresetContext>());
    EXPECT_EQ(Qel::checkAmplifierCharacteristicConsistency(preset.get()), QList<PresetErrorReport>{});
}

} // namespace
