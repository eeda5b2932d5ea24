// Model curves against numpy/scipy: tests/data/filters/make_autoeq_reference.py made the numbers.
#include "zan/filters/autoeqconfig.h"
#include "zan/filters/autoeqmodelerror.h"
#include "zan/filters/targetresponse.h"
#include "zan/response/samplingmetadata.h"

#include "support/csvtable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// 2049 bins from 0 to 24 kHz lie 11.71875 Hz apart. The CSV fixtures hold one row per bin of this
// grid, so its length is tied to the literal 2049 in the test below.
const Zan::SamplingMetaData ReferenceGrid(48000.0, 2049);
const Zan::SamplingMetaData Grid = Zan::StandardGrid;

// The index selects a block of rows in the model reference file, so the order of the cases must
// match the order in which that file was written. Index 0 keeps the defaults of AutoEqConfig, and
// whatever is not 0 to 3 gets the last configuration.
Zan::AutoEqConfig referenceConfig(int index)
{
    Zan::AutoEqConfig c;
    // Bands are stored as pairs of parameters and an active flag. Configuration 3 passes two
    // active bands and one inactive one.
    const auto band = [](Zan::Eqtype type, double freq, double q, double gain, bool active) {
        Zan::BiquadParam p;
        p.type = type;
        p.freq = freq;
        p.q = q;
        p.gain = gain;
        return qMakePair(p, active);
    };
    switch (index) {
    case 0:
        break;
    case 1:
        c = {Zan::CharCritical, 80.0, 3, Zan::CharBessel, 16000.0, 5, 0.0, 6.0, 12.0, 1024, {}};
        break;
    case 2:
        c = {Zan::CharLinkwitzRiley, 60.0, 4, Zan::CharLinkwitzRiley, 12000.0, 8, 0.0, 3.0, 20.0, 1024, {}};
        break;
    case 3:
        c = {Zan::CharBessel, 120.0, 2, Zan::CharCritical, 18000.0, 2, -1.5, 3.0, 20.0, 1024,
             {band(Zan::EqBell, 2000.0, 1.4, 6.0, true), band(Zan::EqLowShelf6, 200.0, 0.7, -4.0, true),
              band(Zan::EqHighShelf12, 6000.0, 0.7, 10.0, false)}};
        break;
    default:
        c = {Zan::CharButterworth, 40.0, 6, Zan::CharButterworth, 20000.0, 2, 2.0, 1.0, 0.0, 1024, {}};
        break;
    }
    return c;
}

TEST(AutoEqModelCurveTest, MatchesNumpyForEveryCharacteristicTiltAndBands)
{
    std::vector<float> response;
    for (const auto &row : TestData::readCsvNumbers(QStringLiteral("filters/autoeq_response.csv"), 2))
        response.push_back(static_cast<float>(row[1]));
    ASSERT_EQ(response.size(), ReferenceGrid.nSamples());

    // The file holds five blocks of 2049 rows, one per configuration and in bin order, with the
    // expected value in the third column. Bin 10 of configuration 2 is therefore row 2 * 2049 + 10
    // = 4108.
    const auto rows = TestData::readCsvNumbers(QStringLiteral("filters/autoeq_model_reference.csv"), 3);
    ASSERT_EQ(rows.size(), 5 * 2049);
    for (int config = 0; config < 5; ++config) {
        const std::vector<double> curve =
            referenceConfig(config).computeModelCurve(response, ReferenceGrid, ReferenceGrid.sampleRate());
        ASSERT_EQ(curve.size(), response.size());
        // Our Bessel poles come from a table of four digits, scipy's are exact.
        const bool bessel = referenceConfig(config).lowCutOffFilterChar == Zan::CharBessel
                            || referenceConfig(config).highCutOffFilterChar == Zan::CharBessel;
        // Configurations 1 and 3 have a Bessel cut on one side and get the wider bound. The bound
        // scales with the expected value, and the added 1e-12 keeps it above zero where that value
        // is zero or tiny.
        const double relative = bessel ? 3e-3 : 1e-7;
        for (int i = 0; i < 2049; ++i) {
            const double expected = rows[config * 2049 + i][2];
            EXPECT_NEAR(curve[static_cast<std::size_t>(i)], expected, relative * std::abs(expected) + 1e-12)
                << "config " << config << " bin " << i;
        }
    }
}

