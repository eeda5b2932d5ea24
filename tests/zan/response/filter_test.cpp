#include "zan/response/bypassfilter.h"
#include "zan/response/gaindelayphasefilter.h"
#include "zan/response/mutefilter.h"
#include "zan/response/parallelfilter.h"
#include "zan/response/sampledfilter.h"
#include "zan/response/samplingmetadata.h"
#include "zan/response/serialfilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double Pi = 3.14159265358979323846;
const Zan::SamplingMetaData Grid48k = Zan::StandardGrid;

// A response that depends on omega in a way the tests can recompute: value + omega * slope.
class LinearFilter : public Zan::Filter
{
public:
    LinearFilter(std::complex<double> value, std::complex<double> slope, double delay = 0.0)
        : Filter(Grid48k), m_value(value), m_slope(slope), m_delay(delay)
    {
    }
    std::complex<double> valueAt(double omega) const override { return m_value + omega * m_slope; }
    double nominalDelay() const override { return m_delay; }

private:
    std::complex<double> m_value;
    std::complex<double> m_slope;
    double m_delay;
};

std::shared_ptr<const Zan::Filter> linear(std::complex<double> value, std::complex<double> slope = 0.0)
{
    return std::make_shared<LinearFilter>(value, slope);
}

std::shared_ptr<const Zan::Filter> gainDelay(double delay, double gain = 1.0, double phase = 0.0)
{
    return std::make_shared<Zan::GainDelayPhaseFilter>(Grid48k, delay, gain, phase);
}

TEST(SerialFilterTest, EmptyChainIsExactlyOneWithoutDelay)
{
    const Zan::SerialFilter chain(Grid48k);
    for (double omega : {0.0, 1.0, 12345.6, 150796.0}) {
        EXPECT_EQ(chain.valueAt(omega), std::complex<double>(1.0, 0.0));
    }
    EXPECT_EQ(chain.nominalDelay(), 0.0);
}

TEST(SerialFilterTest, MultipliesStagesAndSumsDelays)
{
    Zan::SerialFilter chain(Grid48k);
    chain.addFilter(linear({2.0, 1.0}, {0.0, 0.01}));
    chain.addFilter(linear({0.5, -3.0}));
    for (double omega : {0.0, 100.0, 5000.0}) {
        const std::complex<double> expected = (std::complex<double>(2.0, 1.0) + omega * std::complex<double>(0.0, 0.01))
                                              * std::complex<double>(0.5, -3.0);
        EXPECT_NEAR(std::abs(chain.valueAt(omega) - expected), 0.0, 1e-12) << omega;
    }

    Zan::SerialFilter delays(Grid48k);
    delays.addFilter(gainDelay(0.001));
    delays.addFilter(gainDelay(0.002));
    EXPECT_NEAR(delays.nominalDelay(), 0.003, 1e-15);
}

TEST(SerialFilterTest, InfiniteStageKeepsChainInfiniteNotNan)
{
    // A plain product (inf + 0i) * (0 + 1i) has NaN in both parts; the recovered product is infinite.
    constexpr double Inf = std::numeric_limits<double>::infinity();
    Zan::SerialFilter chain(Grid48k);
    chain.addFilter(linear({Inf, 0.0}));
    chain.addFilter(linear({0.0, 1.0}));
    const std::complex<double> value = chain.valueAt(1.0);
    EXPECT_TRUE(std::isinf(value.real()) || std::isinf(value.imag())) << value.real() << " " << value.imag();
}

TEST(SerialFilterTest, CopySharesStagesAndReplaceKeepsOrder)
{
    auto a = linear({2.0, 0.0});
    auto b = linear({3.0, 0.0});
    Zan::SerialFilter chain(Grid48k);
    chain.addFilter(a);
    chain.addFilter(b);
    Zan::SerialFilter copy(chain);
    ASSERT_EQ(copy.stages().size(), 2u);
    EXPECT_EQ(copy.stages()[0].get(), a.get());

    copy.replaceFilter(1, linear({5.0, 0.0}));
    EXPECT_EQ(copy.valueAt(0.0), std::complex<double>(10.0, 0.0));
    EXPECT_EQ(chain.valueAt(0.0), std::complex<double>(6.0, 0.0)); // the original chain is untouched
    EXPECT_THROW(copy.replaceFilter(2, a), std::out_of_range);
}

TEST(ParallelFilterTest, EmptySumIsZeroWithLargestDelay)
{
    const Zan::ParallelFilter sum(Grid48k);
    EXPECT_EQ(sum.valueAt(0.0), std::complex<double>(0.0, 0.0));
    EXPECT_EQ(sum.valueAt(777.0), std::complex<double>(0.0, 0.0));
    EXPECT_EQ(sum.nominalDelay(), 1.7976931348623157e308);
}

