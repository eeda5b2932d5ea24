#include "zan/acoustics/compositeradiator.h"
#include "zan/acoustics/pistonradiator.h"
#include "zan/acoustics/radiatorenvironment.h"
#include "zan/acoustics/radiatorfieldkernel.h"
#include "zan/measurement/measuredfilter.h"
#include "zan/response/gaindelayphasefilter.h"
#include "zan/response/logfrequencyset.h"
#include "zan/response/sampledfilter.h"
#include "zan/response/serialfilter.h"

#include "support/samebits.h"

#include "support/testdata.h"

#include <gtest/gtest.h>

#include <QList>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace {

constexpr double Pi = 3.14159265358979323846;
const Zan::SamplingMetaData Grid(48000.0, 65);

using Field = std::vector<std::complex<double>>;

// Answers the point it was asked for as (x, y, z), whatever the frequencies, so the placement can be
// read back; power and environment behave like any radiator's.
class ProbeRadiator : public Zan::Radiator
{
public:
    std::unique_ptr<Zan::Radiator> clone() const override { return std::make_unique<ProbeRadiator>(*this); }
    Field fieldVectorInMyCoords(const std::vector<double> &, const Zan::Point &p) const override
    {
        return {p.x, p.y, p.z};
    }
};

Zan::Point probe(const Zan::Radiator &r, const Zan::Point &p)
{
    const Field f = r.responseVectorAt({0.0, 0.0, 0.0}, p);
    return {f[0].real(), f[1].real(), f[2].real()};
}

void expectPoint(const Zan::Point &actual, const Zan::Point &expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-12);
    EXPECT_NEAR(actual.y, expected.y, 1e-12);
    EXPECT_NEAR(actual.z, expected.z, 1e-12);
}

std::shared_ptr<const Zan::MeasuredFilter> response(std::vector<std::complex<float>> bins,
                                                    const Zan::SamplingMetaData &grid = Grid)
{
    return std::make_shared<Zan::MeasuredFilter>(std::make_pair(std::move(bins), grid));
}

std::shared_ptr<const Zan::Filter> gain(double g)
{
    return std::make_shared<Zan::GainDelayPhaseFilter>(Grid, 0.0, g, 0.0);
}

std::unique_ptr<Zan::PistonRadiator> flatPiston(double radius = 0.1)
{
    auto piston = std::make_unique<Zan::PistonRadiator>(radius);
    piston->setFrequencyResponse(response(std::vector<std::complex<float>>(Grid.nSamples(), {0.0f, 1.0f})));
    return piston;
}

TEST(RadiatorTest, PlacementRotatesAndMirrors)
{
    ProbeRadiator r;
    r.setTransformation(Zan::AffineTransformation(0.0, Pi / 2, 0.0, {}, false));
    expectPoint(probe(r, {1, 0, 0}), {0, 1, 0});
    expectPoint(probe(r, {0, 1, 0}), {-1, 0, 0});
    r.setTransformation(Zan::AffineTransformation(0.0, 0.0, 0.0, {}, true));
    expectPoint(probe(r, {0, 0, 1}), {0, 0, -1});
    r.setTransformation(Zan::AffineTransformation(0.0, 0.0, 0.0, {1, 2, 3}, false));
    expectPoint(probe(r, {1, 2, 4}), {0, 0, 1});
}

TEST(RadiatorTest, PowerLimitFromSignalEnergyAndInternalFilter)
{
    ProbeRadiator r;
    const auto signal = response({{1.0f, 0.0f}, {0.0f, 1.0f}, {0.0f, 0.0f}}, Zan::SamplingMetaData(48000.0, 3));
    EXPECT_FALSE(r.maxGainForInputSignal(signal.get()).has_value());
    r.setMaxPowerAndImpedance(2.0, 4.0);
    EXPECT_NEAR(*r.maxGainForInputSignal(signal.get()), 10.0 * std::log10(4.0), 1e-12);
    r.setInternalFilter(gain(2.0)); // energy x 4
    EXPECT_NEAR(*r.maxGainForInputSignal(signal.get()), 0.0, 1e-12);
}

// The power limit as the radiator found it value by value: the internal filter at each bin.
double valueByValue(const Zan::Radiator &r, const Zan::Filter &signal)
{
    const std::vector<std::complex<float>> x = signal.getVector();
    const double step = signal.samplingMetaData().omegaStep();
    double energy = 0.0;
    for (std::size_t k = 0; k < x.size(); ++k) {
        const std::complex<double> f = r.internalFilter() ? r.internalFilter()->valueAt(static_cast<double>(k) * step) : 1.0;
        energy += std::norm(f * std::complex<double>(x[k]));
    }
    return 10.0 * std::log10(*r.maxV2() / energy);
}

