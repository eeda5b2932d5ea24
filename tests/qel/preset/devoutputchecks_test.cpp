/*
 * Checks the reports outputErrorReports gives for the outputs of a preset: limiter bands,
 * measurement, delay, end user filters and FIR latency. The tests start from a preset that passes
 * every check and then break single values, so each report can be traced to one change. Expected
 * lists are compared in order, which fixes both the sequence of outputs and the sequence of checks
 * within an output. Further tests cover a context without measurements, a family with fewer
 * features and the latency comparison between outputs.
 */
#include "qel/preset/devoutputchecks.h"

#include "qel/preset/developerpresets.h"
#include "support/settablepresetcontext.h"
#include "zan/preset/dpreset.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using DeveloperPresets::output;
using DeveloperPresets::report;
using DeveloperPresets::resizeRaw;
using DeveloperPresets::setRaw;
using Zan::PresetErrorReport;
using Zan::TIAddr;

PresetErrorReport inconsistency(int i, const char *item)
{
    return report(PresetErrorReport::Inconsistency, {output(i, item)});
}

// A preset of the family whose outputs pass every check: measurement 0 known to the context, each
// output with one eq and one filter handed to the end user along with the output itself.
std::unique_ptr<Zan::DPreset> consistent(const QString &family, int nOutputs)
{
    auto preset = DeveloperPresets::preset(family, nOutputs);
    auto context = std::make_shared<SettablePresetContext>();
    // Makes measurement 0 known, so that a later report about a measurement comes from the id a
    // test sets.
    context->setMeasurementDelay(0, 0.0);
    preset->setContext(context);
    for (int i = 0; i < nOutputs; ++i) {
        // Families whose outputs have no such flag are left as created, because the raw settings
        // below would address items they lack.
        if (!preset->hasAddress(TIAddr::fromString(output(i, "is-special"))))
            continue;
        const QString o = QStringLiteral("/device/output[%1]").arg(i);
        // The eq and the filter must exist before their flags are set through index 0 below.
        resizeRaw(preset.get(), o, QStringLiteral("eq"), 1);
        resizeRaw(preset.get(), o, QStringLiteral("filter"), 1);
        for (const char *flag : {"iirs-configurable", "is-special", "eq[0]/is-special", "filter[0]/is-special"})
            setRaw(preset.get(), output(i, flag), true);
        // Order and maximum are equal, the highest order that still passes; raising the order to 6
        // is enough to trigger a report.
        setRaw(preset.get(), output(i, "filter[0]/order"), 4);
        setRaw(preset.get(), output(i, "filter[0]/max-order"), 4);
    }
    return preset;
}

// Sets all four band switches at once, so a case doesn't depend on what a band was before. The
// flags are in the order rms band 0, rms band 1, peak band 0, peak band 1.
void setLimiterBands(Zan::DPreset *p, int i, bool rms0, bool rms1, bool peak0, bool peak1)
{
    setRaw(p, output(i, "band-rmslimiter[0]/active"), rms0);
    setRaw(p, output(i, "band-rmslimiter[1]/active"), rms1);
    setRaw(p, output(i, "band-peaklimiter[0]/active"), peak0);
    setRaw(p, output(i, "band-peaklimiter[1]/active"), peak1);
}

// Limiter type 2 Band with low pass into band 0 and high pass into band 1 of both limiters.
void setTwoBand(Zan::DPreset *p, int i)
{
    setRaw(p, output(i, "limiter-type"), 1);
    setLimiterBands(p, i, true, true, true, true);
    for (const char *limiter : {"band-rmslimiter", "band-peaklimiter"}) {
        // Band 0 gets eq type 1, the low pass, and band 1 gets type 3, the high pass, for the rms
        // and the peak limiter alike.
        for (int band = 0; band < 2; ++band) {
            const QString eq = QStringLiteral("%1[%2]/eq[0]/").arg(QLatin1String(limiter)).arg(band);
            // qPrintable points into a temporary that lives until the end of this statement, so
            // the pointer must be used within the same call and not be stored.
            setRaw(p, output(i, qPrintable(eq + QStringLiteral("active"))), true);
            setRaw(p, output(i, qPrintable(eq + QStringLiteral("eqtype"))), band == 0 ? 1 : 3);
        }
    }
}

struct Case
{
    const char *name;
    // Applied to a new consistent preset with two outputs, so no change carries over from one case
    // to the next.
    std::function<void(Zan::DPreset *)> mutate;
    QList<PresetErrorReport> expected;
};