// A configuration without cuts, bands or tilt: its target is 1, so the curve shows the response alone.
Zan::AutoEqConfig flatTarget()
{
    // Just the cut orders are set here. The missing tilt and bands come from the defaults of
    // AutoEqConfig, so changing those would shift the expected values of the tests that use this
    // target.
    Zan::AutoEqConfig c;
    c.lowCutOffOrder = 0;
    c.highCutOffOrder = 0;
    return c;
}

std::size_t binOf(double hz, const Zan::SamplingMetaData &grid = Grid)
{
    // omegaStep is in radians per second, so dividing by 2 pi gives the bin spacing in Hz. At 2.93
    // Hz per bin, 1000 Hz lies at 341.33 and gives bin 341. The result is not limited to the grid,
    // so hz must not lie above its last bin.
    return static_cast<std::size_t>(std::lround(hz / (grid.omegaStep() / (2.0 * M_PI))));
}

TEST(AutoEqModelCurveTest, ConstantResponseGivesTheCappedTarget)
{
    const Zan::AutoEqConfig config;
    // The level 0.37 must cancel, because the response is referred to its own reference magnitude
    // before the target is divided by it.
    const std::vector<double> curve = config.computeModelCurve(std::vector<float>(8193, 0.37f), Grid, 48000.0);
    ASSERT_EQ(curve.size(), 8193u);
    const Zan::TargetResponse target(config, Grid);
    for (double hz : {0.0, 10.0, 50.0, 100.0, 1000.0, 19000.0, 23000.0}) {
        const std::size_t i = binOf(hz);
        // The target is evaluated at the frequency of the rounded bin, not at hz, since the two
        // differ by up to half a bin. The limit of 10 is a boost of 20 dB as an amplitude factor.
        const double expected = std::min(target.absValueAt(static_cast<double>(i) * Grid.omegaStep()), 10.0);
        EXPECT_NEAR(curve[i], expected, 1e-9) << hz;
    }
    for (double v : curve)
        EXPECT_LE(v, 10.0);
}

TEST(AutoEqModelCurveTest, EdgeCases)
{
    std::vector<float> silentBand(8193, 1.0f);
    std::fill(silentBand.begin() + 5000, silentBand.end(), 0.0f); // wider than the smoothing around 22 kHz
    std::vector<float> dipped(8193, 1.0f);
    std::fill(dipped.begin() + 990, dipped.begin() + 1060, 0.1f); // around 3 kHz
    // One zero among 256 ones lowers the reference mean to 255/256. The untouched bins then count
    // as 256/255, and the curve at 5 kHz, far from the notch, becomes the inverse, 255/256.
    std::vector<float> withNotch(8193, 1.0f);
    withNotch[binOf(1000.0)] = 0.0f; // one of 256 reference bins

    struct Case
    {
        const char *name;
        std::vector<float> response;
        Zan::AutoEqConfig config;
        double hz;
        double expected;
    };
    Zan::AutoEqConfig noBoost = flatTarget();
    noBoost.maxBoost_dB = 0.0;
    // The ramp is about 1.34 at 1 kHz and 7.83 at 20 kHz (bin 6827). Referred to the level around
    // 1 kHz, the top is almost six times too loud, so the curve falls to roughly 0.2, below the
    // 0.5 checked in the loop.
    const std::vector<float> tilted = [] {
        std::vector<float> r(8193);
        for (std::size_t i = 0; i < r.size(); ++i)
            r[i] = static_cast<float>(1.0 + static_cast<double>(i) / 1000.0);
        return r;
    }();
    const Case cases[] = {
        {"a silent band asks for the cap", silentBand, flatTarget(), 22000.0, 10.0},
        {"a notch in the reference band lowers the whole curve", withNotch, flatTarget(), 5000.0, 255.0 / 256.0},
        {"no boost caps at 1", dipped, noBoost, 3000.0, 1.0},
        {"cuts are never capped", tilted, noBoost, 20000.0, 0.0}, // 0: only checked to lie well below 1
    };
    for (const Case &c : cases) {
        const std::vector<double> curve = c.config.computeModelCurve(c.response, Grid, 48000.0);
        const double v = curve[binOf(c.hz)];
        if (c.expected == 0.0)
            EXPECT_LT(v, 0.5) << c.name;
        else
            EXPECT_NEAR(v, c.expected, 1e-6) << c.name;
    }
}

