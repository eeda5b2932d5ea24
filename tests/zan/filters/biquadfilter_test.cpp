/*
 * Checks a biquad equaliser section, mostly through properties that hold for any correct design
 * instead of tables of coefficients. A band of frequency, type, quality and gain is turned into
 * five coefficients for the sample rate of the grid, and valueAt evaluates them at an angular
 * frequency. Corners at or above half the rate are moved just below it for the design, while the
 * filter goes on reporting the band it was given. Most checks run over several sample rates,
 * because the coefficients depend on the rate.
 */
#include "zan/filters/biquadfilter.h"
#include "zan/filters/filterdesignerror.h"

#include "filtertestutil.h"

#include <gtest/gtest.h>

namespace {

using namespace FilterTestUtil;

// The bell and the shelves are the types whose shape depends on the gain; the passes and
// all-passes ignore it.
const Zan::Eqtype GainTypes[] = {Zan::EqBell, Zan::EqLowShelf6, Zan::EqLowShelf12, Zan::EqHighShelf6,
                                 Zan::EqHighShelf12};
const double SampleRates[] = {44100.0, 48000.0, 96000.0};

Zan::SamplingMetaData gridAt(double rate) { return Zan::SamplingMetaData(rate, 8193); }

TEST(BiquadFilterTest, FlatGainTypesPassThrough)
{
    for (Zan::Eqtype type : GainTypes) {
        for (double gain : {0.0, 0.005, -0.005, 0.0099, -0.0099}) {
            // Frequency and quality do not matter, not even an impossible corner.
            for (double freq : {1000.0, 30000.0}) {
                // Quality 0 and a corner of 30 kHz at 48 kHz would be no basis for a normal
                // design. A gain this close to 0 dB has to be recognised before either is used.
                const Zan::BiquadFilter f(freq, type, 0.0, gain, gridAt(48000.0));
                const Zan::BiquadCoeffs c = f.coeffs();
                // With the other four coefficients at exactly 0, the response is b0 at each
                // frequency, with no phase shift.
                EXPECT_EQ(c.b0, 1.000000238) << type << " " << gain;
                EXPECT_EQ(c.b1, 0.0);
                EXPECT_EQ(c.b2, 0.0);
                EXPECT_EQ(c.a1, 0.0);
                EXPECT_EQ(c.a2, 0.0);
                for (double hz : {0.0, 100.0, 10000.0, 24000.0}) {
                    const std::complex<double> v = f.valueAt(omegaOf(hz));
                    EXPECT_NEAR(v.real(), 1.000000238, 1e-15);
                    EXPECT_NEAR(v.imag(), 0.0, 1e-15);
                }
            }
        }
    }
}

TEST(BiquadFilterTest, BoostInSeriesWithCutIsFlat)
{
    for (double rate : SampleRates) {
        for (Zan::Eqtype type : GainTypes) {
            for (double gain : {0.5, 6.0, 15.0}) {
                const Zan::BiquadFilter boost(850.0, type, 1.3, gain, gridAt(rate));
                const Zan::BiquadFilter cut(850.0, type, 1.3, -gain, gridAt(rate));
                for (double hz : {0.0, 20.0, 400.0, 850.0, 3000.0, 0.49 * rate}) {
                    const std::complex<double> product = boost.valueAt(omegaOf(hz)) * cut.valueAt(omegaOf(hz));
                    // The complex product is compared with 1, so the phases have to cancel as well
                    // as the magnitudes. This holds when the poles of the cut are the zeros of the
                    // boost and the other way round.
                    EXPECT_NEAR(std::abs(product - 1.0), 0.0, 1e-9) << rate << " type " << type << " " << gain << " dB at " << hz;
                }
            }
        }
    }
}

TEST(BiquadFilterTest, GainLandsWhereTheTypeDefinesIt)
{
    const double gain = 7.5;
    for (double rate : SampleRates) {
        const double nyquist = rate / 2.0;
        // A bell reaches its gain at its corner, a shelf only at the far end of its shelving side.
        // Those ends are 0 Hz and half the rate, where z is 1 and -1, so the limit is met exactly
        // and a tolerance of 1e-9 is enough at each rate.
        const struct
        {
            Zan::Eqtype type;
            double hz;
            double expectedDb;
        } cases[] = {
            {Zan::EqBell, 1200.0, gain},         {Zan::EqLowShelf6, 0.0, gain},   {Zan::EqLowShelf6, nyquist, 0.0},
            {Zan::EqLowShelf12, 0.0, gain},      {Zan::EqLowShelf12, nyquist, 0.0}, {Zan::EqHighShelf6, 0.0, 0.0},
            {Zan::EqHighShelf6, nyquist, gain},  {Zan::EqHighShelf12, 0.0, 0.0},  {Zan::EqHighShelf12, nyquist, gain},
        };
        for (const auto &c : cases) {
            for (double sign : {1.0, -1.0}) {
                const Zan::BiquadFilter f(1200.0, c.type, 0.9, sign * gain, gridAt(rate));
                EXPECT_NEAR(dB(f.valueAt(omegaOf(c.hz))), sign * c.expectedDb, 1e-9)
                    << rate << " type " << c.type << " at " << c.hz;
            }
        }
    }
}

TEST(BiquadFilterTest, PassesAndAllpasses)
{
    for (double rate : SampleRates) {
        const Zan::SamplingMetaData grid = gridAt(rate);
        // Second-order passes have magnitude q at their corner: -3 dB for q = 1/sqrt(2).
        EXPECT_NEAR(dB(Zan::BiquadFilter(2000.0, Zan::EqLowPass12, std::sqrt(0.5), 0.0, grid).valueAt(omegaOf(2000.0))),
                    Minus3Db, 1e-4);
        // Quality 2 gives a peak of about +6 dB at the corner, which shows that the rule also
        // holds above 1.
        EXPECT_NEAR(std::abs(Zan::BiquadFilter(2000.0, Zan::EqHighPass12, 2.0, 0.0, grid).valueAt(omegaOf(2000.0))), 2.0,
                    1e-9);
        // First-order passes do not use the quality, so 0 is accepted; their corner is at half
        // power.
        EXPECT_NEAR(dB(Zan::BiquadFilter(2000.0, Zan::EqLowPass6, 0.0, 0.0, grid).valueAt(omegaOf(2000.0))), Minus3Db, 1e-4);
        EXPECT_NEAR(dB(Zan::BiquadFilter(2000.0, Zan::EqHighPass6, 0.0, 0.0, grid).valueAt(omegaOf(2000.0))), Minus3Db, 1e-4);
        // Gain is ignored by the passes and all-passes.
        EXPECT_EQ(Zan::BiquadFilter(2000.0, Zan::EqLowPass12, 0.7, 12.0, grid).coeffs().b0,
                  Zan::BiquadFilter(2000.0, Zan::EqLowPass12, 0.7, 0.0, grid).coeffs().b0);
        for (Zan::Eqtype type : {Zan::EqAllpass6, Zan::EqAllpass12}) {
            const Zan::BiquadFilter f(700.0, type, 0.8, 0.0, grid);
            // An all-pass may change only the phase, so the magnitude is 1 at the corner and away
            // from it alike.
            for (double hz : {0.0, 50.0, 700.0, 9000.0, 0.45 * rate})
                EXPECT_NEAR(std::abs(f.valueAt(omegaOf(hz))), 1.0, 1e-12) << type << " at " << hz;
        }
        // First-order sections have no second-order terms.
        for (Zan::Eqtype type : {Zan::EqLowPass6, Zan::EqHighPass6, Zan::EqLowShelf6, Zan::EqHighShelf6, Zan::EqAllpass6}) {
            // The gain of 4 dB keeps the two shelves out of the flat case, where a2 and b2 are 0
            // for second-order types too and the check would prove nothing.
            const Zan::BiquadCoeffs c = Zan::BiquadFilter(700.0, type, 0.8, 4.0, grid).coeffs();
            EXPECT_EQ(c.a2, 0.0) << type;
            EXPECT_EQ(c.b2, 0.0) << type;
        }
    }
}

TEST(BiquadFilterTest, KeepsTheBandItWasBuiltFrom)
{
    const Zan::BiquadParam band{312.5, Zan::EqLowShelf12, 0.61, -4.25};
    const Zan::BiquadFilter f(band, gridAt(44100.0));
    // The band must come back exactly as given, without rounding or clamping, so that it can be
    // stored and compared again.
    EXPECT_EQ(f.param(), band);
    EXPECT_EQ(f.freq(), 312.5);
    EXPECT_EQ(f.type(), Zan::EqLowShelf12);
    EXPECT_EQ(f.q(), 0.61);
    EXPECT_EQ(f.gain(), -4.25);
    EXPECT_EQ(f.samplingMetaData().sampleRate(), 44100.0);
    EXPECT_EQ(f.nominalDelay(), 0.0);
    const Zan::BiquadFilter g(312.5, Zan::EqLowShelf12, 0.61, -4.25, gridAt(44100.0));
    EXPECT_EQ(g.coeffs().a1, f.coeffs().a1);
    EXPECT_EQ(g.coeffs().b2, f.coeffs().b2);

    // A default band is a bell at 0 dB, so it is flat until a gain is set.
    const Zan::BiquadParam fresh;
    EXPECT_EQ(fresh.freq, 1000.0);
    EXPECT_EQ(fresh.type, Zan::EqBell);
    EXPECT_EQ(fresh.q, 0.577315);
    EXPECT_EQ(fresh.gain, 0.0);
}

TEST(BiquadFilterTest, UnknownTypeThrowsDesignError)
{
    for (int type : {-1, 11, 255}) {
        try {
            Zan::BiquadFilter(1000.0, static_cast<Zan::Eqtype>(type), 0.7, 3.0, gridAt(48000.0));
            // Without this line a constructor that accepts the type would let the test pass
            // unnoticed. The try block is used instead of EXPECT_THROW because the message is
            // checked too.
            ADD_FAILURE() << "no error for type " << type;
        } catch (const Zan::FilterDesignError &e) {
            EXPECT_STREQ(e.what(), "Illegal Biquad Type");
        }
    }
}

TEST(BiquadFilterTest, CornerAtOrAboveHalfTheRateStaysStable)
{
    // A band stored for one sample rate may be evaluated at a lower one (24 kHz at 44.1 kHz).
    for (double rate : SampleRates) {
        // At 44.1 kHz these corners are 22050, 24000, 33075 and 88200 Hz. At 96 kHz the 24 kHz
        // corner is an ordinary one, so the same stored band is covered on both sides of the
        // limit.
        for (double freq : {rate / 2.0, 24000.0, 0.75 * rate, 2.0 * rate}) {
            // The loop counts through the enum as integers, so it relies on the types from
            // EqLowPass6 to EqAllpass12 having consecutive values; a new type outside that range
            // would not be covered.
            for (int t = Zan::EqLowPass6; t <= Zan::EqAllpass12; ++t) {
                for (double gain : {-9.0, 9.0}) {
                    const Zan::BiquadFilter f(freq, static_cast<Zan::Eqtype>(t), 0.7, gain, gridAt(rate));
                    // The filter reports the requested corner and not the lowered one, so a band
                    // keeps its frequency when the rate changes.
                    EXPECT_EQ(f.freq(), freq);
                    EXPECT_TRUE(allFinite(f.coeffs())) << rate << " " << freq << " type " << t;
                    EXPECT_TRUE(isStable(f.coeffs())) << rate << " " << freq << " type " << t;
                    for (double hz : {0.0, 1000.0, 0.45 * rate, 0.5 * rate}) {
                        const std::complex<double> v = f.valueAt(omegaOf(hz));
                        EXPECT_TRUE(std::isfinite(v.real()) && std::isfinite(v.imag()))
                            << rate << " " << freq << " type " << t << " at " << hz;
                    }
                }
            }
        }
    }
}

TEST(BiquadFilterTest, CornerAboveHalfTheRateIsDesignedJustBelowIt)
{
    // The replacement is 22045.59 Hz. Only corners at or above 22050 Hz are replaced: 22049 Hz
    // lies above the replacement but below half the rate, and stays as it is.
    EXPECT_EQ(Zan::BiquadFilter::designFrequency(24000.0, 44100.0), 0.4999 * 44100.0);
    EXPECT_EQ(Zan::BiquadFilter::designFrequency(22050.0, 44100.0), 0.4999 * 44100.0);
    EXPECT_EQ(Zan::BiquadFilter::designFrequency(22049.0, 44100.0), 22049.0);
    // calculateCoeffs takes the gain before the quality, the reverse of the constructor: here 6 dB
    // and quality 2.
    const Zan::BiquadCoeffs stored = Zan::BiquadFilter::calculateCoeffs(Zan::EqBell, 24000.0, 6.0, 2.0, 44100.0);
    const Zan::BiquadCoeffs designed = Zan::BiquadFilter::calculateCoeffs(Zan::EqBell, 0.4999 * 44100.0, 6.0, 2.0, 44100.0);
    EXPECT_EQ(stored.a1, designed.a1);
    EXPECT_EQ(stored.a2, designed.a2);
    EXPECT_EQ(stored.b0, designed.b0);
    EXPECT_EQ(stored.b1, designed.b1);
    EXPECT_EQ(stored.b2, designed.b2);
}

TEST(BiquadFilterTest, OrdinaryDesignsAreStable)
{
    for (double rate : SampleRates) {
        for (int t = Zan::EqLowPass6; t <= Zan::EqAllpass12; ++t) {
            for (double freq : {10.0, 1000.0, 20000.0}) {
                for (double q : {0.3, 0.707, 8.0}) {
                    // These corners lie below half of each rate, so none is moved. A cut is the
                    // harder case for the bell and shelves, because its poles are the zeros of the
                    // matching boost.
                    const Zan::BiquadCoeffs c =
                        Zan::BiquadFilter::calculateCoeffs(static_cast<Zan::Eqtype>(t), freq, -12.0, q, rate);
                    EXPECT_TRUE(isStable(c)) << rate << " type " << t << " " << freq << " q " << q;
                }
            }
        }
    }
}

} // namespace