TEST(ParallelFilterTest, SumsBranchesAndTakesShortestDelay)
{
    Zan::ParallelFilter sum(Grid48k);
    sum.addFilter(gainDelay(0.002));
    sum.addFilter(gainDelay(0.001));
    EXPECT_DOUBLE_EQ(sum.nominalDelay(), 0.001);
    EXPECT_EQ(sum.valueAt(0.0), std::complex<double>(2.0, 0.0));
    // At 250 Hz the 1 ms and 2 ms delays are a quarter and half period: -i and -1.
    const std::complex<double> v = sum.valueAt(2.0 * Pi * 250.0);
    EXPECT_NEAR(v.real(), -1.0, 1e-12);
    EXPECT_NEAR(v.imag(), -1.0, 1e-12);
}

TEST(ParallelFilterTest, SerialOfParallelIsProductOfSum)
{
    auto a = linear({1.5, -0.5}, {0.001, 0.0});
    auto b = linear({0.2, 0.3}, {0.0, -0.002});
    auto c = gainDelay(0.0005, 0.7, 0.3);
    auto sum = std::make_shared<Zan::ParallelFilter>(Grid48k);
    sum->addFilter(b);
    sum->addFilter(c);
    Zan::SerialFilter chain(Grid48k);
    chain.addFilter(a);
    chain.addFilter(sum);
    for (double omega : {0.0, 300.0, 9000.0}) {
        const std::complex<double> expected = a->valueAt(omega) * (b->valueAt(omega) + c->valueAt(omega));
        EXPECT_NEAR(std::abs(chain.valueAt(omega) - expected), 0.0, 1e-12) << omega;
    }
}

TEST(GainDelayPhaseFilterTest, GainDelayAndPhase)
{
    const Zan::GainDelayPhaseFilter f(Grid48k, 0.001, 2.0, 0.0);
    EXPECT_EQ(f.valueAt(0.0), std::complex<double>(2.0, 0.0));
    const std::complex<double> half = f.valueAt(1000.0 * Pi);
    EXPECT_NEAR(half.real(), -2.0, 1e-12);
    EXPECT_NEAR(half.imag(), 0.0, 1e-12);
    EXPECT_EQ(f.nominalDelay(), 0.001);

    const Zan::GainDelayPhaseFilter inverted(Grid48k, 0.0, 1.0, Pi);
    EXPECT_NEAR(inverted.valueAt(5000.0).real(), -1.0, 1e-15);
}

TEST(GainDelayPhaseFilterTest, SpecialGainsAndPhases)
{
    constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double Inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        const char *name;
        double gain;
        double phase;
        bool realNan;
        bool imagNan;
    };
    const Case cases[] = {
        {"negative gain", -1.0, 0.0, true, true},
        {"NaN gain", NaN, 0.0, true, true},
        {"NaN phase", 1.0, NaN, true, true},
        {"infinite phase", 1.0, Inf, true, true},
        {"zero gain", 0.0, 0.3, false, false},
    };
    for (const Case &c : cases) {
        const std::complex<double> v = Zan::GainDelayPhaseFilter(Grid48k, 0.0, c.gain, c.phase).valueAt(0.0);
        EXPECT_EQ(std::isnan(v.real()), c.realNan) << c.name;
        EXPECT_EQ(std::isnan(v.imag()), c.imagNan) << c.name;
    }
    // An infinite gain at phase 0: the imaginary part inf * sin(0) is NaN and becomes 0.
    const std::complex<double> v = Zan::GainDelayPhaseFilter(Grid48k, 0.0, Inf, 0.0).valueAt(0.0);
    EXPECT_EQ(v.real(), Inf);
    EXPECT_EQ(v.imag(), 0.0);
}

TEST(FilterGetVectorTest, SamplesOwnGridFromZero)
{
    const auto f = std::make_shared<Zan::GainDelayPhaseFilter>(Grid48k, 0.001, 0.5, 0.2);
    const std::vector<std::complex<float>> v = f->getVector();
    ASSERT_EQ(v.size(), 8193u);
    EXPECT_EQ(v[0], std::complex<float>(f->valueAt(0.0)));
    for (std::size_t k : {1u, 4096u, 8192u}) {
        EXPECT_EQ(v[k], std::complex<float>(f->valueAt(k * Grid48k.omegaStep()))) << k;
    }

    const Zan::GainDelayPhaseFilter empty(Zan::SamplingMetaData(48000.0, 0), 0.0, 1.0, 0.0);
    EXPECT_TRUE(empty.getVector().empty());
}

