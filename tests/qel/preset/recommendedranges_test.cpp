/*
 * Checks the value ranges a developer preset recommends for its delays, which addresses influence
 * them, and the report for a microphone distance that contradicts the measured delay. The
 * description computes a latency window per output from the measurement, the FIR filter and the
 * output's delays. The preset's range for the target delay is the description's fixed range cut
 * down by that window, or by the windows of the outputs together when delays are locked. Measured
 * delays come from a context that the fixture shares with the preset, so a test can change them
 * later.
 */
#include "qel/preset/developerpresetdescription.h"
#include "qel/preset/developerpresets.h"
#include "support/settablepresetcontext.h"
#include "zan/preset/preseterrorreport.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <limits>
#include <memory>

namespace {

using DeveloperPresets::output;
using DeveloperPresets::setRaw;
using Zan::TIAddr;
using Zan::TIBAddr;

// Upper end of a window that sets no limit.
constexpr double Unbounded = std::numeric_limits<double>::max();
// 4 m at the speed of sound, in ms.
constexpr double MicTravelMs = 4.0 / 343.21462268256795 * 1000;

// Two outputs at 48 kHz, microphone at 4 m; output 0 has measurement 1 (12.5 ms measured), an
// active FIR of 512 taps that equalizes it, and automatic pre-delay.
struct RecommendedRanges : ::testing::Test
{
    void SetUp() override
    {
        preset = DeveloperPresets::preset(QStringLiteral("dsp.fax"), 2);
        context = std::make_shared<SettablePresetContext>();
        // With 4 m of travel taking 11.65452 ms, measurement 1 leaves 12.5 - 11.65452 = 0.84548 ms
        // as the lower end of its window, and measurement 2 leaves 18.34548 ms.
        context->setMeasurementDelay(1, 12.5);
        context->setMeasurementDelay(2, 30.0);
        preset->setContext(context);
        setRaw(preset.get(), "/device/samplerate", 48000);
        setRaw(preset.get(), "/device/measurement-mic-distance", 4.0);
        setRaw(preset.get(), "/device/auto-pre-delay", true);
        setRaw(preset.get(), "/device/delay-locked", false);
        for (int i = 0; i < 2; ++i) {
            setRaw(preset.get(), output(i, "measurement-id"), 0);
            setRaw(preset.get(), output(i, "crossover-fir/active"), true);
            setRaw(preset.get(), output(i, "crossover-fir/equalize-measurement"), true);
            setRaw(preset.get(), output(i, "crossover-fir/taps"), 512);
        }
        // Has to follow the loop, which sets the measurement of both outputs to 0, meaning none.
        setRaw(preset.get(), output(0, "measurement-id"), 1);
    }

    // Asks the description for the bare window of one output, whereas range() asks the preset for
    // the final range of an address.
    Zan::DPreset::Range window(int i) const { return description()->recommendedLatencyRange(preset.get(), i); }
    Zan::DPreset::Range range(const QString &address) const
    {
        return preset->recommendedRange(TIAddr::fromString(address));
    }
    static const Qel::DeveloperPresetDescription *description()
    {
        return DeveloperPresets::description(QStringLiteral("dsp.fax"));
    }

