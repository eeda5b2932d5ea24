/*
 * Checks radiator measurements against made-up values whose answer can be worked out by hand.
 * Small formulas give a magnitude and a phase for an angle and a bin; they are encoded as spk or
 * dat bytes, handed to the measurement as streams, and looked up again through fieldAtAngle or
 * fieldsAtAngleLFS. The expected result is the same formula, interpolated in the test with
 * explicit weights. The spk tests also look at the order in which files are requested, and both
 * families check the texts of refusals. The last test stands apart and compares the phase function
 * with atan2.
 */
#include "zan/measurement/directivitygrid.h"
#include "zan/measurement/measurementerrors.h"
#include "zan/measurement/radiatormeasurement2d.h"
#include "zan/measurement/radiatormeasurementballoon.h"
#include "zan/measurement/radiatormeasurementdat.h"

#include "measurementbytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <utility>

namespace {

using MeasTest::Bytes;
using Spectrum = std::vector<std::complex<float>>;
using Angles = std::vector<std::pair<int, int>>;
using Quarter = Zan::RadiatorMeasurementBalloon<0, 90>;

constexpr double Pi = 3.14159265358979323846;
constexpr float Rate = 48000.0f;

// Lookups take radians as float. The product is formed in double and narrowed once, so a grid
// angle lands as close to its grid line as float allows.
float deg(double d)
{
    return float(d * Pi / 180.0);
}

// Builds a one-channel spk file: the bin count at byte 0, the rate at byte 4, two zero bytes, the
// channel count at byte 14, then padding so that the bins start at byte 256.
std::string spkBytes(const Spectrum &values)
{
    return Bytes().i32(std::int32_t(values.size())).f64(Rate).zeros(2).u8(1).padTo(256).spkChannel(values).str();
}

// Magnitudes and phases that differ with every angle and bin, so that a wrong lookup shows.
float magnitudeAt(int v, int h, std::size_t k)
{
    // For v 30, h 20, bin 2 this gives 1 + 30 + 0.2 + 20 = 51.2.
    return 1.0f + float(v) + 0.01f * float(h) + 10.0f * float(k);
}

float phaseAt(int v, int h, std::size_t k)
{
    // The coefficients keep the phases used here well below pi: v 350, h 180, bin 4 gives 0.35 +
    // 0.36 + 0.4 = 1.11. They therefore survive the trip through a complex value, and unwrapping
    // leaves them alone.
    return 0.001f * float(v) + 0.002f * float(h) + 0.1f * float(k);
}

// Serves a file per (v, h) and records the requests.
struct FakeFiles
{
    std::size_t bins = 5;
    std::function<std::size_t(int v, int h)> binsOf; // when set, overrides bins
    Angles requested;