// Sampling the internal filter whole, and reading a sampled signal's kept vector, give the limit of
// the value-by-value reading bit for bit; a composite reads its parts the same way.
TEST(RadiatorTest, PowerLimitIsTheValueByValueOneBitForBit)
{
    constexpr float Inf = std::numeric_limits<float>::infinity();
    std::vector<std::complex<float>> bins(Grid.nSamples());
    for (std::size_t k = 0; k < bins.size(); ++k)
        bins[k] = {float(std::cos(0.3 * k)) / float(1 + k), 0.01f * float(k)};
    const auto plain = response(bins);
    bins[9] = {Inf, 0.0f};
    const auto infinite = response(bins);
    auto chain = std::make_shared<Zan::SerialFilter>(Grid);
    chain->addFilter(std::make_shared<Zan::GainDelayPhaseFilter>(Grid, 2.1e-4, 1.3, 0.4));
    chain->addFilter(response(std::vector<std::complex<float>>(Grid.nSamples(), {0.6f, -0.8f})));
    for (const auto &signal : {plain, infinite}) {
        const Zan::SampledFilter sampled(*signal);
        for (const std::shared_ptr<const Zan::Filter> &internal : {std::shared_ptr<const Zan::Filter>(), gain(0.7),
                                                                   std::shared_ptr<const Zan::Filter>(chain)}) {
            ProbeRadiator r;
            r.setMaxPowerAndImpedance(3.0, 8.0);
            r.setInternalFilter(internal);
            const double expected = valueByValue(r, *signal);
            EXPECT_TRUE(sameBits(*r.maxGainForInputSignal(signal.get()), expected));
            EXPECT_TRUE(sameBits(*r.maxGainForInputSignal(&sampled), expected));
            Zan::CompositeRadiator composite;
            composite.addRadiator(r.clone());
            // The composite takes the smallest of its parts' limits: a NaN one is passed over.
            EXPECT_TRUE(sameBits(*composite.maxGainForInputSignal(&sampled), std::min(std::numeric_limits<double>::max(), expected)));
        }
    }
}

TEST(RadiatorTest, EnvironmentDefaultsAndReplacement)
{
    ProbeRadiator r;
    ASSERT_TRUE(r.environment());
    EXPECT_DOUBLE_EQ(r.environment()->temperature(), 20.0);
    auto env = std::make_shared<const Zan::RadiatorEnvironment>(5.0);
    r.setEnvironment(env);
    EXPECT_EQ(r.environment(), env);
}

// scipy.special.j1 reference (tests/data/acoustics/make_piston_directivity.py).
TEST(PistonRadiatorTest, DirectivityMatchesScipy)
{
    const QList<QByteArray> lines = TestData::read("acoustics/piston_directivity.csv").split('\n');
    int checked = 0;
    for (int i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> c = lines[i].split(',');
        if (c.size() != 4)
            continue;
        const Zan::PistonRadiator piston(c[0].toDouble());
        EXPECT_NEAR(piston.directivity(c[1].toDouble(), c[2].toDouble()), c[3].toDouble(), 1e-13)
            << lines[i].constData();
        ++checked;
    }
    EXPECT_EQ(checked, 120);
}

TEST(PistonRadiatorTest, GeometricFactorOnAndOffAxis)
{
    const Zan::PistonRadiator piston(0.1);
    const double c = piston.environment()->speedOfSound();
    const double omega = 2.0 * Pi * 2000.0;
    const double k = omega / c;
    // On the axis the directivity is 1 at every frequency.
    for (double w : {10.0, 1000.0, 1e5})
        EXPECT_EQ(piston.directivity(w / c, 0.0), 1.0);
    const std::complex<double> expected =
        std::polar(1.0 / 2.0, Pi / 2 - k * 2.0) * (0.01 * (-omega / 2.0) * 0.05);
    const std::complex<double> onAxis = piston.geometricFactor(omega, {2.0, 0.0, 0.0});
    EXPECT_NEAR(std::abs(onAxis - expected), 0.0, 1e-12 * std::abs(expected));
    // At 60 degrees off axis, same distance: the same wave times the directivity.
    const std::complex<double> off = piston.geometricFactor(omega, {1.0, std::sqrt(3.0), 0.0});
    const double d = piston.directivity(k, std::sqrt(3.0) / 2.0);
    EXPECT_LT(d, 0.9);
    EXPECT_NEAR(std::abs(off - onAxis * d), 0.0, 1e-12 * std::abs(expected));
    // At the origin the wave's parts that come out as NaN become 0.
    const std::complex<double> origin = piston.geometricFactor(omega, {0.0, 0.0, 0.0});
    EXPECT_FALSE(std::isnan(origin.real()) && std::isnan(origin.imag()));
}

TEST(PistonRadiatorTest, AirAbsorptionDampsTheField)
{
    Zan::PistonRadiator piston(0.05);
    const double omega = 2.0 * Pi * 10000.0;
    const std::complex<double> dry = piston.geometricFactor(omega, {100.0, 0.0, 0.0});
    auto env = std::make_shared<Zan::RadiatorEnvironment>(20.0);
    env->setAirAbsorption(true);
    piston.setEnvironment(env);
    const std::complex<double> damped = piston.geometricFactor(omega, {100.0, 0.0, 0.0});
    EXPECT_NEAR(std::abs(damped) / std::abs(dry), env->dampingFactor(omega, 100.0), 1e-12);
}

