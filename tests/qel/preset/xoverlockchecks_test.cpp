/*
 * Checks the reports for crossover locks whose tied values disagree or whose outputs do not exist.
 * The main test changes a consistent three-way preset with setRaw, one case at a time, and
 * compares the reports as text. The last test looks underneath the reports, at which addresses a
 * lock ties and which conditions it needs.
 */
#include "qel/preset/xoverlocks.h"

#include "qel/preset/developerpresets.h"
#include "zan/preset/dpreset.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using DeveloperPresets::setRaw;
using Zan::PresetErrorReport;
using Zan::TIAddr;

// An expected report with a single address. That address is the flag that does not hold, or the
// lock entry itself when its output pair is wrong.
PresetErrorReport inconsistency(const char *address)
{
    return {PresetErrorReport::Inconsistency, {TIAddr::fromString(QString::fromLatin1(address))}};
}

// Gives one line per report, so a failing comparison prints addresses that can be read. The order
// of reports and of addresses within them counts in the comparison.
QString describe(const QList<PresetErrorReport> &reports)
{
    QStringList lines;
    for (const PresetErrorReport &report : reports) {
        QStringList addresses;
        for (const TIAddr &address : report.addresses)
            addresses << address.toString();
        lines << QStringLiteral("{%1, [%2]}").arg(report.kind).arg(addresses.join(QLatin1String(", ")));
    }
    return lines.join(QLatin1Char('\n'));
}

// One change to a fresh consistent preset, with the reports it must cause in the order they come
// out. An empty list means that the change is tolerated.
struct Case
{
    const char *name;
    std::function<void(Zan::DPreset *)> mutate;
    QList<PresetErrorReport> expected;
};

TEST(XoverLockChecks, ReportsCrossoversAndLocksThatDoNotHold)
{
    // A report on the lock entry comes before those on its flags, and the flags come as frequency,
    // order, characteristic. A lock that names a missing output, be it 5 or -1, is reported for
    // each of its three flags, while the other crossover stays unreported.
    const Case cases[] = {
        {"consistent three-way", [](Zan::DPreset *) {}, {}},
        {"one output named twice",
         [](Zan::DPreset *p) { setRaw(p, "/device/xover-lock[1]/output-map[0]", 2); },
         // Its frequency lock now ties both edges of output 2, which differ.
         {inconsistency("/device/xover-lock[1]"), inconsistency("/device/xover-lock[1]/frequency-locked")}},
        {"frequencies equal in binary form",
         [](Zan::DPreset *p) {
             // These two edges are tied by lock 0. 100.0 and 100.2 differ as decimals but count as
             // equal, since the comparison uses the stored binary form.
             setRaw(p, "/device/output[0]/crossover-fir/frequency[1]", 100.0);
             setRaw(p, "/device/output[1]/crossover-fir/frequency[0]", 100.2);
         },
         {}},
        {"frequencies half a step apart",
         [](Zan::DPreset *p) {
             // 101.0 is far enough from 100.0 to give another binary value, so the frequency lock
             // is reported.
             setRaw(p, "/device/output[0]/crossover-fir/frequency[1]", 100.0);
             setRaw(p, "/device/output[1]/crossover-fir/frequency[0]", 101.0);
         },
         {inconsistency("/device/xover-lock[0]/frequency-locked")}},
        {"orders differ", [](Zan::DPreset *p) { setRaw(p, "/device/output[2]/crossover-fir/order[0]", 2); },
         {inconsistency("/device/xover-lock[1]/order-locked")}},
        {"upper output low-pass only breaks every lock of the crossover",
         [](Zan::DPreset *p) { setRaw(p, "/device/output[1]/crossover-fir/low-pass-only", true); },
         {inconsistency("/device/xover-lock[0]/frequency-locked"), inconsistency("/device/xover-lock[0]/order-locked"),
          inconsistency("/device/xover-lock[0]/characteristic-locked")}},
        {"cleared locks are never reported",
         [](Zan::DPreset *p) {
             // Both changes would break locks if these were set: the first affects crossover 0 and
             // the second crossover 1.
             setRaw(p, "/device/output[1]/crossover-fir/low-pass-only", true);
             setRaw(p, "/device/output[2]/crossover-fir/characteristic[0]", 1);
             // Clearing the three flags on both crossovers leaves nothing to check, so the
             // differing values are accepted.
             for (const char *flag : {"frequency-locked", "order-locked", "characteristic-locked"}) {
                 setRaw(p, QStringLiteral("/device/xover-lock[0]/") + QLatin1String(flag), false);
                 setRaw(p, QStringLiteral("/device/xover-lock[1]/") + QLatin1String(flag), false);
             }
         },
         {}},
        {"target delays equal in binary form",
         [](Zan::DPreset *p) {
             // The delay lock is set here by the case itself. 5.04 on output 2 counts as equal to
             // 5.0 on the others.
             setRaw(p, "/device/delay-locked", true);
             setRaw(p, "/device/output[0]/crossover-fir/target-delay", 5.0);
             setRaw(p, "/device/output[1]/crossover-fir/target-delay", 5.0);
             setRaw(p, "/device/output[2]/crossover-fir/target-delay", 5.04);
         },
         {}},
        {"target delays differ",
         [](Zan::DPreset *p) {
             // Just output 2 is changed, so it differs from the delays that the other two outputs
             // still share. One report names the lock, not the output.
             setRaw(p, "/device/delay-locked", true);
             setRaw(p, "/device/output[2]/crossover-fir/target-delay", 5.1);
         },
         {inconsistency("/device/delay-locked")}},
        {"target SPLs differ",
         [](Zan::DPreset *p) {
             // As with the delays, a single differing output is enough for one report on the
             // device-wide flag.
             setRaw(p, "/device/spl-locked", true);
             setRaw(p, "/device/output[0]/crossover-fir/target-spl", 90.0);
         },
         {inconsistency("/device/spl-locked")}},
        {"a crossover naming a missing output ties nothing",
         [](Zan::DPreset *p) { setRaw(p, "/device/xover-lock[1]/output-map[1]", 5); },
         {inconsistency("/device/xover-lock[1]/frequency-locked"), inconsistency("/device/xover-lock[1]/order-locked"),
          inconsistency("/device/xover-lock[1]/characteristic-locked")}},
        {"a crossover naming no output is no wildcard",
         [](Zan::DPreset *p) { setRaw(p, "/device/xover-lock[0]/output-map[0]", -1); },
         {inconsistency("/device/xover-lock[0]/frequency-locked"), inconsistency("/device/xover-lock[0]/order-locked"),
          inconsistency("/device/xover-lock[0]/characteristic-locked")}},
    };
    // The cases must give the same reports for both preset families. The preset is built anew for
    // each case, so no change carries over to the next.
    for (const char *family : {"dsp.fax", "dsp_amp_xover.fax"}) {
        for (const Case &c : cases) {
            const auto preset = DeveloperPresets::threeWay(QString::fromLatin1(family));
            c.mutate(preset.get());
            EXPECT_EQ(describe(Qel::xoverLockErrorReports(preset.get())), describe(c.expected))
                << family << ": " << c.name;
        }
    }
}

