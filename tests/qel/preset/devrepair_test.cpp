/*
 * Exercises Qel::Dev::repairPreset: each test plants faults in a preset, hands the repair a list
 * of error reports, and checks both the returned list of handled reports and the values left in
 * the preset. The first two tests take the reports from the preset's own errorReports(), and
 * reading that list again afterwards shows what stayed. Later tests write reports by hand,
 * including some that do not hold, or take them from checkAmplifierCharacteristicConsistency for
 * presets fitted to an amplifier. A repair changes the preset in place, so the table-driven tests
 * build a fresh preset for every row.
 */
#include "qel/preset/devrepair.h"

#include "qel/preset/devamplifier.h"
#include "qel/preset/devamplifierchecks.h"
#include "qel/preset/developerpresets.h"
#include "support/deviceids.h"
#include "support/logcapture.h"
#include "support/settablepresetcontext.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/firtaps.h"
#include "zan/preset/floatvector.h"
#include "zan/preset/presetdescription.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treetags.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>

namespace {

using DeveloperPresets::output;
using DeveloperPresets::read;
using DeveloperPresets::report;
using DeveloperPresets::setRaw;
using Zan::PresetErrorReport;
using Zan::TIAddr;

// Amplifier reports in these tests name this context address first and the output or item at fault
// second.
const QString Ctx = QStringLiteral("/context/amplifier-characteristic");

// The crossover, in a context that also knows measurement 1.
struct Crossover : DeveloperPresets::ThreeWayCrossover
{
    // The cases below use ids 7 and 9, for which no delay is set here, as measurements the context
    // does not know.
    Crossover() { context->setMeasurementDelay(1, 4.0); }
};

struct Case
{
    const char *name;
    // Runs on a freshly built crossover before its reports are read, so the faults set here are
    // the only difference from the "consistent" row.
    std::function<void(Zan::DPreset *)> mutate;
    // Compared as a whole list, so the order in which the repair handles the reports counts as
    // well as their content.
    QList<PresetErrorReport> handled;   // what repair changed
    QList<PresetErrorReport> remaining; // the reports afterwards: what repair cannot mend
};

// Each row: faults made past the rules, the reports repair mends, and what stays.
TEST(DevRepair, MendsWhatItCanOfTheReports)
{
    // The first row guards the rest: an untouched crossover gives no reports, so whatever another
    // row reports comes from its own mutation. One fault can also give several reports. A lock
    // whose output map names the missing output 3 loses its frequency, order and characteristic
    // locks, which makes three handled reports, while the dangling output itself stays.
    const Case cases[] = {
        {"consistent", [](Zan::DPreset *) {}, {}, {}},
        {"fir type with a hand-windowed output keeps the type and re-adapts the outputs",
         [](Zan::DPreset *p) {
             setRaw(p, "/device/xover-type", 1);
             // All three ways get an active FIR, and then output 1 alone gets another windowing.
             // The single expected report names the type, not the output, and after the repair
             // nothing is left to report.
             for (int i = 0; i < 3; ++i)
                 setRaw(p, output(i, "crossover-fir/active"), true);
             setRaw(p, output(1, "crossover-fir/ir-windowing"), 2);
         },
         {report(PresetErrorReport::Inconsistency, {"/device/xover-type"})},
         {}},
        {"iir type with an active fir",
         [](Zan::DPreset *p) {
             // Type 3 and an active FIR on output 2 contradict each other. Here too the report
             // names the type and not the FIR that was switched on.
             setRaw(p, "/device/xover-type", 3);
             setRaw(p, output(2, "crossover-fir/active"), true);
         },
         {report(PresetErrorReport::Inconsistency, {"/device/xover-type"})},
         {}},
        {"invalid speaker id stays for the designer",
         [](Zan::DPreset *p) { setRaw(p, "/device/speaker-meta/preset-id", QStringLiteral("a.b.c")); },
         {},
         {report(PresetErrorReport::Inconsistency, {"/device/speaker-meta/preset-id"})}},
        {"unknown measurement becomes flat",
         [](Zan::DPreset *p) { setRaw(p, output(2, "measurement-id"), 7); },
         {report(PresetErrorReport::DanglingReference, {output(2, "measurement-id")})},
         {}},
        {"delay split after the fir is off",
         [](Zan::DPreset *p) {
             // The total delay has to equal the parts before and after the FIR. Setting 100 and 30
             // leaves the post-fir part as it was, so the sum no longer fits and the report names
             // the total.
             setRaw(p, output(0, "delay"), 100);
             setRaw(p, output(0, "pre-fir-delay"), 30);
         },
         {report(PresetErrorReport::Inconsistency, {output(0, "delay")})},
         {}},
        {"broken locks are released; the missing output they name stays",
         [](Zan::DPreset *p) { setRaw(p, "/device/xover-lock[1]/output-map[1]", 3); },
         {report(PresetErrorReport::Inconsistency, {"/device/xover-lock[1]/frequency-locked"}),
          report(PresetErrorReport::Inconsistency, {"/device/xover-lock[1]/order-locked"}),
          report(PresetErrorReport::Inconsistency, {"/device/xover-lock[1]/characteristic-locked"})},
         {report(PresetErrorReport::DanglingReference, {"/device/xover-lock[1]/output-map[1]"})}},
        {"a lock that no longer holds is released",
         [](Zan::DPreset *p) { setRaw(p, output(2, "crossover-fir/order[0]"), 2); },
         {report(PresetErrorReport::Inconsistency, {"/device/xover-lock[1]/order-locked"})},
         {}},
        {"one fault per step",
         [](Zan::DPreset *p) {
             // Several kinds of fault at once: type, measurement and lock are handled in this
             // order, while the speaker id remains. A report that cannot be mended must not keep
             // the others from being repaired.
             setRaw(p, "/device/xover-type", 3);
             setRaw(p, output(2, "crossover-fir/active"), true);
             setRaw(p, "/device/speaker-meta/preset-id", QStringLiteral("a.b.c"));
             setRaw(p, output(1, "measurement-id"), 9);
             // Lock 1 ties this order to order[0] of output 2. The row above breaks the same lock
             // from the other side, so both rows expect the same order-locked report.
             setRaw(p, output(1, "crossover-fir/order[1]"), 2);
         },
         {report(PresetErrorReport::Inconsistency, {"/device/xover-type"}),
          report(PresetErrorReport::DanglingReference, {output(1, "measurement-id")}),
          report(PresetErrorReport::Inconsistency, {"/device/xover-lock[1]/order-locked"})},
         {report(PresetErrorReport::Inconsistency, {"/device/speaker-meta/preset-id"})}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Crossover crossover;
        Zan::DPreset *p = crossover.preset.get();
        c.mutate(p);
        LogCapture log;
        // The reports come from the mutated preset itself, so a fault that errorReports() does not
        // notice shows up here as a missing entry.
        const QList<PresetErrorReport> handled = Qel::Dev::repairPreset(p, p->errorReports());
        EXPECT_EQ(handled, c.handled) << DeveloperPresets::describe(handled);
        // Read anew after the repair: a repair that claims a report without curing it, or that
        // causes a new fault, fails here.
        EXPECT_EQ(p->errorReports(), c.remaining) << DeveloperPresets::describe(p->errorReports());
        // Nothing left to change: a second repair changes nothing.
        EXPECT_EQ(Qel::Dev::repairPreset(p, p->errorReports()), QList<PresetErrorReport>{});
    }
}

// A stored project whose FIR held a NaN tap was reported ("Preset Error Code 0") but never repaired, and saved
// again with the NaN. Taps that are no finite numbers, a count of them no FIR takes, and a tap count beyond the
// design's become the nearest value a FIR takes; the report counts as handled, and none is left.
TEST(DevRepair, FirTapsAndTapCountsBecomeTheNearestAFirTakes)
{
    constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float Infinity = std::numeric_limits<float>::infinity();
    // Two above the most instead of one, so the count keeps the parity of MaxFirTaps and this row
    // tests the length alone. An odd count has its own row.
    const FloatVector many(Zan::MaxFirTaps + 2, 0.25f);
    const struct
    {
        const char *name;
        // Address relative to output 1, where every fault of this table is planted.
        const char *item;
        QVariant bad;
        // The value expected after the repair. -1 is no tap count, so it can mark the rows whose
        // result depends on the preset and is worked out only in the loop.
        QVariant repaired;
    } cases[] = {
        {"nan", "fir", Zan::variantFromFloatVector({NaN, 1.0f}), Zan::variantFromFloatVector({0.0f, 1.0f})},
        {"infinities", "fir", Zan::variantFromFloatVector({0.5f, Infinity, -Infinity, 0.5f}),
         Zan::variantFromFloatVector({0.5f, 0.0f, 0.0f, 0.5f})},
        {"odd count", "fir", Zan::variantFromFloatVector({0.5f, 0.25f, 0.125f}),
         Zan::variantFromFloatVector({0.5f, 0.25f, 0.125f, 0.0f})},
        {"too many", "fir", Zan::variantFromFloatVector(many),
         Zan::variantFromFloatVector(FloatVector(Zan::MaxFirTaps, 0.25f))},
        // A tap count becomes at most what the device runs (-1 here).
        {"a billion taps", "crossover-fir/taps", 1000000000, -1},
        {"one past the most", "crossover-fir/taps", Zan::MaxFirTaps + 1, -1},
        {"no taps", "crossover-fir/taps", 0, 2},
    };
    // The rows show three kinds of nearest value. A NaN or infinite tap becomes 0 in its place and
    // its neighbours stay, three taps gain a zero to make four, and a count of 0 rises to 2.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Crossover crossover;
        Zan::DPreset *p = crossover.preset.get();
        const QString address = output(1, c.item);
        setRaw(p, address, c.bad);
        const PresetErrorReport illegal = report(PresetErrorReport::IllegalValue, {address});
        const QList<PresetErrorReport> reports = p->errorReports();
        // Without this report the repair would have nothing to do and the checks below would say
        // little. The list is searched, not compared, because a fault may bring further reports
        // with it.
        ASSERT_TRUE(reports.contains(illegal)) << DeveloperPresets::describe(reports);
        LogCapture log;
        EXPECT_TRUE(Qel::Dev::repairPreset(p, reports).contains(illegal));
        // Two limits apply, what the device can run and what the design can produce, and the
        // smaller one decides. Both oversized counts, a billion and one past the most, must end on
        // this same value.
        const int deviceTaps = std::min(Qel::Dev::nMaxFirTapsForPreset(p), Qel::Dev::MaxDesignableFirTaps);
        EXPECT_EQ(read(p, address), c.repaired == QVariant(-1) ? QVariant(deviceTaps) : c.repaired);
        EXPECT_FALSE(p->errorReports().contains(illegal)) << DeveloperPresets::describe(p->errorReports());
        EXPECT_TRUE(log.has(QtWarningMsg, {"Repairing."}));
    }
}

// A report is only a claim about the preset. The repair has to look at the value itself and may
// return the report as handled only if it changed something.
TEST(DevRepair, ReportsHandledOnlyWhenSomethingChanged)
{
    Crossover crossover;
    Zan::DPreset *p = crossover.preset.get();
    EXPECT_EQ(Qel::Dev::repairPreset(p, {}), QList<PresetErrorReport>{});

    LogCapture log;
    // Reports that do not hold: a value in range, a load that is fine, a soft range, an input type
    // that is offered, and a crossover naming a missing output.
    setRaw(p, output(0, "gain"), 3.0);
    const QList<PresetErrorReport> stale = {
        report(PresetErrorReport::IllegalValue, {output(0, "gain")}),
        report(PresetErrorReport::SoftRangeViolation, {output(0, "crossover-fir/target-delay")}),
        report(PresetErrorReport::DanglingReference, {"/device/xover-lock[0]/output-map[1]"}),
        report(PresetErrorReport::Inconsistency, {output(0, "delay")}),
    };
    // None of the four claims holds or can be acted on, so the handled list stays empty although
    // four reports went in.
    EXPECT_EQ(Qel::Dev::repairPreset(p, stale), QList<PresetErrorReport>{});
    EXPECT_TRUE(log.has(QtWarningMsg, {"is in proper range"}));

    // A value beyond its hard range is set to the limit.
    const double max = p->presetDescription()->hardRangeForTag(QStringLiteral("gain")).second;
    // Importing the raw binary value 0x7fff leaves a gain above the hard maximum in the item. The
    // assertion that follows makes sure of this, since otherwise the clamping would go untested.
    p->itemForAddress(TIAddr::fromString(output(0, "gain")))->setDataFromBinaryImported(0x7fff);
    ASSERT_GT(read(p, output(0, "gain")).toDouble(), max);
    const PresetErrorReport tooHigh = report(PresetErrorReport::IllegalValue, {output(0, "gain")});
    // The same kind of report on the same item as in the stale list is handled this time, because
    // now the value really is out of range.
    EXPECT_EQ(Qel::Dev::repairPreset(p, {tooHigh}), QList<PresetErrorReport>{tooHigh});
    EXPECT_DOUBLE_EQ(read(p, output(0, "gain")).toDouble(), max);
    EXPECT_TRUE(log.has(QtWarningMsg, {"to high:"}));
}

// With 3, 4 and 5 offered, a current type of 0 becomes 3, the first in the list, while 4 is
// offered and stays. An empty list leaves the 0 alone and the report unhandled.
TEST(DevRepair, InputTypesFallBackOnTheFirstOfferedInput)
{
    const struct
    {
        QVariantList available;
        int current;
        int after;
        bool handled;
    } cases[] = {
        {{3, 4, 5}, 0, 3, true},
        {{3, 4, 5}, 4, 4, false},
        {{}, 0, 0, false}, // nothing offered: nothing to fall back on
    };
    for (const auto &c : cases) {
        auto preset = DeveloperPresets::preset(QStringLiteral("dsp.fax"), 2);
        auto context = std::make_shared<SettablePresetContext>();
        // The offered inputs belong to the context and not to the preset, so each row needs its
        // own context, filled before the report is repaired.
        context->setValue(TIAddr{Zan::ContextTag, Zan::AvailableInputsTag}, c.available);
        preset->setContext(context);
        setRaw(preset.get(), output(1, "inputtype"), c.current);
        const PresetErrorReport r = report(PresetErrorReport::Inconsistency, {"/context/available-inputs", output(1, "inputtype")});
        LogCapture log;
        EXPECT_EQ(Qel::Dev::repairPreset(preset.get(), {r}).size(), c.handled ? 1 : 0) << c.current;
        EXPECT_EQ(read(preset.get(), output(1, "inputtype")).toInt(), c.after) << c.current;
    }
}

// Model 128: two channels.
TEST(DevRepair, FitsOutputsToTheAmplifier)
{
    DeveloperPresets::Fitted fitted(128_dti, 1);
    Zan::DPreset *p = fitted.preset.get();
    const Zan::AmplifierCharacteristic &ac = fitted.characteristic;
    // A third real output, and the values of the first two off.
    DeveloperPresets::resizeRaw(p, QStringLiteral("/device"), QStringLiteral("output"), 4);
    // Output 0 ends up virtual, so outputs 1 and 2 play amplifier channels 0 and 1. That is why
    // the channel index in these lines is one less than the output index.
    setRaw(p, output(1, "impedance"), ac.minImpedance(0) / 2);
    setRaw(p, output(2, "extgain"), ac.voltageGain_dB(1) + 3);
    setRaw(p, output(2, "maxv"), 1.0);
    // The amplifier checks are a function of their own, so their reports are collected here and
    // not through errorReports().
    const QList<PresetErrorReport> reports = Qel::checkAmplifierCharacteristicConsistency(p);
    ASSERT_FALSE(reports.isEmpty());
    EXPECT_EQ(reports.first(), report(PresetErrorReport::AmplifierMismatch, {Ctx, "/device/output[0]"}));

    LogCapture log;
    EXPECT_FALSE(Qel::Dev::repairPreset(p, reports).isEmpty());
    EXPECT_EQ(Qel::checkAmplifierCharacteristicConsistency(p), QList<PresetErrorReport>{})
        << DeveloperPresets::describe(Qel::checkAmplifierCharacteristicConsistency(p));
    // Of four outputs only the middle two may stay real, one for each channel of the amplifier.
    EXPECT_TRUE(read(p, output(0, "virtual")).toBool());
    EXPECT_FALSE(read(p, output(1, "virtual")).toBool());
    EXPECT_FALSE(read(p, output(2, "virtual")).toBool());
    EXPECT_TRUE(read(p, output(3, "virtual")).toBool());
    EXPECT_DOUBLE_EQ(read(p, output(1, "impedance")).toDouble(), ac.minImpedance(0));
    // The power is expected for the repaired load, not for the halved one. The impedance therefore
    // has to be settled before the power is derived from it.
    EXPECT_NEAR(read(p, output(1, "maxw")).toDouble(), ac.power(0, ac.minImpedance(0)), 1.0); // whole watts
}

TEST(DevRepair, AmplifierValuesOneByOne)
{
    const struct
    {
        const char *item;
        QVariant fault;
        bool handled;
        // Checked only for handled rows. It shows that the repair of one report touches that item
        // alone and leaves any consequence to a report of its own.
        QList<PresetErrorReport> remaining;
    } cases[] = {
        // The power rated for the old load is then off, for its own report.
        {"impedance", 0.5, true, {report(PresetErrorReport::Inconsistency, {Ctx, output(1, "maxw")})}},
        {"impedance", 100.0, false, {}}, // a load above the minimum is fine
        {"maxw", 1.0, true, {}},
        {"extgain", -10.0, true, {}},
        {"maxv", 1.0, true, {}},
        {"gain", 5.0, false, {}}, // no amplifier value
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.item);
        DeveloperPresets::Fitted fitted(128_dti);
        Zan::DPreset *p = fitted.preset.get();
        setRaw(p, output(1, c.item), c.fault);
        LogCapture log;
        // Written by hand, so the repair gets just this one report even where the check would give
        // none, as for a load of 100 or for the gain.
        const PresetErrorReport r = report(PresetErrorReport::Inconsistency, {Ctx, output(1, c.item)});
        EXPECT_EQ(Qel::Dev::repairPreset(p, {r}).size(), c.handled ? 1 : 0);
        if (c.handled) {
            EXPECT_EQ(Qel::checkAmplifierCharacteristicConsistency(p), c.remaining)
                << DeveloperPresets::describe(Qel::checkAmplifierCharacteristicConsistency(p));
        }
    }
    // A load of 0 Ω rates no power.
    DeveloperPresets::Fitted fitted(128_dti);
    setRaw(fitted.preset.get(), output(0, "impedance"), 0.0);
    // No power can be derived for this load, so maxw has no value to fall back on and the report
    // must not count as handled.
    EXPECT_TRUE(Qel::Dev::repairPreset(fitted.preset.get(), {report(PresetErrorReport::Inconsistency, {Ctx, output(0, "maxw")})})
                    .isEmpty());
}

} // namespace
