/*
 * Checks the error reports of developer presets, mostly through DPreset::errorReports on a
 * consistent three-way crossover that each case then spoils. Lists are compared as a whole, so the
 * tests fix the order of the reports as well as their content: general reports first, then speaker
 * ids, measurements and crossovers, and the amplifier last. Values are set directly in the tree,
 * since the write rules could repair or refuse the inconsistencies needed here. Two more tests
 * cover the recommended range of the target delay and the rule for a crossover that is off.
 */
#include "qel/preset/developerpresetreports.h"

#include "qel/preset/developerpresetdescription.h"
#include "qel/preset/developerpresets.h"
#include "support/deviceids.h"
#include "zan/binary/amplifiercharacteristic.h"
#include "support/settablepresetcontext.h"
#include "zan/binary/amplifiercharacteristic.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/treetags.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using DeveloperPresets::output;
using DeveloperPresets::report;
using DeveloperPresets::setRaw;
using Zan::PresetErrorReport;
using Zan::TIAddr;

// The amplifier is not in the context at first, so the amplifier checks stay silent until a case
// puts a pointer to it there. That pointer is valid only as long as this object lives.
struct Consistent : DeveloperPresets::ThreeWayCrossover
{
    // A model the crossover preset type is not made for.
    Zan::AmplifierCharacteristic amplifier{128_dti};
};

// Crossover type 1 with every output's FIR on, automatically windowed and not equalizing.
void setFirCrossover(Zan::DPreset *p)
{
    // Type 1 is accepted only as a package. The cases below call this first and then take away one
    // condition, such as the SPL lock or the automatic windowing of a single output, and each time
    // the report names "xover-type".
    setRaw(p, "/device/xover-type", 1);
    setRaw(p, "/device/delay-locked", true);
    setRaw(p, "/device/spl-locked", true);
    for (int i = 0; i < 3; ++i) {
        setRaw(p, output(i, "crossover-fir/active"), true);
        setRaw(p, output(i, "crossover-fir/ir-windowing"), 1);
        setRaw(p, output(i, "crossover-fir/equalize-measurement"), false);
    }
}

// mutate receives the whole Consistent rather than just the preset, because one case also needs
// its context and amplifier.
struct Case
{
    const char *name;
    std::function<void(Consistent &)> mutate;
    QList<PresetErrorReport> expected;
};