    std::unique_ptr<Zan::DPreset> preset;
    // Kept beside the preset so that tests can replace a measured delay after SetUp().
    std::shared_ptr<SettablePresetContext> context;
};

TEST_F(RecommendedRanges, LatencyWindowOpensOnlyForAnEqualizedMeasurementThroughAnActiveFir)
{
    struct Case
    {
        int measurementId;
        bool equalize;
        bool active;
        double min;
        double max;
    };
    // With automatic pre-delay the whole delay memory counts as available: 512 taps plus 65534
    // samples at 48 samples per ms give about 1375.96 ms.
    const double autoMax = (512 + 65534) / 48.0;
    for (const Case &c : {Case{1, true, true, 12.5 - MicTravelMs, autoMax}, Case{0, true, true, 0, Unbounded},
                          Case{1, false, true, 0, Unbounded}, Case{1, true, false, 0, Unbounded},
                          // Unknown to the context: no measured arrival to wait for.
                          Case{7, true, true, 0, autoMax}}) {
        // All three inputs are written on each pass, so no case inherits a setting from the one
        // before.
        setRaw(preset.get(), output(0, "measurement-id"), c.measurementId);
        setRaw(preset.get(), output(0, "crossover-fir/equalize-measurement"), c.equalize);
        setRaw(preset.get(), output(0, "crossover-fir/active"), c.active);
        const auto w = window(0);
        EXPECT_NEAR(w.first, c.min, 1e-9) << c.measurementId << c.equalize << c.active;
        EXPECT_DOUBLE_EQ(w.second, c.max) << c.measurementId << c.equalize << c.active;
    }
}

TEST_F(RecommendedRanges, FixedOutputDelayShiftsTheWindow)
{
    setRaw(preset.get(), "/device/auto-pre-delay", false);
    // The delay is given in samples: 480 at 48 kHz are 10 ms. That moves the lower end to 0.84548
    // + 10 = 10.84548 ms, and the upper end becomes (512 + 480) / 48 = 20.66667 ms.
    setRaw(preset.get(), output(0, "delay"), 480);
    const auto w = window(0);
    EXPECT_NEAR(w.first, 10.84548, 1e-5);
    EXPECT_NEAR(w.second, 20.66667, 1e-5);

    // Doubling the rate halves the time of the same 480 samples to 5 ms, so the window becomes
    // 5.84548 to 10.33333 ms. The acoustic part, in ms from the start, does not scale.
    setRaw(preset.get(), "/device/samplerate", 96000);
    EXPECT_NEAR(window(0).first, 12.5 - MicTravelMs + 5.0, 1e-9);
    EXPECT_NEAR(window(0).second, (512 + 480) / 96.0, 1e-9);
}

TEST_F(RecommendedRanges, TargetDelayIsTheDescriptionRangeInsideTheWindows)
{
    const auto own = range(output(0, "crossover-fir/target-delay"));
    EXPECT_NEAR(own.first, 0.84548, 1e-5);
    // The window would reach about 1375.96 ms, but the description's own limit of 1000 is lower
    // and wins.
    EXPECT_DOUBLE_EQ(own.second, 1000);
    // Output 1 has no measurement: only its own window counts while delays are not locked.
    EXPECT_EQ(range(output(1, "crossover-fir/target-delay")), Zan::DPreset::Range(0, 1000));

    // Locked outputs must share one target delay, so the lower end set by output 0's measurement
    // now binds output 1 as well.
    setRaw(preset.get(), "/device/delay-locked", true);
    EXPECT_NEAR(range(output(1, "crossover-fir/target-delay")).first, 0.84548, 1e-5);
}

TEST_F(RecommendedRanges, LockedDelaysWithDisjointWindowsGiveAnEmptyRange)
{
    setRaw(preset.get(), "/device/auto-pre-delay", false);
    setRaw(preset.get(), "/device/delay-locked", true);
    setRaw(preset.get(), output(1, "measurement-id"), 2); // arrives after output 0's window closes
    const auto r = range(output(0, "crossover-fir/target-delay"));
    // The lower end is the largest of the outputs' minimums, 18.34548 ms, and the upper end the
    // smallest of their maximums, 512 / 48 = 10.66667 ms. The pair is returned as it is, so a
    // first value above the second stands for "no value fits".
    EXPECT_NEAR(r.first, 30.0 - MicTravelMs, 1e-9);
    EXPECT_NEAR(r.second, 512 / 48.0, 1e-9);
    EXPECT_GT(r.first, r.second);
}

TEST_F(RecommendedRanges, DelayHalvesShareOneDelayMemory)
{
    setRaw(preset.get(), output(0, "post-fir-delay"), 100);
    setRaw(preset.get(), output(0, "pre-fir-delay"), 0);
    // Each half may use what the other leaves over: 65534 - 100 = 65434 for the first, and the
    // full 65534 for the second because the first is 0. A half's own value does not reduce its
    // range.
    EXPECT_EQ(range(output(0, "pre-fir-delay")), Zan::DPreset::Range(0, 65534 - 100));
    EXPECT_EQ(range(output(0, "post-fir-delay")), Zan::DPreset::Range(0, 65534));
    // Other items keep their description range.
    EXPECT_EQ(range(output(0, "delay")), Zan::DPreset::Range(0, 65534));
}

TEST(RecommendedRangeDependencies, AffectedAddressesFollowWhatTheRangesRead)
{
    const auto *description = DeveloperPresets::description(QStringLiteral("dsp.fax"));
    // The wildcard covers the target delay of each output, which is the answer for settings that
    // belong to the whole device.
    const TIBAddr allTargets = TIBAddr::fromString(QStringLiteral("/device/output[*]/crossover-fir/target-delay"));
    const auto target = [](int i) {
        TIBAddr b;
        b << TIAddr::fromString(output(i, "crossover-fir/target-delay"));
        return b;
    };
    const auto one = [](const QString &address) {
        TIBAddr b;
        b << TIAddr::fromString(address);
        return b;
    };
    const struct
    {
        QString address;
        // Empty where a write to the address changes no recommended range.
        TIBAddr expected;
    } cases[] = {
        {"/device/samplerate", allTargets},
        {"/device/measurement-mic-distance", allTargets},
        {"/device/auto-pre-delay", allTargets},
        {"/device/delay-locked", allTargets},
        {output(2, "delay"), target(2)},
        {output(1, "measurement-id"), target(1)},
        {output(3, "crossover-fir/equalize-measurement"), target(3)},
        {output(0, "crossover-fir/taps"), target(0)},
        {output(1, "pre-fir-delay"), one(output(1, "post-fir-delay"))},
        {output(1, "post-fir-delay"), one(output(1, "pre-fir-delay"))},
        {"/device/input[0]/delay", {}},
        {output(0, "crossover-fir/active"), {}},
        {"/device/name", {}},
    };
    // The answer depends on the address alone and needs no preset, which is why outputs 2 and 3
    // can appear here.
    for (const auto &c : cases)
        EXPECT_EQ(description->affectedRanges(TIAddr::fromString(c.address)), c.expected) << c.address.toStdString();
}

TEST_F(RecommendedRanges, PresetAnnouncesTheRangesAWriteChanges)
{
    QSignalSpy spy(preset.get(), &Zan::DPreset::recommendedRangeChanged);
    // Writing one half of the delay memory changes what is left for the other half, so the
    // announcement must name pre-fir-delay although post-fir-delay was written.
    DeveloperPresets::write(preset.get(), output(1, "post-fir-delay"), 20);
    QList<TIAddr> announced;
    for (const QList<QVariant> &args : spy)
        announced.append(args.at(0).value<TIAddr>());
    // Further announcements are allowed; the test asks just for this one.
    EXPECT_TRUE(announced.contains(TIAddr::fromString(output(1, "pre-fir-delay"))));
}

} // namespace