TEST(PistonRadiatorTest, CorrectionGivesMeasuredMagnitudeOnAxis)
{
    const auto piston = flatPiston();
    ASSERT_EQ(piston->correction().size(), Grid.nSamples());
    EXPECT_EQ(piston->correction()[0], 1e6f);
    EXPECT_DOUBLE_EQ(piston->responseStep(), Grid.omegaStep());
    std::vector<double> omegas;
    for (std::uint64_t k = 0; k < Grid.nSamples(); ++k)
        omegas.push_back(static_cast<double>(k) * Grid.omegaStep());
    const Field f = piston->fieldVectorInMyCoords(omegas, {1.0, 0.0, 0.0});
    EXPECT_EQ(f[0], std::complex<double>(0.0, 0.0));
    for (std::size_t k = 1; k < f.size(); ++k)
        EXPECT_NEAR(std::abs(f[k]), 1.0, 1e-6) << k;

    // A larger piston keeps the on-axis magnitude once the correction follows the radius.
    piston->setExtension(0.2);
    EXPECT_NEAR(std::abs(piston->fieldInMyCoords(omegas[7], {1.0, 0.0, 0.0})), 1.0, 1e-6);
    // Between bins the correction is interpolated linearly.
    const double mid = 7.5 * Grid.omegaStep();
    const double factor = 0.5 * (piston->correction()[7] + piston->correction()[8]);
    EXPECT_NEAR(std::abs(piston->fieldInMyCoords(mid, {1.0, 0.0, 0.0})),
                factor * std::abs(piston->geometricFactor(mid, {1.0, 0.0, 0.0})), 1e-6);
}

// Below the first bin above 0 rad/s the field keeps the measured magnitude (interpolated between the
// two bins) with the piston's directivity and distance law; it never takes the capped entry at 0 rad/s,
// which made a flat 1 Pa response read as 190 dB round 60 Hz. Reference: plain Bessel series
// (tests/data/acoustics/make_piston_low_band.py).
TEST(PistonRadiatorTest, BelowTheFirstBinTheMeasuredMagnitudeHolds)
{
    std::vector<std::complex<float>> bins(Grid.nSamples(), {1.0f, 0.0f});
    bins[0] = {0.0f, 0.3f};
    bins[1] = {-0.8f, 0.0f};
    const QList<QByteArray> lines = TestData::read("acoustics/piston_low_band.csv").split('\n');
    int checked = 0;
    for (int i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> c = lines[i].split(',');
        if (c.size() != 6)
            continue;
        Zan::PistonRadiator piston(c[0].toDouble());
        piston.setFrequencyResponse(response(bins));
        const double omega = c[1].toDouble();
        const Zan::Point p{c[2].toDouble(), c[3].toDouble(), c[4].toDouble()};
        const double expected = c[5].toDouble();
        EXPECT_NEAR(std::abs(piston.fieldInMyCoords(omega, p)), expected, 1e-6 * expected) << lines[i].constData();
        EXPECT_NEAR(std::abs(piston.fieldVectorInMyCoords({omega}, p)[0]), expected, 1e-6 * expected) << lines[i].constData();
        ++checked;
    }
    EXPECT_EQ(checked, 32);

    // At 0 rad/s the piston still radiates nothing, and from the first bin on the stored correction holds.
    const auto piston = flatPiston(0.22);
    EXPECT_EQ(piston->fieldInMyCoords(0.0, {1.0, 0.0, 0.0}), std::complex<double>(0.0, 0.0));
    EXPECT_NEAR(std::abs(piston->fieldInMyCoords(Grid.omegaStep(), {1.0, 0.0, 0.0})), 1.0, 1e-6);
    EXPECT_NEAR(std::abs(piston->fieldInMyCoords(0.999 * Grid.omegaStep(), {1.0, 0.0, 0.0})), 1.0, 1e-6);
}

TEST(PistonRadiatorTest, OutsideMeasuredRangeWarnsAndGivesZero)
{
    const auto piston = flatPiston();
    const double last = static_cast<double>(Grid.nSamples() - 1) * Grid.omegaStep();
    testing::internal::CaptureStderr();
    EXPECT_NEAR(std::abs(piston->fieldInMyCoords(last, {1.0, 0.0, 0.0})), 1.0, 1e-6);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    for (double omega : {last + Grid.omegaStep(), -1.0, std::nan("")}) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(piston->fieldInMyCoords(omega, {1.0, 0.0, 0.0}), std::complex<double>(0.0, 0.0));
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(err.rfind("WARNING: Value out of recorded frequency range (w=", 0), 0u) << err;
        EXPECT_NE(err.find(") requested! Returning 0.\n"), std::string::npos) << err;
    }
}