    Zan::SpkStreamFactory factory()
    {
        // The closure holds a pointer to this object, so the FakeFiles must outlive each call of
        // the factory. A request is recorded before its bytes are built.
        return [this](int v, int h) {
            requested.emplace_back(v, h);
            const std::size_t n = binsOf ? binsOf(v, h) : bins;
            Spectrum values;
            for (std::size_t k = 0; k < n; ++k)
                values.push_back(std::polar(magnitudeAt(v, h, k), phaseAt(v, h, k)));
            return MeasTest::streamOf(spkBytes(values));
        };
    }
};

float omegaStep(std::size_t bins)
{
    // The bins run from 0 to half the sample rate, both ends included, so n bins have n - 1 steps.
    // Five bins at 48 kHz lie 48000 * pi / 4, about 37699 rad/s, apart. Needs at least two bins.
    return float(Rate * Pi / double(bins - 1));
}

TEST(RadiatorMeasurementBalloonTest, FilesRequestedInOrder)
{
    {
        FakeFiles files;
        Zan::RadiatorMeasurementBalloon<0, 90> quarter(files.factory(), 10, 5, 1.0f);
        // Meridians 0 to 90 in steps of 10 make 10, h angles 0 to 180 in steps of 5 make 37. The
        // checks below show that h runs fastest.
        ASSERT_EQ(files.requested.size(), 10u * 37u);
        EXPECT_EQ(files.requested.front(), std::make_pair(0, 0));
        EXPECT_EQ(files.requested[1], std::make_pair(0, 5));
        EXPECT_EQ(files.requested.back(), std::make_pair(90, 180));
    }
    // Each meridian requests h 0 once, so the requests with h 0 give the meridians in the order
    // they were read.
    const auto meridians = [](const Angles &requested) {
        std::vector<int> v;
        for (const auto &[vAngle, h] : requested)
            if (h == 0)
                v.push_back(vAngle);
        return v;
    };
    {
        FakeFiles files;
        Zan::RadiatorMeasurementBalloon<-90, 90> half(files.factory(), 30, 90, 1.0f);
        // Files are named by angles from 0 upwards, so the meridians -90, -60 and -30 are
        // requested as 270, 300 and 330.
        EXPECT_EQ(meridians(files.requested), (std::vector<int>{270, 300, 330, 0, 30, 60, 90}));
    }
    {
        FakeFiles files;
        Zan::RadiatorMeasurementBalloon<0, 360> full(files.factory(), 90, 90, 1.0f);
        // The closing meridian 360 is requested as 0, so that file is read twice.
        EXPECT_EQ(meridians(files.requested), (std::vector<int>{0, 90, 180, 270, 0}));
    }
    {
        FakeFiles files;
        Zan::RadiatorMeasurementBalloon<0, 90> quarter(files.factory(), 90, 7, 1.0f);
        // 7 does not divide 180: 180 / 7 rounds down to 25 steps, which makes 26 h angles ending
        // at 175. Index 25 is the last request of the first meridian.
        ASSERT_EQ(files.requested.size(), 2u * 26u);
        EXPECT_EQ(files.requested[25], std::make_pair(0, 175));
    }
}

TEST(RadiatorMeasurementBalloonTest, GridPointsAndScale)
{
    FakeFiles files;
    // A scale other than 1 shows that magnitudes are divided by it while phases stay as they are.
    Zan::RadiatorMeasurementBalloon<0, 90> balloon(files.factory(), 30, 10, 2.0f);
    const float step = omegaStep(files.bins);
    for (const int v : {0, 30, 60, 90}) {
        for (const int h : {0, 10, 90, 180}) {
            for (const std::size_t k : {0u, 2u, 4u}) {
                // The lookup takes the h angle before the meridian angle, the reverse of the file
                // factory's (v, h).
                const auto [magnitude, phase] = balloon.fieldAtAngle(float(k) * step, deg(h), deg(v));
                EXPECT_NEAR(magnitude, magnitudeAt(v, h, k) / 2.0f, 1e-3f) << v << " " << h << " " << k;
                EXPECT_NEAR(phase, phaseAt(v, h, k), 1e-4f) << v << " " << h << " " << k;
            }
        }
    }
}

TEST(RadiatorMeasurementBalloonTest, BetweenBinsMagnitudeLinearPhaseNearest)
{
    FakeFiles files;
    Zan::RadiatorMeasurementBalloon<0, 90> balloon(files.factory(), 90, 90, 1.0f);
    const float step = omegaStep(files.bins);
    // Position 2.3 lies between bin 2 (magnitude 21) and bin 3 (31), so the magnitude is 0.7 * 21
    // + 0.3 * 31 = 24. The phase is that of bin 2 alone, 0.2, because 2.3 rounds to 2.
    const auto [magnitude, phase] = balloon.fieldAtAngle(2.3f * step, 0.0f, 0.0f);
    EXPECT_NEAR(magnitude, 0.7f * magnitudeAt(0, 0, 2) + 0.3f * magnitudeAt(0, 0, 3), 1e-3f);
    EXPECT_NEAR(phase, phaseAt(0, 0, 2), 1e-6f);
    // Beyond the last bin and below the first: the end values, no extrapolation.
    EXPECT_NEAR(balloon.fieldAtAngle(100.0f * step, 0.0f, 0.0f).first, magnitudeAt(0, 0, 4), 1e-3f);
    EXPECT_NEAR(balloon.fieldAtAngle(-3.0f * step, 0.0f, 0.0f).first, magnitudeAt(0, 0, 0), 1e-3f);
}

TEST(RadiatorMeasurementBalloonTest, LinearAlongHAndMeridians)
{
    FakeFiles files;
    Zan::RadiatorMeasurementBalloon<0, 90> balloon(files.factory(), 30, 10, 1.0f);
    // A quarter of the way from h 20 to 30 and a third of the way from meridian 30 to 60.
    const auto [magnitude, phase] = balloon.fieldAtAngle(0.0f, deg(22.5), deg(40.0));
    // Recomputes the expected value from the four surrounding files, first along h, then across
    // the meridians. For the magnitude, meridian 30 gives 0.75 * 31.2 + 0.25 * 31.3 = 31.225 and
    // meridian 60 gives 61.225, together 41.225.
    const auto blend = [](const std::function<float(int, int, std::size_t)> &f) {
        const auto atV = [&](int v) { return 0.75 * f(v, 20, 0) + 0.25 * f(v, 30, 0); };
        return (2.0 / 3.0) * atV(30) + (1.0 / 3.0) * atV(60);
    };
    EXPECT_NEAR(magnitude, blend(magnitudeAt), 1e-3);
    EXPECT_NEAR(phase, blend(phaseAt), 1e-5);
}

// A balloon that covers only part of the circle answers the rest by symmetry. Quarter coverage
// folds an azimuth into 0 to 90, so 150 becomes 30; half coverage folds across 90 and -90, so 100
// becomes 80 and -100 becomes -80.
TEST(RadiatorMeasurementBalloonTest, MirroredDirectionsAnswerAlike)
{
    FakeFiles quarterFiles;
    Zan::RadiatorMeasurementBalloon<0, 90> quarter(quarterFiles.factory(), 10, 10, 1.0f);
    FakeFiles halfFiles;
    Zan::RadiatorMeasurementBalloon<-90, 90> half(halfFiles.factory(), 10, 10, 1.0f);
    // Halfway between bins 1 and 2: the magnitude averages both, while the nearest-bin phase has
    // to round the tie up to bin 2.
    const float omega = 1.5f * omegaStep(5);
    const float theta = deg(47.0);

    const struct
    {
        const Zan::RadiatorMeasurement *measurement;
        std::vector<double> phisDeg;
        int meridian; // the file angle (degrees) of the meridian all of them map to
    } cases[] = {
        {&quarter, {30, -30, 150, -150}, 30},
        {&half, {80, 100}, 80},
        {&half, {-80, -100}, 280}, // the meridian -80
    };
    for (const auto &tc : cases) {
        for (const double phi : tc.phisDeg) {
            const auto [magnitude, phase] = tc.measurement->fieldAtAngle(omega, theta, deg(phi));
            // Meridian m, h 47 (0.7 of the way from 40 to 50), bins 1 and 2 halfway / bin 2 for the phase.
            const double h40 = 0.5 * (magnitudeAt(tc.meridian, 40, 1) + magnitudeAt(tc.meridian, 40, 2));
            const double h50 = 0.5 * (magnitudeAt(tc.meridian, 50, 1) + magnitudeAt(tc.meridian, 50, 2));
            // For meridian 30 the bin averages are 46.4 at h 40 and 46.5 at h 50, so the result is
            // 0.3 * 46.4 + 0.7 * 46.5 = 46.47.
            EXPECT_NEAR(magnitude, 0.3 * h40 + 0.7 * h50, 2e-3) << phi;
            EXPECT_NEAR(phase, 0.3 * phaseAt(tc.meridian, 40, 2) + 0.7 * phaseAt(tc.meridian, 50, 2), 1e-4) << phi;
        }
    }
}

TEST(RadiatorMeasurementBalloonTest, FullBalloonClosesAtMeridian360)
{
    FakeFiles files;
    Zan::RadiatorMeasurementBalloon<0, 360> full(files.factory(), 90, 90, 1.0f);
    // phi = -45 degrees lies halfway between the meridians 270 and 360 (the file of 0).
    const auto [magnitude, phase] = full.fieldAtAngle(0.0f, 0.0f, deg(-45.0));
    // The two files give 271 and 1, so the middle is 136. This holds only if -45 is taken as 315
    // and the closing meridian carries the values of file 0.
    EXPECT_NEAR(magnitude, 0.5 * (magnitudeAt(270, 0, 0) + magnitudeAt(0, 0, 0)), 1e-3);
    Q_UNUSED(phase)
}

TEST(RadiatorMeasurementBalloonTest, ThetaBeyondLastHAngleTakesItsValues)
{
    FakeFiles files;
    // With a step of 7 the last h angle is 175, so a theta of 180 lies outside the grid. The
    // expected magnitude is the 2.75 of h 175, not an extrapolated 2.80.
    Zan::RadiatorMeasurementBalloon<0, 90> balloon(files.factory(), 90, 7, 1.0f);
    const auto [magnitude, phase] = balloon.fieldAtAngle(0.0f, float(Pi), 0.0f);
    EXPECT_NEAR(magnitude, magnitudeAt(0, 175, 0), 1e-3);
    EXPECT_NEAR(phase, phaseAt(0, 175, 0), 1e-5);
}

TEST(RadiatorMeasurementBalloonTest, PhasesUnwrapAlongH)
{
    // Rows are h angles, columns are bins, and each column is unwrapped on its own from row 0
    // downwards.
    Zan::MeasurementPlane phases = {{-3.0f, 0.0f}, {3.0f, 3.5f}, {-3.0f, 3.5f - 10.0f}};
    Zan::DirectivityGrid::unwrapAlongH(phases);
    const float twoPi = float(2 * Pi);
    EXPECT_EQ(phases[0][0], -3.0f); // the axis stays
    // The step from -3 to 3 is 6, more than pi, so a full turn is taken off and the value becomes
    // about -3.283. The next value, -3, is only 0.283 away from that and stays.
    EXPECT_FLOAT_EQ(phases[1][0], 3.0f - twoPi);
    EXPECT_FLOAT_EQ(phases[2][0], -3.0f); // back within half a turn of its neighbour
    EXPECT_FLOAT_EQ(phases[1][1], 3.5f - twoPi);
    // A jump of more than three half turns is corrected by one turn only.
    EXPECT_FLOAT_EQ(phases[2][1], 3.5f - 10.0f);

    // Through a balloon: the file phases -3 and +3 at h 0 and 90.
    const auto factory = [](int, int h) {
        // The 3.2 for h 180 exceeds pi, so it is read back from its complex value as 3.2 - 2 pi,
        // about -3.083. Next to the unwrapped -3.283 at h 90 that is already continuous.
        const float p = h == 0 ? -3.0f : h == 90 ? 3.0f : 3.2f;
        return MeasTest::streamOf(spkBytes(Spectrum(3, std::polar(1.0f, p))));
    };
    Zan::RadiatorMeasurementBalloon<0, 90> balloon(factory, 90, 90, 1.0f);
    EXPECT_NEAR(balloon.fieldAtAngle(0.0f, deg(90), 0.0f).second, 3.0 - 2 * Pi, 1e-5);
    EXPECT_NEAR(balloon.fieldAtAngle(0.0f, deg(180), 0.0f).second, 3.2 - 2 * Pi, 1e-5);
}

// Runs a construction and returns the text of its MeasurementInconsistency, or "no error" if it
// completes. An exception of another type passes through and fails the calling test.
std::string inconsistency(const std::function<void()> &build)
{
    try {
        build();
    } catch (const Zan::MeasurementInconsistency &e) {
        return e.what();
    }
    return "no error";
}

TEST(RadiatorMeasurementBalloonTest, InconsistentFilesAndGrids)
{
    const std::string prefix = "MeasurementInconsistency:";
    FakeFiles other;
    // Just one file of the grid, v 30 and h 20, is a bin longer than the others. The 2D
    // measurement below uses v 30 as its single series and so meets the same file.
    other.binsOf = [](int v, int h) { return v == 30 && h == 20 ? 6u : 5u; };
    EXPECT_EQ(inconsistency([&] { Zan::RadiatorMeasurementBalloon<0, 90>(other.factory(), 30, 10, 1.0f); }),
              prefix + "Expecting the same number of samples in each file!");
    // The 2D measurement reports the same fault with its own words in front of the text.
    EXPECT_EQ(inconsistency([&] { Zan::RadiatorMeasurement2D(other.factory(), 30, 10, 1.0f); }),
              prefix + "Failed reading spk-files: Expecting the same number of samples in each file!");

    // One input at a time leaves its range, just beyond the limit where there is one to test. The
    // last row is accepted: the largest steps allowed and the fewest samples, a grid of two
    // meridians, two h angles and two bins.
    const struct
    {
        int vStep;
        int hStep;
        float scale;
        std::size_t bins;
        // Without the common prefix; empty when the construction must succeed.
        std::string text;
    } cases[] = {
        {10, 0, 1.0f, 5, "Expecting a horizontal step of 1 to 180 degrees!"},
        {10, -5, 1.0f, 5, "Expecting a horizontal step of 1 to 180 degrees!"},
        {10, 181, 1.0f, 5, "Expecting a horizontal step of 1 to 180 degrees!"},
        {0, 10, 1.0f, 5, "Expecting a vertical step of 1 to 90 degrees!"},
        {91, 10, 1.0f, 5, "Expecting a vertical step of 1 to 90 degrees!"},
        {10, 10, 0.0f, 5, "Expecting a finite, non-zero scale!"},
        {10, 10, std::nanf(""), 5, "Expecting a finite, non-zero scale!"},
        {10, 10, 1.0f, 1, "Expecting at least two samples in each file!"},
        {10, 10, 1.0f, 0, "Expecting at least two samples in each file!"},
        {90, 180, 1.0f, 2, ""},
    };
    for (const auto &tc : cases) {
        FakeFiles files;
        files.bins = tc.bins;
        EXPECT_EQ(inconsistency([&] { Zan::RadiatorMeasurementBalloon<0, 90>(files.factory(), tc.vStep, tc.hStep, tc.scale); }),
                  tc.text.empty() ? "no error" : prefix + tc.text)
            << tc.vStep << " " << tc.hStep << " " << tc.bins;
    }
}

TEST(RadiatorMeasurementBalloonTest, ReaderAndFactoryErrorsPassUnchanged)
{
    // Four bins make a file of 256 + 32 = 288 bytes. Cutting it at 260 leaves the header whole and
    // half a bin of data, and only the last file requested is affected, so the error arises late
    // in the build.
    const auto truncated = [](int v, int h) {
        const std::string bytes = spkBytes(Spectrum(4));
        return MeasTest::streamOf(v == 90 && h == 180 ? bytes.substr(0, 260) : bytes);
    };
    EXPECT_THROW(Quarter(truncated, 90, 90, 1.0f), Zan::SpkReadError);
    // An exception from the factory itself must reach the caller with its own type, not turned
    // into a measurement error.
    const auto missing = [](int, int) -> std::unique_ptr<std::istream> { throw std::out_of_range("no member"); };
    EXPECT_THROW(Quarter(missing, 90, 90, 1.0f), std::out_of_range);
    const auto null = [](int, int) { return std::unique_ptr<std::istream>(); };
    // A factory that returns no stream counts as a failed read.
    EXPECT_THROW(Zan::RadiatorMeasurement2D(null, 0, 90, 1.0f), Zan::SpkReadError);
}

TEST(RadiatorMeasurement2DTest, OneSeriesAzimuthIgnored)
{
    FakeFiles files;
    // Here 45 is the v angle of the one series, not a step. The step of 30 gives the seven h
    // angles 0 to 180.
    Zan::RadiatorMeasurement2D measurement(files.factory(), 45, 30, 4.0f);
    ASSERT_EQ(files.requested.size(), 7u);
    for (const auto &[v, h] : files.requested)
        EXPECT_EQ(v, 45);
    const float step = omegaStep(files.bins);
    for (const double phi : {-180.0, -30.0, 0.0, 77.0, 180.0}) {
        // Theta 75 lies halfway between h 60 and 90, and 1.6 weights bins 1 and 2 by 0.4 and 0.6.
        // That makes 62.6 and 62.9, mean 62.75, divided by the scale 15.6875. The answer must be
        // the same for each azimuth.
        const auto [magnitude, phase] = measurement.fieldAtAngle(1.6f * step, deg(75), deg(phi));
        const auto at = [](int h) { return 0.4 * magnitudeAt(45, h, 1) + 0.6 * magnitudeAt(45, h, 2); };
        EXPECT_NEAR(magnitude, (0.5 * at(60) + 0.5 * at(90)) / 4.0, 1e-3) << phi;
        EXPECT_NEAR(phase, 0.5 * phaseAt(45, 60, 2) + 0.5 * phaseAt(45, 90, 2), 1e-5) << phi;
    }
}

// ---- .dat ----

template <int Min, int Max>
using Dat = Zan::RadiatorMeasurementDat<Min, Max>;

// The ExpectedInDat counts say how many angles the file stores, the plain ones how many the grid
// holds. They differ for full coverage: at a step of 10 the file has 36 meridians, the grid 37,
// since 360 repeats 0.
TEST(RadiatorMeasurementDatTest, AngleCounts)
{
    EXPECT_EQ((Dat<0, 90>::nVAnglesExpectedInDat(10)), 10);
    EXPECT_EQ((Dat<-90, 90>::nVAnglesExpectedInDat(10)), 19);
    EXPECT_EQ((Dat<0, 360>::nVAnglesExpectedInDat(10)), 36);
    EXPECT_EQ((Dat<0, 90>::nVAngles(10)), 10);
    EXPECT_EQ((Dat<-90, 90>::nVAngles(10)), 19);
    EXPECT_EQ((Dat<0, 360>::nVAngles(10)), 37);
    EXPECT_EQ((Dat<0, 360>::nHAngles(10)), 19);
    EXPECT_EQ((Dat<0, 360>::nHAnglesExpectedInDat(7)), 26);
    // A step of zero or below gives a count of 0 instead of a division by zero.
    EXPECT_EQ((Dat<0, 90>::nHAngles(0)), 0);
    EXPECT_EQ((Dat<0, 360>::nVAnglesExpectedInDat(-1)), 0);
}

// Values of the file: the magnitude and the phase of meridian index s, h index c, frequency r.
float datMagnitude(int s, int c, int r)
{
    // For s 3, c 2, r 5 this is 1 + 3 + 0.2 + 0.005 = 4.205, so each index shows in a decimal
    // place of its own.
    return 1.0f + float(s) + 0.1f * float(c) + 0.001f * float(r);
}

float datPhase(int s, int c, int r)
{
    return -0.5f * float(s) + 0.01f * float(c) - 0.002f * float(r);
}

// Lays out a dat file: the block of magnitudes first, then the block of phases, as plain 32-bit
// floats without a header. Within a block the frequency runs fastest, then the h angle, then the
// meridian.
std::string datBytes(int meridians, int hAngles, int frequencies)
{
    Bytes bytes;
    for (const auto &value : {datMagnitude, datPhase})
        for (int s = 0; s < meridians; ++s)
            for (int c = 0; c < hAngles; ++c)
                for (int r = 0; r < frequencies; ++r)
                    bytes.f32(value(s, c, r));
    return bytes.str();
}

TEST(RadiatorMeasurementDatTest, FileSizeAndTruncation)
{
    const std::string bytes = datBytes(36, 19, 100);
    // 2 blocks * 36 meridians * 19 h angles * 100 frequencies * 4 bytes.
    ASSERT_EQ(bytes.size(), 547200u);
    const Zan::LogFrequencySet set(100, -40, 12);
    EXPECT_NO_THROW((Dat<0, 360>(MeasTest::streamOf(bytes), 10, 10, 1.0f, set, 0.0f)));
    // Nothing at all, a single float, the complete magnitudes without a phase, and a last float
    // that lacks one byte.
    for (const std::size_t length : {std::size_t(0), std::size_t(4), bytes.size() / 2, bytes.size() - 1}) {
        EXPECT_EQ(inconsistency([&] { Dat<0, 360>(MeasTest::streamOf(bytes.substr(0, length)), 10, 10, 1.0f, set, 0.0f); }),
                  "MeasurementInconsistency:Could not read dat file")
            << length;
    }
    // A null stream is reported with the same text as a file that is too short.
    EXPECT_EQ(inconsistency([&] { Dat<0, 90>(nullptr, 10, 10, 1.0f, set, 0.0f); }),
              "MeasurementInconsistency:Could not read dat file");
}

TEST(RadiatorMeasurementDatTest, GridsItCannotUse)
{
    const std::string prefix = "MeasurementInconsistency:";
    // Holds more values than any grid below asks for, so a refusal comes from the grid and not
    // from a short file. The accepted row reads only 24 of the 32000 floats, which shows that
    // surplus bytes are tolerated.
    const std::string bytes = datBytes(40, 40, 10);
    const struct
    {
        int vStep;
        int hStep;
        int frequencies;
        std::string text;
    } cases[] = {
        {7, 10, 10, "Expecting a vertical step that divides 360 degrees!"},
        {0, 10, 10, "Expecting a vertical step of 1 to 360 degrees!"},
        {10, 200, 10, "Expecting a horizontal step of 1 to 180 degrees!"},
        {10, 10, 1, "Expecting at least two frequencies!"},
        {180, 90, 2, ""},
    };
    for (const auto &tc : cases) {
        const Zan::LogFrequencySet set(tc.frequencies, 0, 3);
        EXPECT_EQ(inconsistency([&] { Dat<0, 360>(MeasTest::streamOf(bytes), tc.vStep, tc.hStep, 1.0f, set, 0.0f); }),
                  tc.text.empty() ? "no error" : prefix + tc.text)
            << tc.vStep << " " << tc.hStep;
    }
}

// A small half-coverage measurement shared by the tests below, with a scale and a delay that both
// change the stored values, and helpers that give the value expected at a grid point.
class RadiatorMeasurementDatValues : public ::testing::Test
{
protected:
    static constexpr int Frequencies = 12;
    static constexpr float Scale = 2.0f;
    static constexpr float Delay = 0.001f;
    // Must stay declared before dat, whose initialiser uses it: members are initialised in the
    // order of their declaration.
    const Zan::LogFrequencySet set{Frequencies, -6, 3};
    // Meridians -90, -45, 0, 45, 90; h angles 0, 45, ... 180.
    const Dat<-90, 90> dat{MeasTest::streamOf(datBytes(5, 5, Frequencies)), 45, 45, Scale, set, Delay};

