/*
 * Checks a filter that answers a frequency with the nearest bin of a stored curve. The fixture
 * holds nine bins at 48 kHz, and the tests give frequencies in units of the bin spacing, so that
 * 3.7 stands for a point between bins 3 and 4.
 */
#include "zan/measurement/measuredfilter.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

class MeasuredFilterTest : public ::testing::Test
{
protected:
    static constexpr std::size_t N = 9;
    const Zan::SamplingMetaData grid{48000.0, N};
    const double step = grid.omegaStep();

    static std::vector<std::complex<float>> curve()
    {
        std::vector<std::complex<float>> c;
        for (std::size_t k = 0; k < N; ++k)
            c.emplace_back(0.1f * static_cast<float>(k) + 0.3f, -0.7f / static_cast<float>(k + 1));
        return c;
    }

    // Declared after grid, which it uses, since members are initialised in declaration order.
    const Zan::MeasuredFilter filter{{curve(), grid}};
};

TEST_F(MeasuredFilterTest, NearestBinWithoutInterpolation)
{
    const auto c = curve();
    const struct
    {
        double omegaInSteps;
        std::size_t bin;
    } cases[] = {{0.0, 0}, {-0.4, 0}, {0.49, 0}, {0.5, 1}, {3.2, 3}, {3.7, 4}, {N - 1 + 0.49, N - 1}};
    for (const auto &tc : cases) {
        const std::complex<double> v = filter.valueAt(tc.omegaInSteps * step);
        EXPECT_EQ(v, std::complex<double>(c[tc.bin].real(), c[tc.bin].imag())) << tc.omegaInSteps;
    }
}

TEST_F(MeasuredFilterTest, OutsideTheCurveThrowsOutOfRange)
{
    // Half a step past either end rounds to bin -1 or 9, outside 0 to 8.
    for (double omegaInSteps : {-0.5, -3.0, N - 0.5, 1e30, -1e30}) {
        EXPECT_THROW(filter.valueAt(omegaInSteps * step), std::out_of_range) << omegaInSteps;
    }
}

TEST_F(MeasuredFilterTest, GetVectorIsTheCurveAndNoDelay)
{
    EXPECT_EQ(filter.getVector(), curve());
    EXPECT_EQ(filter.nominalDelay(), 0.0);
    EXPECT_EQ(filter.samplingMetaData().nSamples(), N);
    EXPECT_EQ(filter.samplingMetaData().sampleRate(), 48000.0);
}

} // namespace