// The list evaluation reuses its per-frequency terms between calls; it must give what the one-frequency
// evaluation gives at every point, and follow the environment, the radius and the response when they
// change after a first call.
TEST(PistonRadiatorTest, FieldVectorMatchesSingleFrequenciesAndFollowsChanges)
{
    const auto piston = flatPiston(0.12);
    auto env = std::make_shared<Zan::RadiatorEnvironment>(20.0);
    env->setAirAbsorption(true);
    piston->setEnvironment(env);
    const double step = Grid.omegaStep();
    // In range, between bins, beyond the measured range (a warning and 0) and at the origin.
    const std::vector<double> omegas = {0.0, 0.5 * step, 3.25 * step, 17.0 * step, 63.9 * step, 64.0 * step, 70.0 * step, -1.0};
    // The far points take phases beyond 1e6 rad and absorption exponents beyond 700, where the list
    // evaluation leaves its inline kernels for the library functions.
    const Zan::Point points[] = {{1.0, 0.0, 0.0},    {2.0, 1.5, -0.5},    {0.3, 4.0, 2.0},  {-1.0, 0.2, 0.0},
                                 {25.0, -3.0, 7.0},  {0.0, 0.0, 0.0},     {3000.0, 2.0, 0.0}, {15000.0, 0.0, 40.0}};
    // Rounding may differ (the list evaluation may use fused multiply-adds, the optimised build orders
    // operations its own way): the phase k r may then be off by a unit in its last place, which moves the
    // value by that much relative to its size, so the bound is a few units in the last place of the phase.
    // At the origin the parts are infinite or NaN, and those must agree exactly.
    const auto close = [&env](std::complex<double> a, std::complex<double> b, double omega, const Zan::Point &p) {
        const double phaseRad = std::abs(omega) / env->speedOfSound() * std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
        const double bound = std::max(1e-14, 4.0 * std::numeric_limits<double>::epsilon() * phaseRad);
        if (std::isfinite(b.real()) && std::isfinite(b.imag()))
            return std::abs(a - b) <= bound * std::abs(b);
        const auto same = [](double x, double y) { return (std::isnan(x) && std::isnan(y)) || x == y; };
        return same(a.real(), b.real()) && same(a.imag(), b.imag());
    };
    const auto expectSame = [&](const char *stage) {
        SCOPED_TRACE(stage);
        for (const Zan::Point &p : points) {
            testing::internal::CaptureStderr();
            const Field v = piston->fieldVectorInMyCoords(omegas, p);
            ASSERT_EQ(v.size(), omegas.size());
            for (std::size_t k = 0; k < omegas.size(); ++k) {
                const std::complex<double> single = piston->fieldInMyCoords(omegas[k], p);
                EXPECT_TRUE(close(v[k], single, omegas[k], p)) << p.x << " " << p.y << " " << k << " " << v[k] << " " << single;
            }
            const std::string err = testing::internal::GetCapturedStderr();
            // Each evaluation warns once for each of the two frequencies out of range.
            std::size_t warnings = 0;
            for (std::size_t at = err.find("WARNING"); at != std::string::npos; at = err.find("WARNING", at + 1))
                ++warnings;
            EXPECT_EQ(warnings, 4u) << err;
        }
    };
    expectSame("first");
    const Field before = piston->fieldVectorInMyCoords({17.0 * step}, {2.0, 1.5, -0.5});
    env->setTemperature(35.0);
    expectSame("temperature");
    env->setHumidity(20.0);
    expectSame("humidity");
    env->setAirAbsorption(false);
    expectSame("absorption off");
    piston->setExtension(0.2);
    expectSame("radius");
    piston->setFrequencyResponse(response(std::vector<std::complex<float>>(Grid.nSamples(), {0.0f, 2.0f})));
    expectSame("response");
    EXPECT_NE(piston->fieldVectorInMyCoords({17.0 * step}, {2.0, 1.5, -0.5}), before);
}

// The list evaluation takes the directivity from its power series for small arguments, from the table of
// intervals above and from the plain function beyond the table: over the grid's whole range, at angles
// that put k a sin(theta) in each of those ranges and across their ends (3 and 48), every value stays
// the single-frequency one to within a few units in the last place of its phase.
TEST(PistonRadiatorTest, FieldVectorMatchesSingleFrequenciesOverEveryDirectivityRange)
{
    const auto piston = flatPiston(0.12);
    const double step = Grid.omegaStep();
    std::vector<double> omegas;
    for (double bin = 0.01; bin < static_cast<double>(Grid.nSamples() - 1); bin *= 1.013)
        omegas.push_back(bin * step);
    const double c = piston->environment()->speedOfSound();
    for (const double sinTheta : {0.02, 0.3, 0.71, 0.999}) {
        const Zan::Point p{3.0 * std::sqrt(1.0 - sinTheta * sinTheta), 3.0 * sinTheta, 0.0};
        const Field v = piston->fieldVectorInMyCoords(omegas, p);
        ASSERT_EQ(v.size(), omegas.size());
        for (std::size_t k = 0; k < omegas.size(); ++k) {
            const std::complex<double> single = piston->fieldInMyCoords(omegas[k], p);
            const double phaseRad = omegas[k] / c * 3.0;
            const double bound = std::max(1e-14, 4.0 * std::numeric_limits<double>::epsilon() * phaseRad);
            EXPECT_LE(std::abs(v[k] - single), bound * std::abs(single) + 1e-300)
                << "sin " << sinTheta << ", x " << omegas[k] / c * 0.12 * sinTheta << ": " << v[k] << " " << single;
        }
    }
}