    float expectedMagnitude(int s, int c, int r) const { return datMagnitude(s, c, r) / Scale; }
    // The delay adds omega * Delay to the stored phase, for instance 1 rad at 1000 rad/s. The sum
    // is formed in double and narrowed at the end.
    float expectedPhase(int s, int c, int r) const
    {
        return float(double(datPhase(s, c, r)) + set.omegas[std::size_t(r)] * double(Delay));
    }
};

TEST_F(RadiatorMeasurementDatValues, GridPointsScaleAndDelay)
{
    // Visits each of the 5 * 5 * 12 grid points, where interpolation must give back the stored
    // value.
    for (int s = 0; s < 5; ++s) {
        for (int c = 0; c < 5; ++c) {
            for (int r = 0; r < Frequencies; ++r) {
                const auto [magnitude, phase] =
                    dat.fieldAtAngle(float(set.omegas[std::size_t(r)]), deg(45 * c), deg(-90 + 45 * s));
                EXPECT_NEAR(magnitude, expectedMagnitude(s, c, r), 1e-4f) << s << " " << c << " " << r;
                EXPECT_NEAR(phase, expectedPhase(s, c, r), 1e-4f) << s << " " << c << " " << r;
            }
        }
    }
}

TEST_F(RadiatorMeasurementDatValues, TrilinearAndClampedAlongFrequency)
{
    // Halfway between frequencies 3 and 4 (on the log axis), h 22.5 and meridian -22.5 (index 1.5).
    const double omega = std::sqrt(set.omegas[3] * set.omegas[4]);
    // The geometric mean of two frequencies is their midpoint on a logarithmic axis, so each of
    // the two rows gets weight one half.
    const auto [magnitude, phase] = dat.fieldAtAngle(float(omega), deg(22.5), deg(-22.5));
    double expectedMag = 0, expectedPh = 0;
    for (int s : {1, 2})
        for (int c : {0, 1})
            for (int r : {3, 4}) {
                // Eight corners with weight 1/8 each. The magnitude comes to (1 + 1.5 + 0.05 +
                // 0.0035) / 2 = 1.27675. The phase is interpolated along frequency too, unlike in
                // the spk balloons, and from values that already contain the delay.
                expectedMag += expectedMagnitude(s, c, r) / 8.0;
                expectedPh += expectedPhase(s, c, r) / 8.0;
            }
    EXPECT_NEAR(magnitude, expectedMag, 1e-4);
    EXPECT_NEAR(phase, expectedPh, 1e-4);

    const float below = float(set.omegas.front() / 3.0);
    const float above = float(set.omegas.back() * 3.0);
    EXPECT_NEAR(dat.fieldAtAngle(below, 0.0f, deg(-90)).first, expectedMagnitude(0, 0, 0), 1e-5f);
    // The phase is held as well, with the delay term of the first row's frequency and not of the
    // one asked for.
    EXPECT_NEAR(dat.fieldAtAngle(below, 0.0f, deg(-90)).second, expectedPhase(0, 0, 0), 1e-5f);
    EXPECT_NEAR(dat.fieldAtAngle(above, 0.0f, deg(-90)).first, expectedMagnitude(0, 0, Frequencies - 1), 1e-5f);
    EXPECT_NEAR(dat.fieldAtAngle(above, 0.0f, deg(-90)).second, expectedPhase(0, 0, Frequencies - 1), 1e-5f);
    // Mirrored across -90 degrees: -100 answers as -80.
    EXPECT_NEAR(dat.fieldAtAngle(below, 0.0f, deg(-100)).first, dat.fieldAtAngle(below, 0.0f, deg(-80)).first, 1e-5f);
}

TEST_F(RadiatorMeasurementDatValues, RowsOfOwnSetAtGridAngles)
{
    // The whole set, and a run of five frequencies that starts at row 3.
    for (const auto &[first, count] : {std::make_pair(0, Frequencies), std::make_pair(3, 5)}) {
        // Same b and a first band of -6 + 3 = -3, so the frequencies of the run coincide with rows
        // 3 to 7 of the file.
        const Zan::LogFrequencySet run(count, set.firstBand + first, set.b);
        const auto [magnitudes, phases] = dat.fieldsAtAngleLFS(run, deg(135), deg(45));
        ASSERT_EQ(magnitudes.n_elem, arma::uword(count));
        for (int i = 0; i < count; ++i) {
            // h 135 is index 3 (3 * 45) and meridian 45 is index 3 as well (-90 + 3 * 45).
            EXPECT_NEAR(magnitudes[i], expectedMagnitude(3, 3, first + i), 1e-5f) << i;
            EXPECT_NEAR(phases[i], expectedPhase(3, 3, first + i), 1e-5f) << i;
        }
    }
    // Between grid angles: rows combined along h and meridians like the single lookups.
    const auto [magnitudes, phases] = dat.fieldsAtAngleLFS(set, deg(100), deg(10));
    for (int r = 0; r < Frequencies; ++r) {
        // The single lookup takes its frequency as float and may land slightly beside the row, so
        // the comparison needs a tolerance.
        const auto single = dat.fieldAtAngle(float(set.omegas[std::size_t(r)]), deg(100), deg(10));
        EXPECT_NEAR(magnitudes[r], single.first, 1e-4f) << r;
        EXPECT_NEAR(phases[r], single.second, 1e-4f) << r;
    }
}

TEST_F(RadiatorMeasurementDatValues, OtherSetsOneLookupPerFrequency)
{
    const Zan::LogFrequencySet finer(7, -10, 6);    // another series
    const Zan::LogFrequencySet beyond(5, 0, 3);     // runs past the last row
    for (const auto *other : {&finer, &beyond}) {
        const auto [magnitudes, phases] = dat.fieldsAtAngleLFS(*other, deg(30), deg(-60));
        ASSERT_EQ(magnitudes.n_elem, other->omegas.size());
        for (std::size_t i = 0; i < other->omegas.size(); ++i) {
            const auto single = dat.fieldAtAngle(float(other->omegas[i]), deg(30), deg(-60));
            // Exact equality, without a tolerance: each entry has to be the value that
            // fieldAtAngle returns for the same frequency narrowed to float.
            EXPECT_EQ(magnitudes[i], single.first);
            EXPECT_EQ(phases[i], single.second);
        }
    }
    // An empty set gives an empty result, not an error.
    EXPECT_EQ(dat.fieldsAtAngleLFS(Zan::LogFrequencySet(0, -6, 3), 0.0f, 0.0f).first.n_elem, 0u);
}

TEST(RadiatorMeasurementDatTest, FullCoverageRepeatsMeridianZero)
{
    const Zan::LogFrequencySet set(2, 0, 3);
    // Meridians 0, 90, 180, 270 stored; 360 repeats 0.
    const Dat<0, 360> dat(MeasTest::streamOf(datBytes(4, 3, 2)), 90, 90, 1.0f, set, 0.0f);
    const float omega = float(set.omegas[0]);
    // -45 is 315, halfway between the stored 270 (value 4) and the repeated 0 (value 1), which
    // makes 2.5.
    EXPECT_NEAR(dat.fieldAtAngle(omega, 0.0f, deg(-45)).first, 0.5f * (datMagnitude(3, 0, 0) + datMagnitude(0, 0, 0)),
                1e-4f);
    // Just short of a full turn: 359.999 still gives meridian 270 a weight of 0.001 / 90, which
    // shifts the result by about 0.00003, within the tolerance.
    EXPECT_NEAR(dat.fieldAtAngle(omega, 0.0f, deg(-1e-3)).first, datMagnitude(0, 0, 0), 1e-4f);
}

} // namespace

