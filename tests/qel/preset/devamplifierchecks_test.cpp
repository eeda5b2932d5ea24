/*
 * Takes a preset that fits its amplifier, spoils it and compares the result of
 * Qel::checkAmplifierCharacteristicConsistency with an exact, ordered list of reports.
 * DeveloperPresets::Fitted supplies the preset together with the characteristic it was built from,
 * so most wrong values are derived from the right ones. Changes go in through setRaw and
 * resizeRaw, past the write rules, which could otherwise adjust dependent values or refuse the
 * change. Separate tests cover virtual outputs, a model with a configurable output count and a
 * context that holds no characteristic.
 */
#include "qel/preset/devamplifierchecks.h"

#include "qel/preset/dcruniversal.h"
#include "qel/preset/developerpresets.h"
#include "support/deviceids.h"
#include "support/settablepresetcontext.h"
#include "zan/binary/amplifiercharacteristic.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/presetdescription.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using DeveloperPresets::output;
using DeveloperPresets::report;
using DeveloperPresets::resizeRaw;
using DeveloperPresets::setRaw;
using Zan::PresetErrorReport;

// Every amplifier check reports the amplifier's data along with the item.
const QString AmplifierData = QStringLiteral("/context/amplifier-characteristic");

PresetErrorReport mismatch(const QString &address)
{
    return report(PresetErrorReport::AmplifierMismatch, {AmplifierData, address});
}

PresetErrorReport inconsistency(const QString &address)
{
    return report(PresetErrorReport::Inconsistency, {AmplifierData, address});
}

using Fitted = DeveloperPresets::Fitted;

// mutate gets the whole Fitted, so a case can ask the characteristic for the correct value and
// then miss it by a known amount. An empty expected list means the preset still fits.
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
             // The id belongs to another model than the 128 the preset was fitted to. The gain set
             // next is wrong as well but must not show up: once the preset type differs, comparing
             // single values says nothing.
             f.preset->setPresetTypeId(Qel::DCRUniversal::developerPresetIdByDeviceId(Zan::DeviceTypeId(134)) + 1);
             setRaw(f.preset.get(), output(0, "extgain"), 3.0);
         },
         {mismatch("/device")}},
        {"hardware output count",
         [](Fitted &f) {
             // Three entries against the two that model 128 routes. With the count wrong the
             // entries are not compared, so the inverted phase of entry 0 stays unreported.
             resizeRaw(f.preset.get(), QStringLiteral("/device"), QStringLiteral("hardwareoutput"), 3);
             setRaw(f.preset.get(), "/device/hardwareoutput[0]/phase-inversion", true);
         },
         {mismatch("/device/hardwareoutput")}},
        {"hardware output routing, each entry compared",
         [](Fitted &f) {
             // Either half of a routing entry is enough to break it: entry 0 gets a wrong channel,
             // entry 1 a wrong phase. Each report names the entry, not the field inside it.
             setRaw(f.preset.get(), "/device/hardwareoutput[0]/output-map", 1);
             setRaw(f.preset.get(), "/device/hardwareoutput[1]/phase-inversion", true);
         },
         {inconsistency("/device/hardwareoutput[0]"), inconsistency("/device/hardwareoutput[1]")}},
        {"load below the minimum, power rated for that load",
         [](Fitted &f) {
             // The power is recomputed for the halved load, so "maxw" is consistent with
             // "impedance" and only the load itself is left to report.
             const double loadOhm = f.characteristic.minImpedance(1) / 2;
             setRaw(f.preset.get(), output(1, "impedance"), loadOhm);
             setRaw(f.preset.get(), output(1, "maxw"), f.characteristic.power(1, loadOhm));
         },
         {inconsistency(output(1, "impedance"))}},
        // No power is rated for no load: only the load is reported, whatever "maxw" holds.
        {"load of 0 ohm",
         [](Fitted &f) {
             setRaw(f.preset.get(), output(1, "impedance"), 0.0);
             setRaw(f.preset.get(), output(1, "maxw"), 123.0);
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
             // One output is left for two channels. Unlike a surplus of outputs, this keeps the
             // mapping of output 0 to channel 0, so its wrong voltage is still found after the
             // count report.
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
        // Built anew for each case, so no change leaks into the next one.
        Fitted fitted(128_dti);
        c.mutate(fitted);
        const QList<PresetErrorReport> reports = Qel::checkAmplifierCharacteristicConsistency(fitted.preset.get());
        EXPECT_EQ(reports, c.expected) << DeveloperPresets::describe(reports);
    }
}

TEST(DevAmplifierChecks, RealOutputsMapToChannelsPastVirtualOnes)
{
    // Output 0 is virtual, so outputs 1 and 2 carry channels 0 and 1. A check that used the output
    // index as the channel would go wrong here.
    Fitted fitted(128_dti, 1);
    EXPECT_EQ(Qel::checkAmplifierCharacteristicConsistency(fitted.preset.get()), QList<PresetErrorReport>{});
    // The gain is taken from channel 1 because that is the channel output 2 drives; 1 dB more is
    // then a clear difference.
    setRaw(fitted.preset.get(), output(2, "extgain"), fitted.characteristic.voltageGain_dB(1) + 1);
    EXPECT_EQ(Qel::checkAmplifierCharacteristicConsistency(fitted.preset.get()),
              QList<PresetErrorReport>{inconsistency(output(2, "extgain"))});
}

// Model 134: no fixed routing, so the family's full set of hardware outputs; a user-configurable
// number of outputs, so fewer outputs than channels pass.
TEST(DevAmplifierChecks, HardwareOutputsAndCountOfAConfigurableModel)
{
    Fitted fitted(134_dti);
    // Guards the premise of the test: without routing, Fitted leaves the hardware outputs at the
    // family's default count, which is what the first check reports.
    ASSERT_TRUE(fitted.characteristic.hwOutRouting().isEmpty());
    EXPECT_EQ(Qel::checkAmplifierCharacteristicConsistency(fitted.preset.get()),
              QList<PresetErrorReport>{mismatch(QStringLiteral("/device/hardwareoutput"))});
    resizeRaw(fitted.preset.get(), QStringLiteral("/device"), QStringLiteral("hardwareoutput"),
              fitted.preset->presetDescription()->nMaxChildren(QStringLiteral("device"), QStringLiteral("hardwareoutput")));
    // One output fewer than there are channels. On model 128 the same shortage is reported, here
    // it must pass.
    resizeRaw(fitted.preset.get(), QStringLiteral("/device"), QStringLiteral("output"), fitted.characteristic.nOutputs() - 1);
    EXPECT_EQ(Qel::checkAmplifierCharacteristicConsistency(fitted.preset.get()), QList<PresetErrorReport>{});
}

TEST(DevAmplifierChecks, NothingToCompareWithoutCharacteristic)
{
    // The context is set but was never given an amplifier characteristic, so the check has to
    // return an empty list.
    auto preset = DeveloperPresets::preset(QStringLiteral("dsp.fax"), 2);
    preset->setContext(std::make_shared<SettablePresetContext>());
    EXPECT_EQ(Qel::checkAmplifierCharacteristicConsistency(preset.get()), QList<PresetErrorReport>{});
}

} // namespace