// A pass decides over each chunk of points which of its series every value there takes, from the
// chunk's farthest distance; each value must still be the one its own point gives alone, whichever chunk,
// lane and pass computes it: the series a value takes follows from its own distance and angle only. The
// points span the damping step's shorter series (|rateStep r| <= 0.025), the longer one (<= 0.125) and the
// full exponential, in chunks of one kind each (sorted by distance) and of mixed kinds (the same points
// interleaved), at frequencies whose k a lies below and above the directivity series' end and below and
// above the end of its shorter series.
TEST(PistonRadiatorTest, EachValueIsItsPointsOwnInWhicheverChunkAndLane)
{
    auto env = std::make_shared<Zan::RadiatorEnvironment>(20.0);
    env->setAirAbsorption(true);
    struct Case
    {
        const char *name;
        double radius;
        std::vector<double> freqHz;
    };
    // k a of 2.65 at 14.5 kHz with the smaller radius takes the directivity's longer series, the others its
    // shorter one.
    const Case cases[] = {{"series directivity", 0.01, {8000.0, 8600.0, 9300.0, 10100.0, 11000.0, 14500.0}},
                          {"table directivity", 0.12, {8000.0, 8600.0, 9300.0}},
                          {"no absorption step", 0.01, {9000.0}}};
    // Distances 0.5 ... 300 m at angles up to 60 degrees off the axis.
    std::vector<Zan::Point> sorted;
    for (int i = 0; i < 192; ++i) {
        const double r = 0.5 * std::pow(600.0, i / 191.0), angle = 0.35 * (i % 3);
        sorted.push_back({r * std::cos(angle), r * std::sin(angle) * 0.8, r * std::sin(angle) * 0.6});
    }
    std::vector<Zan::Point> mixed;
    for (int i = 0; i < 64; ++i)
        for (int part = 0; part < 3; ++part)
            mixed.push_back(sorted[static_cast<std::size_t>(64 * ((part + i) % 3) + i)]);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto piston = flatPiston(c.radius);
        piston->setEnvironment(env);
        std::vector<double> omegas;
        for (double f : c.freqHz)
            omegas.push_back(2.0 * Pi * f);
        const auto kernel = piston->fieldKernel(omegas);
        const std::size_t n = omegas.size();
        std::vector<std::complex<double>> factor, otherFactor;
        for (std::size_t k = 0; k < n; ++k) {
            factor.push_back(std::polar(0.9, 0.4 * double(k)));
            otherFactor.push_back(std::polar(0.7, -0.3 * double(k)));
        }
        for (const std::vector<Zan::Point> *points : {&sorted, &mixed}) {
            SCOPED_TRACE(points == &sorted ? "sorted" : "mixed");
            // The pair's second piston sees each point a little aside, so that its values differ from the first's.
            std::vector<Zan::Point> aside;
            for (const Zan::Point &x : *points)
                aside.push_back({x.x, x.y + 0.1, x.z - 0.05});
            std::vector<std::complex<double>> pass(points->size() * n), added(points->size() * n), paired(points->size() * n);
            kernel->fieldsInMyCoords(points->data(), points->size(), n, pass.data());
            kernel->addFieldsInMyCoords(points->data(), points->size(), n, factor.data(), added.data());
            ASSERT_TRUE(kernel->sharesPassesWith(*kernel));
            kernel->addPairFieldsInMyCoords(*kernel, points->data(), aside.data(), points->size(), n, factor.data(), otherFactor.data(),
                                            paired.data());
            int mismatches = 0;
            for (std::size_t i = 0; i < points->size(); ++i) {
                const Field own = piston->fieldVectorInMyCoords(omegas, (*points)[i]);
                const Field other = piston->fieldVectorInMyCoords(omegas, aside[i]);
                for (std::size_t k = 0; k < n; ++k) {
                    const std::complex<double> term = factor[k] * own[k];
                    const bool same = sameBits(pass[i * n + k], own[k]) && sameBits(added[i * n + k], std::complex<double>() + term) &&
                                      sameBits(paired[i * n + k], std::complex<double>() + term + otherFactor[k] * other[k]);
                    if (!same && ++mismatches <= 5)
                        ADD_FAILURE() << "point " << i << " at " << std::hypot((*points)[i].x, (*points)[i].y, (*points)[i].z)
                                      << " m, frequency " << k << ": " << pass[i * n + k] << " " << own[k];
                }
            }
            EXPECT_EQ(mismatches, 0);
        }
    }
}

TEST(PistonRadiatorTest, CloneSharesResponseAndCopiesCorrection)
{
    auto piston = flatPiston();
    piston->setMaxPowerAndImpedance(100.0, 8.0);
    const std::unique_ptr<Zan::Radiator> copy = piston->clone();
    const auto &pc = dynamic_cast<const Zan::PistonRadiator &>(*copy);
    EXPECT_EQ(pc.frequencyResponse(), piston->frequencyResponse());
    EXPECT_EQ(pc.correction(), piston->correction());
    EXPECT_EQ(pc.maxV2(), 800.0);
    piston->setExtension(0.3);
    EXPECT_NE(pc.correction(), piston->correction());
    EXPECT_DOUBLE_EQ(pc.radius(), 0.1);
}

TEST(CompositeRadiatorTest, SumsPlacedSubRadiatorsWithFiltersAndGains)
{
    const std::vector<double> omegas{1000.0, 5000.0};
    const Zan::Point p{2.0, 0.5, 0.0};
    const auto single = flatPiston();
    const Field one = single->responseVectorAt(omegas, p);

    Zan::CompositeRadiator composite;
    composite.addRadiator(flatPiston());
    composite.addRadiator(flatPiston());
    Field f = composite.responseVectorAt(omegas, p);
    for (std::size_t k = 0; k < omegas.size(); ++k)
        EXPECT_NEAR(std::abs(f[k] - 2.0 * one[k]), 0.0, 1e-12);

    composite.setNormalizeGain(6.0);
    EXPECT_NEAR(composite.normalizeGain(), 1.9952623149688795, 1e-15);
    composite.setAmplifierGain(-6.0);
    composite.popRadiator();
    auto filtered = flatPiston();
    filtered->setInternalFilter(gain(3.0));
    composite.addRadiator(std::move(filtered));
    f = composite.responseVectorAt(omegas, p);
    for (std::size_t k = 0; k < omegas.size(); ++k)
        EXPECT_NEAR(std::abs(f[k] - 4.0 * one[k]), 0.0, 1e-12);

    // The LFS variant sums the same way.
    const Zan::LogFrequencySet set(3, 0, 3);
    const Field lfs = composite.responseVectorLFS(set, p);
    const Field direct = composite.responseVectorAt(set.omegas, p);
    for (std::size_t k = 0; k < set.omegas.size(); ++k)
        EXPECT_NEAR(std::abs(lfs[k] - direct[k]), 0.0, 1e-15);

    // Transformations nest: composite then sub-radiator.
    Zan::CompositeRadiator nested;
    auto probeRadiator = std::make_unique<ProbeRadiator>();
    probeRadiator->setTransformation(Zan::AffineTransformation(0.0, 0.0, 0.0, {1, 0, 0}, false));
    nested.addRadiator(std::move(probeRadiator));
    nested.setTransformation(Zan::AffineTransformation(0.0, Pi / 2, 0.0, {}, false));
    expectPoint(probe(nested, {2, 0, 0}), {-1, 2, 0});
}