// The balloons read millions of bins, so their phases come from an own atan2; it must agree with the
// library's to two units in the last place everywhere, and exactly where the quadrant rules decide.
TEST(RadiatorMeasurementBalloonTest, PhaseOfABinAgreesWithAtan2)
{
    const float inf = std::numeric_limits<float>::infinity();
    const std::complex<float> edges[] = {
        {0.0f, 0.0f},  {-0.0f, 0.0f},  {0.0f, -0.0f}, {-0.0f, -0.0f}, {1.0f, 0.0f},  {-1.0f, 0.0f},
        {-1.0f, -0.0f}, {0.0f, 1.0f},   {0.0f, -1.0f}, {1.0f, 1.0f},   {-1.0f, -1.0f}, {1e-45f, 3e38f},
        {3e38f, -1e-45f}, {inf, 1.0f},  {1.0f, -inf},  {-inf, inf},
    };
    for (const std::complex<float> &v : edges) {
        SCOPED_TRACE(testing::Message() << v.real() << ", " << v.imag());
        const float expected = std::atan2(v.imag(), v.real());
        const float got = Zan::DirectivityGrid::phaseRad(v);
        // The sign is compared separately because 0 and -0 count as equal in the check that
        // follows.
        EXPECT_EQ(std::signbit(got), std::signbit(expected));
        // The tolerance is relative, so where atan2 gives zero the result must be zero exactly.
        EXPECT_NEAR(got, expected, 2 * std::numeric_limits<float>::epsilon() * std::abs(expected));
    }
    EXPECT_TRUE(std::isnan(Zan::DirectivityGrid::phaseRad({std::nanf(""), 1.0f})));

    // Every angle of a fine sweep, at small, unit and large magnitudes, against atan2 in double.
    int worstUlps = 0;
    // The outer magnitudes make squares and products of the components underflow or overflow in
    // float: 1e30 squared is 1e60, far above the largest float.
    for (const float magnitude : {1e-30f, 1.0f, 1e30f}) {
        for (int i = -200000; i <= 200000; ++i) {
            const double angle = Pi * i / 200000.0;
            const std::complex<float> v(float(magnitude * std::cos(angle)), float(magnitude * std::sin(angle)));
            // The reference starts from the components already rounded to float, so their rounding
            // is not charged to the function under test.
            const float expected = float(std::atan2(double(v.imag()), double(v.real())));
            const float got = Zan::DirectivityGrid::phaseRad(v);
            int ulps = 0;
            // Counts the representable floats between the two results by stepping from the smaller
            // to the larger. The cap of 100 keeps a grossly wrong result from walking through
            // millions of them.
            for (float f = std::min(got, expected); f < std::max(got, expected) && ulps < 100; ++ulps)
                f = std::nextafter(f, inf);
            worstUlps = std::max(worstUlps, ulps);
        }
    }
    EXPECT_LE(worstUlps, 2);
}
