/*
 * Designs IIR filters over several rates, corners and orders and checks their response and their
 * split into biquad sections. Each test builds a filter from a corner, a type, a characteristic,
 * an order and a sampling grid, then reads valueAt() at a frequency turned into an angular one by
 * omegaOf(), or inspects sections() and coeffs(). The level tests check the known gain at the
 * corner and the sum of a crossover pair; the others cover orders with nothing to design, refused
 * requests and corners at or above half the rate. The tests share only constants and gridAt(), so
 * they can run in any order.
 */
#include "zan/filters/filterdesignerror.h"
#include "zan/filters/iirfilter.h"

#include "filtertestutil.h"

#include <gtest/gtest.h>

namespace {

using namespace FilterTestUtil;

const double SampleRates[] = {44100.0, 48000.0, 96000.0};
const Zan::Filtertype Types[] = {Zan::FilterLowPass, Zan::FilterHighPass};

Zan::SamplingMetaData gridAt(double rate) { return Zan::SamplingMetaData(rate, 8193); }

TEST(IirFilterTest, OrderZeroOrBelowPassesThrough)
{
    // Exact equality is right below: without sections no arithmetic takes place that could round,
    // so the response must be 1 and not merely close to it. The order is reported as it was given,
    // so -8 stays -8 and is not clamped to 0.
    for (int order : {0, -1, -8}) {
        // The characteristic is not looked at when there is nothing to design.
        for (int characteristic : {0, 3, 7}) {
            const Zan::IirFilter f(500.0, Zan::FilterLowPass, static_cast<Zan::Characteristic>(characteristic), order,
                                   gridAt(48000.0));
            EXPECT_TRUE(f.coeffs().empty());
            EXPECT_EQ(f.valueAt(omegaOf(500.0)), std::complex<double>(1.0, 0.0));
            EXPECT_EQ(f.order(), order);
        }
    }
}

TEST(IirFilterTest, ThreeDecibelsDownAtTheCorner)
{
    const struct
    {
        Zan::Characteristic characteristic;
        int maxOrder;
        // Applies to the level in dB at the corner, not to the linear gain.
        double toleranceDb; // the Bessel factors are tabled to four digits
    } cases[] = {{Zan::CharCritical, 12, 1e-9}, {Zan::CharButterworth, 12, 1e-9}, {Zan::CharBessel, 10, 0.01}};
    for (const auto &c : cases) {
        for (double rate : SampleRates) {
            for (Zan::Filtertype type : Types) {
                // The highest corner stays below half of the lowest rate, 22050 Hz; corners beyond
                // that have a test of their own.
                for (double fc : {45.0, 1000.0, 15000.0}) {
                    for (int order = 1; order <= c.maxOrder; ++order) {
                        const Zan::IirFilter f(fc, type, c.characteristic, order, gridAt(rate));
                        // A section covers two orders, and an odd order needs one more of first
                        // order: order 5 gives (5 + 1) / 2 = 3 sections, order 4 gives 5 / 2 = 2.
                        EXPECT_EQ(f.coeffs().size(), static_cast<std::size_t>((order + 1) / 2));
                        EXPECT_NEAR(dB(f.valueAt(omegaOf(fc))), Minus3Db, c.toleranceDb)
                            << "characteristic " << c.characteristic << " type " << type << " order " << order
                            << " " << fc << " Hz at " << rate;
                    }
                }
            }
        }
    }
}

TEST(IirFilterTest, LinkwitzRileyPairSumsToAllpass)
{
    // Orders 4k sum in phase; orders 4k + 2 need the high pass inverted, as crossovers wire them.
    for (double rate : SampleRates) {
        for (int order : {2, 4, 6, 8, 10, 12}) {
            for (double fc : {80.0, 1600.0, 12000.0}) {
                const Zan::IirFilter low(fc, Zan::FilterLowPass, Zan::CharLinkwitzRiley, order, gridAt(rate));
                const Zan::IirFilter high(fc, Zan::FilterHighPass, Zan::CharLinkwitzRiley, order, gridAt(rate));
                // For order 6, 6 % 4 is 2, so the high pass is subtracted; for order 8 the
                // remainder is 0 and it is added. With the wrong sign the two halves would cancel
                // at the corner instead of adding up to 1.
                const double polarity = order % 4 == 0 ? 1.0 : -1.0;
                // Each branch is at about half amplitude here, which is why two of them in phase
                // reach 1.
                EXPECT_NEAR(dB(low.valueAt(omegaOf(fc))), Minus6Db, 1e-9);
                EXPECT_NEAR(dB(high.valueAt(omegaOf(fc))), Minus6Db, 1e-9);
                // The last frequency stays just under half the rate, for example 23520 Hz at 48000
                // Hz. Only the magnitude of the sum is compared, since an allpass may still turn
                // the phase.
                for (double hz : {1.0, 20.0, fc / 2.0, fc, fc * 1.5, 5000.0, 0.49 * rate}) {
                    const std::complex<double> sum = low.valueAt(omegaOf(hz)) + polarity * high.valueAt(omegaOf(hz));
                    EXPECT_NEAR(std::abs(sum), 1.0, 1e-9) << "order " << order << " " << fc << " Hz at " << hz;
                }
            }
        }
    }
}

TEST(IirFilterTest, SectionLayout)
{
    const Zan::SamplingMetaData grid = gridAt(48000.0);

    const Zan::IirFilter butterworth3(1000.0, Zan::FilterLowPass, Zan::CharButterworth, 3, grid);
    // An assertion that ends the test, because the lines below index the sections and would read
    // past the end of a shorter list.
    ASSERT_EQ(butterworth3.sections().size(), 2u);
    // An odd order puts its first-order section in front. Its a2 and b2 must be exactly zero, as a
    // first-order section has no second delay term.
    EXPECT_EQ(butterworth3.sections()[0].type(), Zan::EqLowPass6);
    EXPECT_EQ(butterworth3.coeffs()[0].a2, 0.0);
    EXPECT_EQ(butterworth3.coeffs()[0].b2, 0.0);
    EXPECT_EQ(butterworth3.sections()[1].type(), Zan::EqLowPass12);
    // The third-order Butterworth polynomial is (s + 1)(s² + s + 1); the quadratic factor has a
    // middle term of 1, hence q = 1.
    EXPECT_NEAR(butterworth3.sections()[1].q(), 1.0, 1e-12);

    const Zan::IirFilter lr4(1000.0, Zan::FilterHighPass, Zan::CharLinkwitzRiley, 4, grid);
    ASSERT_EQ(lr4.sections().size(), 2u);
    // A fourth-order Linkwitz-Riley filter is a second-order Butterworth filter applied twice, so
    // both sections share the corner and q = 1/√2. Equal a1 values below confirm that they are the
    // same section.
    for (const Zan::BiquadFilter &s : lr4.sections()) {
        EXPECT_EQ(s.type(), Zan::EqHighPass12);
        EXPECT_NEAR(s.q(), std::sqrt(0.5), 1e-12);
        EXPECT_NEAR(s.freq(), 1000.0, 1e-9);
    }
    EXPECT_EQ(lr4.coeffs()[0].a1, lr4.coeffs()[1].a1);

    const Zan::IirFilter lr2(1000.0, Zan::FilterLowPass, Zan::CharLinkwitzRiley, 2, grid);
    ASSERT_EQ(lr2.sections().size(), 1u);
    // Two equal first-order poles give (s + 1)² = s² + 2s + 1, and 1/q = 2 means q = 0.5.
    EXPECT_NEAR(lr2.sections()[0].q(), 0.5, 1e-12);

    const Zan::IirFilter bessel1(1000.0, Zan::FilterHighPass, Zan::CharBessel, 1, grid);
    ASSERT_EQ(bessel1.sections().size(), 1u);
    EXPECT_EQ(bessel1.sections()[0].type(), Zan::EqHighPass6);
    EXPECT_NEAR(bessel1.sections()[0].freq(), 1000.0, 1e-9);

    const Zan::IirFilter critical2(1000.0, Zan::FilterLowPass, Zan::CharCritical, 2, grid);
    ASSERT_EQ(critical2.sections().size(), 1u);
    // Critical damping also means two equal real poles, so q is 0.5 again.
    EXPECT_NEAR(critical2.sections()[0].q(), 0.5, 1e-12);

    EXPECT_EQ(critical2.freq(), 1000.0);
    EXPECT_EQ(critical2.filterType(), Zan::FilterLowPass);
    EXPECT_EQ(critical2.characteristic(), Zan::CharCritical);
    EXPECT_EQ(critical2.order(), 2);
}

TEST(IirFilterTest, UndesignableRequestsThrowDesignError)
{
    const struct
    {
        // Plain integers, cast only at the constructor call, let the table hold values such as
        // type 2 or characteristic -1 that no enumerator names.
        int type;
        int characteristic;
        int order;
        const char *message;
    } cases[] = {
        {0, 4, 2, "Logical error: Unknown filter type!"},
        {1, -1, 1, "Logical error: Unknown filter type!"},
        {0, Zan::CharBessel, 11, "Bessel filters can be designed up to order 10, not order 11."},
        {1, Zan::CharBessel, 40, "Bessel filters can be designed up to order 10, not order 40."},
        {0, Zan::CharLinkwitzRiley, 3, "Linkwitz-Riley filters need an even order, not order 3."},
        {1, Zan::CharLinkwitzRiley, 1, "Linkwitz-Riley filters need an even order, not order 1."},
        {2, Zan::CharButterworth, 2,
         "Unknown IIR filter type 2: only low pass (0) and high pass (1) can be designed."},
    };
    for (const auto &c : cases) {
        try {
            Zan::IirFilter(1000.0, static_cast<Zan::Filtertype>(c.type), static_cast<Zan::Characteristic>(c.characteristic),
                           c.order, gridAt(48000.0));
            // Reached only if the constructor returned. An exception of another type is not caught
            // here and fails the test through the framework.
            ADD_FAILURE() << "no error for " << c.message;
        } catch (const Zan::FilterDesignError &e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

TEST(IirFilterTest, CornerAtOrAboveHalfTheRateStaysStable)
{
    const struct
    {
        Zan::Characteristic characteristic;
        int order;
    } designs[] = {{Zan::CharCritical, 1}, {Zan::CharCritical, 8},      {Zan::CharBessel, 3},
                   {Zan::CharBessel, 10},  {Zan::CharButterworth, 5},   {Zan::CharButterworth, 12},
                   {Zan::CharLinkwitzRiley, 2}, {Zan::CharLinkwitzRiley, 8}};
    for (double rate : SampleRates) {
        // Where these corners fall depends on the rate: 24000 Hz lies above half of 44100 Hz,
        // exactly at half of 48000 Hz and well below half of 96000 Hz.
        for (double fc : {rate / 2.0, 24000.0, rate}) {
            for (Zan::Filtertype type : Types) {
                for (const auto &d : designs) {
                    const Zan::IirFilter f(fc, type, d.characteristic, d.order, gridAt(rate));
                    // The filter must report the corner that was asked for, even where no such
                    // corner can be realised at this rate.
                    EXPECT_EQ(f.freq(), fc);
                    for (const Zan::BiquadCoeffs &c : f.coeffs()) {
                        EXPECT_TRUE(allFinite(c) && isStable(c))
                            << rate << " " << fc << " type " << type << " characteristic " << d.characteristic
                            << " order " << d.order;
                    }
                    // Both ends of the band are included, zero and exactly half the rate, where a
                    // badly placed pole or a division by zero would show as infinity or NaN.
                    for (double hz : {0.0, 100.0, 0.4 * rate, 0.5 * rate}) {
                        const std::complex<double> v = f.valueAt(omegaOf(hz));
                        EXPECT_TRUE(std::isfinite(v.real()) && std::isfinite(v.imag()));
                    }
                }
            }
        }
    }
}

} // namespace