// Neighbouring pistons that compute every value alike (a box's two drivers) add their values in one pass:
// the sums are bit for bit those of the parts one after the other, at points whose count is no multiple of
// four, at a piston's centre (infinite parts) and where the phase leaves the inline kernels, in chunks of
// points with and without the lanes' checks, with and without the parts' filters; pistons of another
// radius or response keep their own passes.
TEST(CompositeRadiatorTest, EqualPistonsSharingAPassSumAsTheirOwnPasses)
{
    const std::shared_ptr<const Zan::Filter> none;
    auto delayed = std::make_shared<Zan::GainDelayPhaseFilter>(Grid, 3.1e-4, 0.8, 0.2);
    struct Case
    {
        const char *name;
        double secondRadius;
        bool sameResponse;
        std::shared_ptr<const Zan::Filter> firstFilter, secondFilter;
        bool shared;
    };
    const Case cases[] = {{"equal", 0.12, true, none, none, true},
                          {"equal with filters", 0.12, true, gain(0.7), delayed, true},
                          {"one filtered", 0.12, true, none, delayed, true},
                          {"other radius", 0.1, true, none, none, false},
                          {"other response", 0.12, false, none, none, false}};
    std::vector<std::complex<float>> bins(Grid.nSamples());
    for (std::size_t k = 0; k < bins.size(); ++k)
        bins[k] = std::polar(1.0f + 0.01f * float(k), 0.1f);
    const auto shared = response(bins);
    bins[3] *= 2.0f;
    const auto other = response(bins);
    std::vector<double> omegas = Zan::LogFrequencySet(9, -8, 24).omegas;
    omegas.push_back(2.0 * Pi * 16000.0);
    // A first chunk of 64 points with the lanes' checks, a second without them, two points left.
    std::vector<Zan::Point> points;
    for (int i = 0; i < 70; ++i)
        points.push_back({2.0 + 1.5 * i, -9.0 + 0.3 * i, -3.0 + 0.3 * (i % 5)});
    points[1] = {0.0, 0.0, 0.1}; // the first piston's centre
    points[6] = {4e5, 10.0, 0.0}; // phases beyond the inline kernels
    points[7] = {0.05, 0.3, -0.1};
    auto env = std::make_shared<Zan::RadiatorEnvironment>(20.0);
    env->setAirAbsorption(true);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Zan::CompositeRadiator box;
        box.setEnvironment(env);
        for (int part = 0; part < 2; ++part) {
            auto piston = std::make_unique<Zan::PistonRadiator>(part == 0 ? 0.12 : c.secondRadius);
            piston->setFrequencyResponse(part == 0 || c.sameResponse ? shared : other);
            piston->setTransformation(Zan::AffineTransformation(0.05 * part, 0.0, 0.0, {0.0, 0.0, part == 0 ? 0.1 : -0.1}, false));
            piston->setInternalFilter(part == 0 ? c.firstFilter : c.secondFilter);
            box.addRadiator(std::move(piston));
        }
        box.setNormalizeGain(1.5);
        const auto first = box.radiators()[0]->fieldKernel(omegas), second = box.radiators()[1]->fieldKernel(omegas);
        EXPECT_EQ(first->sharesPassesWith(*second), c.shared);
        // A kernel of another kind never shares.
        EXPECT_FALSE(first->sharesPassesWith(*box.fieldKernel(omegas)));
        const std::size_t n = omegas.size();
        std::vector<std::complex<double>> pass(points.size() * n);
        testing::internal::CaptureStderr();
        box.fieldKernel(omegas)->fieldsInMyCoords(points.data(), points.size(), n, pass.data());
        for (std::size_t i = 0; i < points.size(); ++i) {
            const Field own = box.fieldVectorInMyCoords(omegas, points[i]);
            for (std::size_t k = 0; k < n; ++k)
                EXPECT_TRUE(sameBits(pass[i * n + k], own[k])) << "point " << i << ", frequency " << k << ": " << pass[i * n + k] << " " << own[k];
        }
        testing::internal::GetCapturedStderr();
    }
}