// With one output there is no second SPL to differ from, so the lock holds trivially.
TEST(XoverLockChecks, SplLockOfASingleOutputHolds)
{
    const auto preset = DeveloperPresets::preset(QStringLiteral("dsp.fax"), 1);
    setRaw(preset.get(), "/device/spl-locked", true);
    EXPECT_TRUE(Qel::xoverLockErrorReports(preset.get()).isEmpty());
}

// A crossover lock ties edge [1] of its lower output to edge [0] of its upper one, and it can hold
// only while the upper output is not low-pass only.
TEST(XoverLockChecks, WhatALockTiesAndRequires)
{
    const auto preset = DeveloperPresets::preset(QStringLiteral("dsp.fax"), 4);
    DeveloperPresets::resizeRaw(preset.get(), "/device", "xover-lock", 3);
    // Lock 2 is given outputs 2 and 3, so the addresses expected below follow from the output map.
    setRaw(preset.get(), "/device/xover-lock[2]/output-map[0]", 2);
    setRaw(preset.get(), "/device/xover-lock[2]/output-map[1]", 3);
    const TIAddr flag = TIAddr::fromString("/device/xover-lock[2]/characteristic-locked");

    Zan::TIBAddr expected;
    expected << TIAddr::fromString("/device/output[2]/crossover-fir/characteristic[1]")
             << TIAddr::fromString("/device/output[3]/crossover-fir/characteristic[0]");
    EXPECT_EQ(Qel::lockedAddresses(flag, preset.get()), expected);
    EXPECT_EQ(Qel::lockConditions(flag, preset.get()),
              QList<Qel::LockCondition>({{TIAddr::fromString("/device/output[3]/crossover-fir/low-pass-only"), false}}));
    // The device-wide locks tie one value per output and no edges. The SPL lock therefore has no
    // low-pass condition.
    EXPECT_TRUE(Qel::lockConditions(TIAddr::fromString("/device/spl-locked"), preset.get()).isEmpty());
    // The delay lock is answered with a wildcard over the outputs, not with a list of single
    // addresses.
    EXPECT_EQ(Qel::lockedAddresses(TIAddr::fromString("/device/delay-locked"), preset.get()),
              Zan::TIBAddr::fromString("/device/output[*]/crossover-fir/target-delay"));
    // The overlap flag sits beside the locks in the same entry but is not one of them, so it ties
    // nothing.
    EXPECT_TRUE(Qel::lockedAddresses(TIAddr::fromString("/device/xover-lock[2]/overlap-active"), preset.get()).isEmpty());
}

} // namespace