// The measured delay less the microphone's travel time is what the loudspeaker adds; it cannot be
// negative, so a microphone set farther than the sound has travelled is reported with the output.
TEST_F(RecommendedRanges, AMicrophoneFartherThanTheMeasuredDelayIsReported)
{
    // The report names both settings that may be wrong, the distance first and then the output's
    // measurement. It is a soft violation.
    const Zan::PresetErrorReport farther{Zan::PresetErrorReport::SoftRangeViolation,
                                         {TIAddr::fromString(QStringLiteral("/device/measurement-mic-distance")),
                                          TIAddr::fromString(output(0, "measurement-id"))}};
    const struct
    {
        // The travel time for the distance is compared with this delay: 2.50 m take 7.284 ms,
        // which exceeds 5.83 ms by 1.454 ms and is reported, while the excess of 0.014 ms at 1.00
        // m is tolerated.
        double delayMs;
        double distanceM;
        bool active;
        bool reported;
    } cases[] = {
        {5.83, 2.00, true, false}, // 5.827 ms of air: the measured delay matches
        {2.9, 1.00, true, false},  // 2.914 ms, within the tolerance
        {0.0, 0.00, true, false},
        {5.83, 1.50, true, false}, // nearer: the loudspeaker's own 1.46 ms, which the FIR and pre-delay take
        {5.83, 2.50, true, true},
        {2.9, 1.50, true, true},
        {0.0, 0.50, true, true},
        {5.83, 2.50, false, false}, // no FIR that compensates the measurement
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.delayMs << " ms at " << c.distanceM << " m, active " << c.active);
        // Replaces the delay of measurement 1, the one output 0 refers to since SetUp().
        context->setMeasurementDelay(1, c.delayMs);
        setRaw(preset.get(), "/device/measurement-mic-distance", c.distanceM);
        setRaw(preset.get(), output(0, "crossover-fir/active"), c.active);
        EXPECT_EQ(preset->errorReports().contains(farther), c.reported);
    }
}