// A pair of equal pistons times a chain, added to a sum or written: the pistons' one pass gives the
// bits of the pair's block of values multiplied by the chain afterwards (the default), and so does a box
// of the pair as a speaker's input; NaN and infinite factors through the operator, zeros with their signs.
TEST(PistonRadiatorTest, PairTimesAChainGivesTheBitsOfItsBlock)
{
    using Into = Zan::RadiatorFieldKernel::Into;
    constexpr double Nan = std::numeric_limits<double>::quiet_NaN(), Inf = std::numeric_limits<double>::infinity();
    using Factors = std::vector<std::complex<double>>;
    const std::vector<double> omegas = Zan::LogFrequencySet(9, -8, 24).omegas;
    const std::size_t n = omegas.size();
    Factors polar, otherPolar, chain;
    for (std::size_t k = 0; k < n; ++k) {
        polar.push_back(std::polar(0.9, 0.4 * double(k)));
        otherPolar.push_back(std::polar(0.7, -0.3 * double(k)));
        chain.push_back(std::polar(1.3, 0.2 * double(k) - 0.5));
    }
    Factors special = polar, otherSpecial = otherPolar, chainSpecial = chain;
    special[1] = {Nan, 0.0};
    special[2] = {Inf, 1.0};
    otherSpecial[3] = {-Inf, Inf};
    otherSpecial[4] = {0.0, Nan};
    chainSpecial[2] = {Nan, Nan};
    chainSpecial[5] = {0.0, -Inf};
    chainSpecial[6] = {Inf, 0.0};
    const Factors negativeZeros(n, {-0.0, -0.0});
    struct Case
    {
        const char *name;
        const Factors *factor, *otherFactor, *chain;
    };
    const Case cases[] = {{"factors", &polar, &otherPolar, &chain},
                          {"no factors", nullptr, nullptr, nullptr},
                          {"NaN and infinite factors", &special, &otherSpecial, &chain},
                          {"NaN and infinite chain", &polar, &otherPolar, &chainSpecial},
                          {"negative zero factors", &negativeZeros, &negativeZeros, nullptr}};
    // Near and far, off the axis and behind, and the first piston's centre (r = 0).
    std::vector<Zan::Point> points;
    for (int i = 0; i < 67; ++i)
        points.push_back({2.0 + 1.5 * i, -9.0 + 0.3 * i, -3.0 + 0.3 * (i % 5)});
    points[0] = {0.0, 0.0, 0.1};
    points[2] = {4e5, 10.0, 0.0};
    points[3] = {-3.0, 0.5, 0.2};
    points[5] = {0.05, 0.3, -0.1};
    points[65] = {0.0, 0.0, 0.1};
    auto env = std::make_shared<Zan::RadiatorEnvironment>(20.0);
    env->setAirAbsorption(true);
    std::vector<std::complex<float>> bins(Grid.nSamples());
    for (std::size_t k = 0; k < bins.size(); ++k)
        bins[k] = std::polar(1.0f + 0.01f * float(k), 0.1f);
    const auto shared = response(bins);
    Zan::CompositeRadiator box;
    box.setEnvironment(env);
    for (int part = 0; part < 2; ++part) {
        auto piston = std::make_unique<Zan::PistonRadiator>(0.12);
        piston->setFrequencyResponse(shared);
        piston->setTransformation(Zan::AffineTransformation(0.05 * part, 0.0, 0.0, {0.0, 0.0, part == 0 ? 0.1 : -0.1}, false));
        piston->setInternalFilter(gain(part == 0 ? 0.8 : 1.2));
        box.addRadiator(std::move(piston));
    }
    const auto first = box.radiators()[0]->fieldKernel(omegas), second = box.radiators()[1]->fieldKernel(omegas);
    ASSERT_TRUE(first->sharesPassesWith(*second));
    const auto boxKernel = box.fieldKernel(omegas);
    std::vector<Zan::Point> p, q;
    for (const Zan::Point &x : points) {
        p.push_back(box.radiators()[0]->transformation().transformPoint(x));
        q.push_back(box.radiators()[1]->transformation().transformPoint(x));
    }
    // What the sum holds before: values of both signs and zeros of both signs to add to; NaN to be written over.
    const auto before = [&](std::size_t count, Into into) {
        Factors sum(count * n, {Nan, Nan});
        if (into == Into::Add)
            for (std::size_t j = 0; j < sum.size(); ++j)
                sum[j] = j % 4 == 0 ? std::complex<double>(-0.0, 0.0) : std::complex<double>(0.01 * double(j % 7) - 0.03, -0.02);
        return sum;
    };
    const auto data = [](const Factors *f) { return f ? f->data() : nullptr; };
    // Runs of points from the first, with the special ones, and past them (2.6 to 98 m ahead), where every
    // chunk takes the series and groups go through the pass two at a time.
    const std::pair<std::size_t, std::size_t> runs[] = {{0, 1}, {0, 3}, {0, 4}, {0, 5}, {0, 64}, {0, 67}, {6, 59}};
    testing::internal::CaptureStderr();
    for (const Case &c : cases)
        for (const auto &[from, count] : runs)
            for (Into into : {Into::Add, Into::Set}) {
                SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(count) + " points from " + std::to_string(from) + ", " +
                             (into == Into::Add ? "add" : "set"));
                Factors byDefault = before(count, into), byPass = byDefault;
                first->RadiatorFieldKernel::pairFieldsTimesInMyCoords(*second, p.data() + from, q.data() + from, count, n,
                                                                      data(c.factor), data(c.otherFactor), data(c.chain), into,
                                                                      byDefault.data());
                first->pairFieldsTimesInMyCoords(*second, p.data() + from, q.data() + from, count, n, data(c.factor),
                                                 data(c.otherFactor), data(c.chain), into, byPass.data());
                int mismatches = 0;
                for (std::size_t j = 0; j < byPass.size(); ++j)
                    if (!sameBits(byPass[j], byDefault[j]) && ++mismatches <= 5)
                        ADD_FAILURE() << "point " << j / n << ", frequency " << j % n << ": " << byPass[j] << " " << byDefault[j];
                EXPECT_EQ(mismatches, 0);
            }
    // The box as a speaker's input: its values (a gain of 1) times the chain, by the operator.
    const Factors *const chains[] = {&chainSpecial, nullptr};
    for (const Factors *c : chains)
        for (std::size_t count : {1, 5, 67})
            for (Into into : {Into::Add, Into::Set}) {
                SCOPED_TRACE(std::to_string(count) + " points, " + (into == Into::Add ? "add" : "set") + (c ? "" : ", no chain"));
                Factors values(count * n), sum = before(count, into), expected = sum;
                boxKernel->fieldsInMyCoords(points.data(), count, n, values.data());
                for (std::size_t j = 0; j < values.size(); ++j) {
                    const std::complex<double> term = c ? (*c)[j % n] * values[j] : values[j];
                    expected[j] = into == Into::Add ? expected[j] + term : term;
                }
                if (into == Into::Add)
                    boxKernel->addFieldsInMyCoords(points.data(), count, n, data(c), sum.data());
                else
                    boxKernel->setFieldsInMyCoords(points.data(), count, n, data(c), sum.data());
                int mismatches = 0;
                for (std::size_t j = 0; j < sum.size(); ++j)
                    if (!sameBits(sum[j], expected[j]) && ++mismatches <= 5)
                        ADD_FAILURE() << "point " << j / n << ", frequency " << j % n << ": " << sum[j] << " " << expected[j];
                EXPECT_EQ(mismatches, 0);
            }
    testing::internal::GetCapturedStderr();
}