// Bit for bit, except that a NaN equals any NaN: the sign and payload a NaN comes out with depend on
// how the compiler vectorised the arithmetic, and no caller can tell them apart.
template <typename T>
bool sameBits(const std::vector<std::complex<T>> &a, const std::vector<std::complex<T>> &b)
{
    if (a.size() != b.size())
        return false;
    auto same = [](T x, T y) { return (std::isnan(x) && std::isnan(y)) || std::memcmp(&x, &y, sizeof x) == 0; };
    for (std::size_t k = 0; k < a.size(); ++k)
        if (!same(a[k].real(), b[k].real()) || !same(a[k].imag(), b[k].imag()))
            return false;
    return true;
}

// Whole-vector sampling gives valueAt's numbers bit for bit (signs of zeros, infinities and NaNs
// included), for leaves, constant stages and nested chains, on the grid and on other steps.
TEST(FilterValuesAtStepsTest, EqualValueAtBitForBit)
{
    constexpr double Inf = std::numeric_limits<double>::infinity();
    constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
    auto chain = [](std::vector<std::shared_ptr<const Zan::Filter>> stages) {
        auto serial = std::make_shared<Zan::SerialFilter>(Grid48k);
        for (auto &stage : stages)
            serial->addFilter(std::move(stage));
        return serial;
    };
    auto sum = [](std::vector<std::shared_ptr<const Zan::Filter>> branches) {
        auto parallel = std::make_shared<Zan::ParallelFilter>(Grid48k);
        for (auto &branch : branches)
            parallel->addFilter(std::move(branch));
        return parallel;
    };
    const auto inner = chain({gainDelay(0.0, 2.0), linear({0.5, -1.0}, {1e-4, 2e-5}), gainDelay(0.0012, 0.7, -0.3)});
    const Zan::SampledFilter sampled(*inner);
    const struct
    {
        const char *name;
        std::shared_ptr<const Zan::Filter> filter;
    } cases[] = {
        {"no delay", gainDelay(0.0, 0.5, 0.2)},
        {"negative zero delay and phase", gainDelay(-0.0, 3.0, -0.0)},
        {"inverted", gainDelay(0.0, 1.0, Pi)},
        {"delayed", gainDelay(0.0021, 0.25, 1.0)},
        {"infinite gain", gainDelay(0.0, Inf, 0.0)},
        {"infinite gain delayed", gainDelay(0.001, Inf, 0.0)},
        {"NaN gain", gainDelay(0.0, NaN, 0.0)},
        {"negative gain", gainDelay(0.0, -1.0, 0.0)},
        {"NaN phase", gainDelay(0.0, 1.0, NaN)},
        {"infinite phase", gainDelay(0.0, Inf, Inf)},
        {"bypass", std::make_shared<Zan::BypassFilter>(Grid48k)},
        {"mute", std::make_shared<Zan::MuteFilter>(Grid48k)},
        {"empty chain", chain({})},
        {"empty sum", sum({})},
        {"chain", inner},
        {"chain with an infinite stage", chain({linear({Inf, 0.0}), gainDelay(0.0, 0.0, 0.0), linear({0.0, 1.0})})},
        {"sum of chains in a chain", chain({gainDelay(0.0, 1.0, Pi), sum({inner, chain({gainDelay(0.004)}), linear({NaN, 1.0})}), inner})},
        {"sampled", std::shared_ptr<const Zan::Filter>(std::shared_ptr<void>(), &sampled)},
    };
    for (const auto &c : cases) {
        for (const double step : {Grid48k.omegaStep(), 0.0, -0.0, 1.5, -2.0, Inf, NaN}) {
            const std::size_t n = 300;
            std::vector<std::complex<double>> whole(n), single(n);
            c.filter->valuesAtSteps(step, n, whole.data());
            for (std::size_t k = 0; k < n; ++k)
                single[k] = c.filter->valueAt(static_cast<double>(k) * step);
            EXPECT_TRUE(sameBits(whole, single)) << c.name << " step " << step;
        }
        const std::vector<std::complex<float>> vector = c.filter->getVector();
        ASSERT_EQ(vector.size(), Grid48k.nSamples()) << c.name;
        std::vector<std::complex<float>> single;
        for (std::size_t k = 0; k < vector.size(); ++k)
            single.emplace_back(c.filter->valueAt(static_cast<double>(k) * Grid48k.omegaStep()));
        EXPECT_TRUE(sameBits(vector, single)) << c.name;
    }
}

} // namespace