TEST(DevOutputChecks, ReportsEachOutputInCheckOrder)
{
    const Case cases[] = {
        {"consistent", [](Zan::DPreset *) {}, {}},
        {"simple limiter",
         [](Zan::DPreset *p) {
             setRaw(p, output(1, "limiter-type"), 0);
             // A simple limiter uses band 0 of both limiters and leaves band 1 of both off.
             setLimiterBands(p, 1, true, false, true, false);
         },
         {}},
        {"simple limiter with an active eq in peak band 0",
         [](Zan::DPreset *p) {
             setRaw(p, output(1, "limiter-type"), 0);
             setLimiterBands(p, 1, true, false, true, false);
             // The bands themselves still fit a simple limiter; the active eq in band 0 alone
             // breaks it.
             setRaw(p, output(1, "band-peaklimiter[0]/eq[0]/active"), true);
         },
         {inconsistency(1, "limiter-type")}},
        {"simple limiter with band 1 active",
         [](Zan::DPreset *p) {
             setRaw(p, output(1, "limiter-type"), 0);
             // Only rms band 1 differs from the consistent simple limiter.
             setLimiterBands(p, 1, true, true, true, false);
         },
         {inconsistency(1, "limiter-type")}},
        {"two band limiter", [](Zan::DPreset *p) { setTwoBand(p, 1); }, {}},
        {"two band limiter with a bell in rms band 1",
         [](Zan::DPreset *p) {
             setTwoBand(p, 1);
             // Replaces the high pass of band 1 by another eq type. The eq stays active, so it is
             // the type that fails the check.
             setRaw(p, output(1, "band-rmslimiter[1]/eq[0]/eqtype"), 4);
         },
         {inconsistency(1, "limiter-type")}},
        {"two band limiter with an inactive peak filter",
         [](Zan::DPreset *p) {
             setTwoBand(p, 1);
             // The type is still a low pass, but a two band limiter also needs the filter to be
             // switched on.
             setRaw(p, output(1, "band-peaklimiter[0]/eq[0]/active"), false);
         },
         {inconsistency(1, "limiter-type")}},
        {"custom limiter accepts any bands",
         [](Zan::DPreset *p) {
             // Type 2 leaves the choice of bands to the user, so even this uneven mix of active
             // bands gives no report.
             setRaw(p, output(1, "limiter-type"), 2);
             setLimiterBands(p, 1, false, true, true, false);
         },
         {}},
        {"limiter off with an active peak band",
         [](Zan::DPreset *p) { setLimiterBands(p, 1, false, false, false, true); },
         {inconsistency(1, "limiter-type")}},
        {"measurement unknown to the context",
         [](Zan::DPreset *p) { setRaw(p, output(1, "measurement-id"), 5); },
         {report(PresetErrorReport::DanglingReference, {output(1, "measurement-id")})}},
        {"delay split around the fir",
         [](Zan::DPreset *p) {
             setRaw(p, output(1, "delay"), 100);
             setRaw(p, output(1, "pre-fir-delay"), 60);
             // 60 before and 40 after the FIR add up to the delay of 100, so the split is
             // consistent.
             setRaw(p, output(1, "post-fir-delay"), 40);
         },
         {}},
        {"delay not the sum of its halves",
         [](Zan::DPreset *p) {
             setRaw(p, output(1, "delay"), 100);
             setRaw(p, output(1, "pre-fir-delay"), 60);
             // 60 + 41 is 101, not 100; being off by one is already reported, and at the delay
             // rather than at either half.
             setRaw(p, output(1, "post-fir-delay"), 41);
         },
         {inconsistency(1, "delay")}},
        {"configurable output not special",
         [](Zan::DPreset *p) { setRaw(p, output(1, "is-special"), false); },
         {inconsistency(1, "is-special")}},
        {"configurable output not special, one eq not special either",
         [](Zan::DPreset *p) {
             // The eq and the filter stay special and still match iirs-configurable, so only the
             // output's own flag is reported.
             setRaw(p, output(1, "is-special"), false);
             // Now the eq contradicts iirs-configurable too, which adds a second report after the
             // one for the output.
             setRaw(p, output(1, "eq[0]/is-special"), false);
         },
         {inconsistency(1, "is-special"), inconsistency(1, "iirs-configurable")}},
        {"filter special on an output that is not configurable",
         [](Zan::DPreset *p) {
             setRaw(p, output(1, "iirs-configurable"), false);
             // With the eq cleared, filter[0] is the one left special on an output that is not
             // configurable, and that is enough for a report. The output's own flag stays set
             // without being reported.
             setRaw(p, output(1, "eq[0]/is-special"), false);
         },
         {inconsistency(1, "iirs-configurable")}},
        {"user filter above its maximum order",
         [](Zan::DPreset *p) { setRaw(p, output(1, "filter[0]/order"), 6); },
         {inconsistency(1, "filter[0]/max-order")}},
        {"factory filter above its maximum order",
         [](Zan::DPreset *p) {
             // Clearing all three flags keeps the output consistent while making the filter a
             // factory one, so its order of 6 against a maximum of 4 is not reported.
             for (const char *flag : {"iirs-configurable", "eq[0]/is-special", "filter[0]/is-special"})
                 setRaw(p, output(1, flag), false);
             setRaw(p, output(1, "filter[0]/order"), 6);
         },
         {}},
        {"reports of one output before the next, in check order",
         [](Zan::DPreset *p) {
             // The values are set in a different order from the expected reports, so the result
             // can't just mirror the order of the changes.
             setRaw(p, output(1, "filter[0]/order"), 6);
             setRaw(p, output(1, "delay"), 1);
             setRaw(p, output(1, "measurement-id"), 2);
             // The limiter type is left as created, which is off, so one active band is enough for
             // the limiter report.
             setLimiterBands(p, 1, true, false, false, false);
             // Set last but reported first, because all reports of output 0 come before those of
             // output 1.
             setRaw(p, output(0, "delay"), 3);
         },
         {inconsistency(0, "delay"), inconsistency(1, "limiter-type"),
          report(PresetErrorReport::DanglingReference, {output(1, "measurement-id")}), inconsistency(1, "delay"),
          inconsistency(1, "filter[0]/max-order")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto preset = consistent(QStringLiteral("dsp.fax"), 2);
        c.mutate(preset.get());
        const QList<PresetErrorReport> reports = Qel::outputErrorReports(preset.get());
        EXPECT_EQ(reports, c.expected) << DeveloperPresets::describe(reports);
    }
}

TEST(DevOutputChecks, FlatMeasurementNeedsNoContext)
{
    auto preset = consistent(QStringLiteral("dsp.fax"), 2);
    // Replaces the context by one that knows no measurement at all, not even 0.
    preset->setContext(std::make_shared<SettablePresetContext>());
    EXPECT_EQ(Qel::outputErrorReports(preset.get()), QList<PresetErrorReport>{});
    // Id 0 passed without any entry in the context; id 1 is looked up there and is reported as
    // dangling.
    setRaw(preset.get(), output(0, "measurement-id"), 1);
    EXPECT_EQ(Qel::outputErrorReports(preset.get()),
              QList<PresetErrorReport>{report(PresetErrorReport::DanglingReference, {output(0, "measurement-id")})});
}

TEST(DevOutputChecks, FamilyWithoutBandLimitersOrUserFilters)
{
    auto preset = consistent(QStringLiteral("dsp1.fax"), 2);
    // Checks on items this family lacks must be skipped, neither reported nor ended by an
    // exception.
    EXPECT_EQ(Qel::outputErrorReports(preset.get()), QList<PresetErrorReport>{});
}

TEST(DevOutputChecks, FirLatencyOfOutputZeroIsTheReference)
{
    const struct
    {
        const char *name;
        int latencies[3];
        // Each later output is compared with output 0. With 300, 300, 310 only output 2 is
        // reported; with 300, 310, 310 both later outputs are, although output 0 is the odd one
        // out.
        QList<PresetErrorReport> expected;
    } cases[] = {
        {"all equal", {300, 300, 300}, {}},
        {"one later output differs", {300, 300, 310}, {inconsistency(2, "fir-latency")}},
        {"output 0 differs from all others", {300, 310, 310},
         {inconsistency(1, "fir-latency"), inconsistency(2, "fir-latency")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto preset = consistent(QStringLiteral("dsp_amp_xover.fax"), 3);
        for (int i = 0; i < 3; ++i)
            setRaw(preset.get(), output(i, "fir-latency"), c.latencies[i]);
        const QList<PresetErrorReport> reports = Qel::outputErrorReports(preset.get());
        EXPECT_EQ(reports, c.expected) << DeveloperPresets::describe(reports);
    }
}

} // namespace