TEST(CompositeRadiatorTest, CopyClonesSubRadiatorsAndResetsGains)
{
    Zan::CompositeRadiator composite;
    composite.addRadiator(flatPiston());
    composite.setNormalizeGain(6.0);
    composite.setAmplifierGain(6.0);
    composite.setTransformation(Zan::AffineTransformation(0.0, 1.0, 0.0, {1, 2, 3}, false));
    const std::unique_ptr<Zan::Radiator> copy = composite.clone();
    const auto &cc = dynamic_cast<const Zan::CompositeRadiator &>(*copy);
    EXPECT_EQ(cc.normalizeGain(), 1.0);
    EXPECT_EQ(cc.amplifierGain(), 1.0);
    ASSERT_EQ(cc.radiators().size(), 1u);
    EXPECT_NE(cc.radiators()[0].get(), composite.radiators()[0].get());
    EXPECT_EQ(cc.transformation().origin(), (Zan::Point{1, 2, 3}));

    std::vector<std::unique_ptr<Zan::Radiator>> parts = composite.disassemble();
    EXPECT_EQ(parts.size(), 1u);
    EXPECT_TRUE(composite.radiators().empty());
    EXPECT_NEAR(composite.normalizeGain(), 1.9952623149688795, 1e-15);
}

TEST(CompositeRadiatorTest, PowerLimitIsTheSmallestOfItsParts)
{
    const auto signal = response({{1.0f, 0.0f}, {1.0f, 0.0f}}, Zan::SamplingMetaData(48000.0, 2));
    Zan::CompositeRadiator composite;
    EXPECT_FALSE(composite.maxGainForInputSignal(signal.get()).has_value());
    composite.addRadiator(std::make_unique<ProbeRadiator>());
    EXPECT_FALSE(composite.maxGainForInputSignal(signal.get()).has_value());
    composite.radiators()[0]->setMaxPowerAndImpedance(8.0, 1.0); // 10 log10(8/2)
    auto weak = std::make_unique<ProbeRadiator>();
    weak->setMaxPowerAndImpedance(2.0, 1.0); // 0 dB
    composite.addRadiator(std::move(weak));
    composite.setAmplifierGain(20.0);
    EXPECT_NEAR(*composite.maxGainForInputSignal(signal.get()), 0.0, 1e-12);
    // Its own power, once known, decides.
    composite.setMaxPowerAndImpedance(32.0, 1.0);
    EXPECT_NEAR(*composite.maxGainForInputSignal(signal.get()), 10.0 * std::log10(16.0), 1e-12);
}

TEST(CompositeRadiatorTest, EnvironmentReachesTheWholeTree)
{
    auto inner = std::make_unique<Zan::CompositeRadiator>();
    inner->addRadiator(std::make_unique<ProbeRadiator>());
    Zan::CompositeRadiator outer;
    outer.addRadiator(std::move(inner));
    EXPECT_EQ(outer.radiators()[0]->environment(), outer.environment());
    auto env = std::make_shared<const Zan::RadiatorEnvironment>(30.0);
    outer.setEnvironment(env);
    const auto &innerRef = dynamic_cast<const Zan::CompositeRadiator &>(*outer.radiators()[0]);
    EXPECT_EQ(innerRef.environment(), env);
    EXPECT_EQ(innerRef.radiators()[0]->environment(), env);
}

} // namespace