TEST(AutoEqModelCurveTest, NonFiniteMagnitudesCountAsSilence)
{
    std::vector<float> response(8193, 1.0f);
    // NaN on odd bins and infinity on even ones put both kinds into the smoothing range around 22
    // kHz. Counted as zeros they ask for the full boost, so the curve ends at the cap of 10 just
    // as for a silent band.
    for (std::size_t i = 5000; i < response.size(); ++i)
        response[i] = (i % 2) ? std::numeric_limits<float>::quiet_NaN() : std::numeric_limits<float>::infinity();
    const std::vector<double> curve = flatTarget().computeModelCurve(response, Grid, 48000.0);
    EXPECT_DOUBLE_EQ(curve[binOf(22000.0)], 10.0);
    // A single NaN let into a mean would spread to neighbouring bins, so the whole curve is
    // checked.
    for (double v : curve)
        EXPECT_TRUE(std::isfinite(v));
}

TEST(AutoEqNormalizedTest, RefersSignedValuesToTheReferenceMagnitude)
{
    std::vector<float> response(8193, -2.0f);
    // Bin 10 lies near 29 Hz, outside the reference band, so the reference stays at the magnitude
    // 2. The signs survive: -2 / 2 gives -1 and 4 / 2 gives 2.
    response[10] = 4.0f;
    const std::vector<double> out = Zan::normalized(response, Grid);
    ASSERT_EQ(out.size(), response.size());
    EXPECT_DOUBLE_EQ(out[0], -1.0);
    EXPECT_DOUBLE_EQ(out[10], 2.0);
}

TEST(AutoEqModelCurveTest, RefusesResponsesWithoutAReferenceBand)
{
    struct Case
    {
        const char *name;
        Zan::SamplingMetaData grid;
        std::size_t length;
        double smoothing;
        bool refused;
    };
    // The cases bracket the limits: a top frequency of 1000 Hz is refused and 1500 Hz accepted, a
    // spacing of 24000 / 32 = 750 Hz accepted and 24000 / 31 = 774 Hz refused. The response's own
    // length counts too, as 400 values on the standard grid end near 1170 Hz.
    const Case cases[] = {
        {"the standard grid", Grid, 8193, 3.0, false},
        {"a grid ending at 1000 Hz", Zan::SamplingMetaData(2000.0, 3), 3, 3.0, true},
        {"a grid ending just at 1500 Hz", Zan::SamplingMetaData(3000.0, 5), 5, 3.0, false},
        {"bins 750 Hz apart", Zan::SamplingMetaData(48000.0, 33), 33, 3.0, false},
        {"bins 774 Hz apart", Zan::SamplingMetaData(48000.0, 32), 32, 3.0, true},
        {"a response ending inside the reference band", Grid, 400, 3.0, true},
        {"a grid of one bin", Zan::SamplingMetaData(48000.0, 1), 1, 3.0, true},
        {"no smoothing width", Grid, 8193, 0.0, true},
    };
    for (const Case &c : cases) {
        Zan::AutoEqConfig config;
        config.logSmoothBWOctFraction = c.smoothing;
        const std::vector<float> response(c.length, 1.0f);
        if (c.refused) {
            EXPECT_THROW(config.computeModelCurve(response, c.grid, c.grid.sampleRate()), Zan::AutoEqModelError) << c.name;
            // normalized takes no smoothing width, so the case with width 0 says nothing about it
            // and is left out here.
            if (c.smoothing > 0.0) {
                EXPECT_THROW(Zan::normalized(response, c.grid), Zan::AutoEqModelError) << c.name;
            }
        } else {
            EXPECT_EQ(config.computeModelCurve(response, c.grid, c.grid.sampleRate()).size(), c.length) << c.name;
            EXPECT_EQ(Zan::normalized(response, c.grid).size(), c.length) << c.name;
        }
    }
    EXPECT_THROW(Zan::normalized({}, Grid), Zan::AutoEqModelError);
}

} // namespace