TEST(DeveloperPresetReports, StepsInOrder)
{
    const char *const Ctx = "/context/amplifier-characteristic";
    const Case cases[] = {
        {"consistent", [](Consistent &) {}, {}},
        {"fir crossover", [](Consistent &c) { setFirCrossover(c.preset.get()); }, {}},
        {"fir crossover with one output windowed by hand",
         [](Consistent &c) {
             // The order matters: setFirCrossover sets the windowing of all three outputs and
             // would overwrite the 2 if it ran afterwards.
             setFirCrossover(c.preset.get());
             setRaw(c.preset.get(), output(1, "crossover-fir/ir-windowing"), 2);
         },
         {report(PresetErrorReport::Inconsistency, {"/device/xover-type"})}},
        {"fir crossover without spl lock",
         [](Consistent &c) {
             setFirCrossover(c.preset.get());
             setRaw(c.preset.get(), "/device/spl-locked", false);
         },
         {report(PresetErrorReport::Inconsistency, {"/device/xover-type"})}},
        {"iir crossover with an active fir",
         [](Consistent &c) {
             // One active FIR among the three outputs is enough to contradict type 3. The next
             // case sets the same FIR under type 4, where it is accepted.
             setRaw(c.preset.get(), "/device/xover-type", 3);
             setRaw(c.preset.get(), output(2, "crossover-fir/active"), true);
         },
         {report(PresetErrorReport::Inconsistency, {"/device/xover-type"})}},
        {"custom crossover accepts anything",
         [](Consistent &c) {
             setRaw(c.preset.get(), "/device/xover-type", 4);
             setRaw(c.preset.get(), output(2, "crossover-fir/active"), true);
         },
         {}},
        {"invalid preset id",
         [](Consistent &c) { setRaw(c.preset.get(), "/device/speaker-meta/preset-id", QStringLiteral("a.b.c")); },
         {report(PresetErrorReport::Inconsistency, {"/device/speaker-meta/preset-id"})}},
        {"crossover naming an output beyond the last, before its broken locks",
         [](Consistent &c) { setRaw(c.preset.get(), "/device/xover-lock[1]/output-map[1]", 3); },
         {report(PresetErrorReport::DanglingReference, {"/device/xover-lock[1]/output-map[1]"}),
          report(PresetErrorReport::Inconsistency, {"/device/xover-lock[1]/frequency-locked"}),
          report(PresetErrorReport::Inconsistency, {"/device/xover-lock[1]/order-locked"}),
          report(PresetErrorReport::Inconsistency, {"/device/xover-lock[1]/characteristic-locked"})}},
        {"crossover naming no output dangles",
         [](Consistent &c) {
             // With the locks cleared, only the reference itself is left to report. This shows
             // that -1 counts as dangling and not as an unused entry.
             setRaw(c.preset.get(), "/device/xover-lock[1]/output-map[1]", -1);
             for (const char *flag : {"frequency-locked", "order-locked", "characteristic-locked"})
                 setRaw(c.preset.get(), QStringLiteral("/device/xover-lock[1]/") + QLatin1String(flag), false);
         },
         {report(PresetErrorReport::DanglingReference, {"/device/xover-lock[1]/output-map[1]"})}},
        {"base reports first, the amplifier last",
         [](Consistent &c) {
             // An id of a single part is refused, while the "acme.line" of the consistent preset
             // passes.
             setRaw(c.preset.get(), "/device/speaker-meta/product-line-id", QStringLiteral("acme"));
             // The context knows only measurement 0, so 9 refers to nothing.
             setRaw(c.preset.get(), output(1, "measurement-id"), 9);
             // 7 is reported twice, first as an illegal value by the general checks and later as a
             // dangling reference. The 3 used further up is only dangling.
             setRaw(c.preset.get(), "/device/xover-lock[0]/output-map[0]", 7);
             // Entry 0 now names a missing output, so its locks would add three reports of their
             // own, as in the case above. Clearing them keeps the list to one report per step.
             setRaw(c.preset.get(), "/device/xover-lock[0]/frequency-locked", false);
             setRaw(c.preset.get(), "/device/xover-lock[0]/order-locked", false);
             setRaw(c.preset.get(), "/device/xover-lock[0]/characteristic-locked", false);
             // Output 2 now has order 2 at its lower edge against order 4 at the upper edge of
             // output 1, which breaks the order lock of entry 1 but not its frequency or
             // characteristic lock.
             setRaw(c.preset.get(), output(2, "crossover-fir/order[0]"), 2);
             // The amplifier is model 128, which does not go with this preset type, so it adds a
             // single mismatch on "/device" at the very end.
             c.context->setValue(TIAddr{Zan::ContextTag, Zan::AmplifierCharacteristicTag},
                                 QVariant::fromValue(static_cast<const Zan::AmplifierCharacteristic *>(&c.amplifier)));
         },
         {report(PresetErrorReport::IllegalValue, {"/device/xover-lock[0]/output-map[0]"}),
          report(PresetErrorReport::Inconsistency, {"/device/speaker-meta/product-line-id"}),
          report(PresetErrorReport::DanglingReference, {"/device/output[1]/measurement-id"}),
          report(PresetErrorReport::DanglingReference, {"/device/xover-lock[0]/output-map[0]"}),
          report(PresetErrorReport::Inconsistency, {"/device/xover-lock[1]/order-locked"}),
          report(PresetErrorReport::AmplifierMismatch, {Ctx, "/device"})}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Consistent consistent;
        c.mutate(consistent);
        const QList<PresetErrorReport> reports = consistent.preset->errorReports();
        // The comparison covers order and addresses too; describe prints the actual list when it
        // fails.
        EXPECT_EQ(reports, c.expected) << DeveloperPresets::describe(reports);
    }
}

TEST(DeveloperPresetReports, TargetDelayOutsideItsRecommendedRange)
{
    // Output 1 equalizes a measurement 12.5 ms away with a microphone at 4 m, so its FIR cannot
    // reach a target delay below about 0.845 ms.
    Consistent consistent;
    Zan::DPreset *p = consistent.preset.get();
    // Also makes measurement 1 known to the context; otherwise the "measurement-id" set below
    // would be a dangling reference. Sound takes about 11.66 ms for 4 m, which leaves about 0.84
    // ms of the 12.5 ms.
    consistent.context->setMeasurementDelay(1, 12.5);
    // Type 4 accepts a FIR on just one output, so the crossover type adds no report here.
    setRaw(p, "/device/xover-type", 4);
    setRaw(p, "/device/samplerate", 48000);
    setRaw(p, "/device/measurement-mic-distance", 4.0);
    setRaw(p, "/device/auto-pre-delay", true);
    setRaw(p, output(1, "measurement-id"), 1);
    setRaw(p, output(1, "crossover-fir/active"), true);
    setRaw(p, output(1, "crossover-fir/equalize-measurement"), true);
    setRaw(p, output(1, "crossover-fir/taps"), 512);
    setRaw(p, output(1, "crossover-fir/target-delay"), 1.0);
    // 1.0 ms lies above the limit. The empty list also proves that none of the settings above is
    // reported for another reason.
    EXPECT_EQ(p->errorReports(), QList<PresetErrorReport>{}) << DeveloperPresets::describe(p->errorReports());
    setRaw(p, output(1, "crossover-fir/target-delay"), 0.5);
    EXPECT_EQ(p->errorReports(), QList<PresetErrorReport>{report(PresetErrorReport::SoftRangeViolation,
                                                                 {"/device/output[1]/crossover-fir/target-delay"})})
        << DeveloperPresets::describe(p->errorReports());
}

TEST(DeveloperPresetReports, OffCrossoverWantsNoIirs)
{
    // Calls the one check directly, so the preset needs neither a context nor valid speaker ids.
    // The crossover type stays at the family's default.
    auto preset = DeveloperPresets::threeWay(QStringLiteral("dsp.fax"));
    // The family's item default hands the IIRs to the end user.
    EXPECT_FALSE(Qel::checkXoverTypeConsistency(preset.get()));
    // Clears the flag on all three outputs; nothing else changes between the failing and the
    // passing call.
    for (int i = 0; i < 3; ++i)
        setRaw(preset.get(), output(i, "iirs-configurable"), false);
    EXPECT_TRUE(Qel::checkXoverTypeConsistency(preset.get()));
}

} // namespace
