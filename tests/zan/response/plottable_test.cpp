// Plot values against numpy; tests/data/filters/make_plotting_reference.py made the numbers.
#include "zan/response/plottable.h"

#include "support/testdata.h"
#include "zan/response/samplingmetadata.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Zan;

namespace {

const double Pi = M_PI;

// The numeric rows below the header of a reference table.
QVector<QVector<double>> referenceRows(const char *name)
{
    QVector<QVector<double>> rows;
    // Trimming drops the newline at the end of the table, which would otherwise split off one
    // more, empty row.
    const QList<QByteArray> lines = TestData::read(QString::fromLatin1(name)).trimmed().split('\n');
    for (const QByteArray &line : lines.mid(1)) {
        QVector<double> row;
        // A field that does not parse reads as 0, so a malformed table shows as a failed
        // comparison, not as an error here.
        for (const QByteArray &field : line.split(','))
            row.append(field.toDouble());
        rows.append(row);
    }
    return rows;
}

TEST(PlottableReference, SampledCurveLevelsPhasesAndGroupDelayMatchNumpy)
{
    const QVector<QVector<double>> rows = referenceRows("filters/plotting_reference.csv");
    // The sizes are asserted before the loops because those index the rows and the plot side by
    // side.
    ASSERT_EQ(rows.size(), 65);
    // 65 bins at 48 kHz are 64 steps from 0 to 24 kHz, so the points lie 375 Hz apart. The 1.25 ms
    // offset has to be out of the phases that are compared below.
    SampledCurve curve{{}, SamplingMetaData(48000.0, 65, 1.25)};
    for (const QVector<double> &r : rows)
        curve.first.append(std::complex<float>(float(r[1]), float(r[2])));

    const Plottable plot = prepareComplexCurveForPlotting(curve);
    ASSERT_EQ(plot.freqsHz.size(), 65);
    ASSERT_EQ(plot.levelsDb.size(), 65);
    ASSERT_EQ(plot.phasesDeg.size(), 65);
    for (int k = 0; k < rows.size(); ++k) {
        EXPECT_DOUBLE_EQ(plot.freqsHz[k], rows[k][3]) << k;
        EXPECT_NEAR(plot.levelsDb[k], rows[k][4], 1e-9) << k;
        EXPECT_NEAR(plot.phasesDeg[k], rows[k][5], 1e-9) << k;
    }

    const QVector<QVector<double>> delays = referenceRows("filters/group_delay_reference.csv");
    const auto groupDelay = plot.groupDelay();
    ASSERT_EQ(groupDelay.first.size(), delays.size());
    ASSERT_EQ(groupDelay.second.size(), delays.size());
    // groupDelay() returns the delays first and their frequencies second, the reverse of the
    // column order in this table.
    for (int k = 0; k < delays.size(); ++k) {
        EXPECT_DOUBLE_EQ(groupDelay.second[k], delays[k][0]) << k;
        EXPECT_NEAR(groupDelay.first[k], delays[k][1], 1e-9) << k;
    }
}

// A delay of N samples has the phase slope -omega N / fs, so its group delay is N / fs everywhere.
TEST(Plottable, GroupDelayOfAPureDelayIsThatDelay)
{
    const double fs = 48000.0;
    // The bins are 93.75 Hz apart, so N samples turn the phase by -0.703 N degrees per bin. Even
    // 100 samples give only -70.3, a step that unwrapping leaves as it is.
    for (const int nSamples : {0, 12, 48, 100}) {
        SampledCurve curve{{}, SamplingMetaData(fs, 257)};
        for (int k = 0; k < 257; ++k) {
            const double omega = k * curve.second.omegaStep();
            curve.first.append(std::polar(1.0f, float(-omega * nSamples / fs)));
        }
        const auto groupDelay = prepareComplexCurveForPlotting(curve).groupDelay();
        // A group delay belongs to a pair of neighbouring bins, so 257 bins give 256 values.
        ASSERT_EQ(groupDelay.first.size(), 256);
        for (int k = 1; k < 256; ++k)
            EXPECT_NEAR(groupDelay.first[k], 1000.0 * nSamples / fs, 1e-4) << nSamples << " samples, pair " << k;

        // The same delay given as the grid's offset is taken out of the phases.
        curve.second = SamplingMetaData(fs, 257, 1000.0 * nSamples / fs);
        // The remainder folds whole turns away, so a phase close to a multiple of 360 counts as
        // zero from either side.
        for (const double phase : prepareComplexCurveForPlotting(curve).phasesDeg)
            EXPECT_NEAR(std::remainder(phase, 360.0), 0.0, 0.05) << nSamples;
    }
}

// One call in two stages: the offset goes to the outer function, the frequency and phase to the
// one it returns.
struct OffsetCase
{
    double offsetMs;
    double freqHz;
    double phaseDeg;
    double expectedDeg;
};

TEST(Plottable, TemporalOffsetWrapsIntoTheHalfOpenCircle)
{
    // Taking out an offset adds 360 * offsetMs * freqHz / 1000 degrees and then wraps. In the last
    // case -3 ms at 250 Hz is -270, which takes -10 to -280 and, one turn on, to 80. The upper end
    // is open, so 180 itself becomes -180.
    const OffsetCase cases[] = {
        {-0.5, 100.0, -170.0, 172.0}, // a truncating modulo gives -188
        {0.5, 100.0, 170.0, -172.0},
        {0.0, 1000.0, 45.0, 45.0},
        {0.0, 1000.0, 180.0, -180.0},
        {0.0, 1000.0, -180.0, -180.0},
        {1.0, 1000.0, 0.0, 0.0}, // a whole turn
        {-3.0, 250.0, -10.0, 80.0},
    };
    for (const OffsetCase &c : cases) {
        const double phase = subtractTemporalOffset(c.offsetMs)(c.freqHz, c.phaseDeg);
        EXPECT_NEAR(phase, c.expectedDeg, 1e-9) << c.offsetMs << " ms " << c.freqHz << " Hz " << c.phaseDeg;
        // A result a hair below -180 would pass the tolerance above, so the range is checked
        // separately.
        EXPECT_GE(phase, -180.0);
        EXPECT_LT(phase, 180.0);
    }
}

TEST(Plottable, DegenerateGridsGiveEmptyResults)
{
    const std::complex<float> one(1.0f, 0.0f);
    const SampledCurve degenerate[] = {
        {{one}, SamplingMetaData(48000.0, 1)},          // one bin: no spacing
        {{one, one}, SamplingMetaData(48000.0, 1)},     // a grid of one bin under two values
        {{}, Zan::StandardGrid},          // no values on a full grid
        {{one}, Zan::StandardGrid},
        {{one, one}, SamplingMetaData(0.0, 8193)},      // no rate
    };
    // The grid step is pi * rate / (bins - 1): one bin would divide by zero, and a rate of 0 would
    // put all points at the same frequency. Such curves have to give an empty plot, and an empty
    // plot an empty group delay.
    for (const SampledCurve &curve : degenerate) {
        const Plottable plot = prepareComplexCurveForPlotting(curve);
        EXPECT_TRUE(plot.freqsHz.isEmpty() && plot.levelsDb.isEmpty() && plot.phasesDeg.isEmpty())
            << curve.first.size() << " values on " << curve.second.toString();
        EXPECT_TRUE(plot.groupDelay().first.isEmpty());
    }

    // One point forms no pair, so there is no slope to take.
    Plottable single;
    single.freqsHz = {100.0};
    single.phasesDeg = {10.0};
    EXPECT_TRUE(single.groupDelay().first.isEmpty());
}

TEST(Plottable, PairsOfEqualFrequencyAreLeftOutOfTheGroupDelay)
{
    // A pair at equal frequency has a step of 0 Hz to divide by. From 100 to 200 Hz the phase
    // falls by 36 degrees, which is 36 / (360 * 100) s = 1 ms, reported at the midpoint of 150 Hz.
    // The 14 degree drop at 200 Hz must not leak into the next pair, which again gives 1 ms.
    Plottable plot;
    plot.freqsHz = {100.0, 200.0, 200.0, 300.0};
    plot.phasesDeg = {0.0, -36.0, -50.0, -86.0};
    const auto groupDelay = plot.groupDelay();
    EXPECT_EQ(groupDelay.second, (QVector<double>{150.0, 250.0}));
    ASSERT_EQ(groupDelay.first.size(), 2);
    EXPECT_NEAR(groupDelay.first[0], 1.0, 1e-12);
    EXPECT_NEAR(groupDelay.first[1], 1.0, 1e-12);
}

TEST(Plottable, PhaseStepsAreUnwrappedBeyondTheirLimits)
{
    Plottable plot;
    plot.freqsHz = {1000.0, 1100.0, 1200.0, 1300.0, 1400.0};
    // Steps +100 and +140 are taken as -260 and -220, -280 as +80; -270 and +90 stay.
    plot.phasesDeg = {-170.0, -70.0, 70.0, -210.0, -480.0, -390.0};
    // The sixth frequency matches the sixth phase and makes up the five pairs.
    plot.freqsHz.append(1500.0);
    // Steps from -270 to +90 degrees are kept and others moved by a whole turn, which favours
    // falling phase. Over 100 Hz, -260 degrees is a delay of 7.22 ms and +80 is -2.22 ms.
    const double steps[] = {-260.0, -220.0, 80.0, -270.0, 90.0};
    const QVector<double> delays = plot.groupDelay().first;
    ASSERT_EQ(delays.size(), 5);
    for (int k = 0; k < 5; ++k)
        EXPECT_NEAR(delays[k], -1000.0 * steps[k] / (360.0 * 100.0), 1e-12) << k;
}

TEST(Plottable, IrregularCurvesInPascalAndRelativeToUnity)
{
    const IrregularCurve curve{{{1.0, 0.0}, {0.0, -0.5}, {2e-5, 2e-5}, {0.0, 0.0}, {-std::numeric_limits<double>::infinity(), 0.0}},
                               {31.5, 63.0, 125.0, 250.0, 500.0}};
    // Zero has no finite logarithm, so the silent value is expected at the level of the smallest
    // normal double, about -3076.5 dB before the reference is added.
    const double floorDb = 10.0 * std::log10(std::numeric_limits<double>::min());

    const Plottable spl = prepareIrregularCurveForPlotting(curve);
    EXPECT_EQ(spl.freqsHz, curve.second);
    // 1 Pa over the reference of 2e-5 Pa is 93.98 dB, and half of that pressure 6.02 dB less.
    // Equal real and imaginary parts of 2e-5 have a magnitude of sqrt(2) * 2e-5, hence 3.01 dB.
    const double splDb[] = {93.97940008672037, 87.95880017344075, 3.010299956639812, floorDb + 93.97940008672037,
                            std::numeric_limits<double>::infinity()};
    const double phases[] = {0.0, -90.0, 45.0, 0.0, 180.0};
    ASSERT_EQ(spl.levelsDb.size(), 5);
    // Infinity minus infinity is NaN, so the infinite fifth level is left to the equality check
    // below.
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(spl.levelsDb[k], splDb[k], 1e-9) << k;
    for (int k = 0; k < 5; ++k)
        EXPECT_NEAR(spl.phasesDeg[k], phases[k], 1e-12) << k;
    EXPECT_EQ(spl.levelsDb[4], splDb[4]);

    // The same curve relative to 1 instead of 2e-5 Pa: the phases stay and the finite levels drop
    // by 93.98 dB, so 1.0 lands on 0 dB.
    const Plottable eq = splitEqCurveForPlotting(curve);
    EXPECT_EQ(eq.freqsHz, curve.second);
    EXPECT_EQ(eq.phasesDeg, spl.phasesDeg);
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(eq.levelsDb[k], spl.levelsDb[k] - 93.97940008672037, 1e-9) << k;
}

} // namespace
