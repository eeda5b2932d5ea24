/*
 * Tests the automatic filter search and the three inputs it is rated on: a frequency grid,
 * weights, and a target in dB made from a linear gain curve. A synthetic curve with a bump and a
 * dip is turned into a target by Problem, which then rates filter banks against it. Grid, weights,
 * target and ratings are compared with CSV reference data, while searches run as futures and are
 * judged by the rating and order of the filters they return. Edge cases cover empty curves, short
 * grids, unusable gains and a filter count of zero or less.
 */
#include "zan/autoeq/autoeqcurveerror.h"
#include "zan/autoeq/iirautoeq.h"

#include "support/testdata.h"
#include "zan/response/samplingmetadata.h"

#include <gtest/gtest.h>
#include <QFutureWatcher>
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace {

using Zan::BiquadBank;

const Zan::SamplingMetaData grid48k = Zan::StandardGrid;

// The model curve the reference script makes (linear gains on the 48 kHz grid).
std::vector<double> referenceCurve()
{
    const double binHz = grid48k.omegaStep() / (2.0 * M_PI);
    std::vector<double> curve(grid48k.nSamples());
    for (std::size_t i = 0; i < curve.size(); ++i) {
        // Bin 0 lies at 0 Hz, where log2 would be minus infinity, so it is treated as 1 Hz. Both
        // bells have died away there and the gain is 1.
        const double f = std::max(double(i) * binHz, 1.0);
        const double db = 6.0 * std::exp(-std::pow(std::log2(f / 1000.0) / 0.7, 2))
            - 4.0 * std::exp(-std::pow(std::log2(f / 8000.0) / 0.5, 2));
        // At 1 kHz the second bell is negligible, so 6 dB gives a gain of about 1.995; at 8 kHz -4
        // dB gives about 0.631.
        curve[i] = std::pow(10.0, db / 20.0);
    }
    return curve;
}

// Rows of numbers below a header line.
std::vector<std::vector<double>> readCsv(const QString &name)
{
    std::vector<std::vector<double>> rows;
    const QList<QByteArray> lines = TestData::read(name).split('\n');
    for (int i = 1; i < lines.size(); ++i) {
        if (lines[i].trimmed().isEmpty())
            continue;
        std::vector<double> row;
        for (const QByteArray &field : lines[i].split(',')) {
            bool ok = false;
            // A field that fails to parse is still stored, as 0, so later columns keep their
            // positions while the test is marked as failed.
            row.push_back(field.toDouble(&ok));
            EXPECT_TRUE(ok) << name.toStdString() << " line " << i + 1;
        }
        rows.push_back(row);
    }
    return rows;
}

std::shared_ptr<const Zan::BiquadFilter> biquad(int type, double freq, double q, double gain)
{
    return std::make_shared<const Zan::BiquadFilter>(freq, Zan::Eqtype(type), q, gain, grid48k);
}

BiquadBank waitForBank(QFuture<BiquadBank> future)
{
    future.waitForFinished();
    return future.result();
}

// Member order matters: weights and target are initialised from freqs, so freqs must stay declared
// first.
struct Problem
{
    arma::Col<double> freqs = Zan::iirAutoEqGridHz();
    arma::Col<double> weights = Zan::iirAutoEqWeights(freqs);
    arma::Col<double> target = Zan::iirAutoEqTargetDb(referenceCurve(), grid48k, freqs);

    double rate(const BiquadBank &bank) const { return Zan::rateIirAutoEqBank(bank, freqs, target, weights); }
};

TEST(IirAutoEq, GridWeightsAndTargetMatchTheReference)
{
    const Problem p;
    const auto rows = readCsv(QStringLiteral("autoeq/grid_reference.csv"));
    // These size checks stop the test before a row index is used to address the vectors.
    ASSERT_EQ(rows.size(), 481u);
    ASSERT_EQ(p.freqs.n_elem, 481u);
    for (const auto &row : rows) {
        const arma::uword m = arma::uword(row[0]);
        SCOPED_TRACE(m);
        EXPECT_NEAR(p.freqs(m), row[1], row[1] * 1e-13);
        EXPECT_NEAR(p.weights(m), row[2], 1e-13);
        EXPECT_NEAR(p.target(m), row[3], 1e-9);
    }
}

TEST(IirAutoEq, RatingMatchesTheReference)
{
    const Problem p;
    std::map<int, BiquadBank> banks;
    std::map<int, double> expected;
    for (const auto &row : readCsv(QStringLiteral("autoeq/bank_ratings.csv"))) {
        const int id = int(row[0]);
        // Creates the bank even if no filter follows. A row with a negative type therefore stands
        // for an empty bank, which is rated too.
        banks[id];
        if (row[1] >= 0)
            banks[id].push_back(biquad(int(row[1]), row[2], row[3], row[4]));
        expected[id] = row[5];
    }
    ASSERT_EQ(banks.size(), 5u);
    for (const auto &[id, bank] : banks) {
        SCOPED_TRACE(id);
        EXPECT_NEAR(p.rate(bank), expected[id], expected[id] * 1e-7);
    }
}

TEST(IirAutoEq, EmptyBankRatingIsTheWeightedTargetPower)
{
    const arma::Col<double> freqs = Zan::iirAutoEqGridHz();
    const arma::Col<double> weights = Zan::iirAutoEqWeights(freqs);
    struct Flat
    {
        double gain, rating;
    };
    // A gain of 10 is 20 dB, and 20 squared gives 400. A gain of 1000 would be 60 dB, but the
    // expected 1600 is 40 squared, so this case also pins the upper limit of 40 dB.
    for (const Flat &c : {Flat{1.0, 0.0}, Flat{10.0, 400.0 * arma::mean(weights)}, Flat{1000.0, 1600.0 * arma::mean(weights)}}) {
        SCOPED_TRACE(c.gain);
        const arma::Col<double> target =
            Zan::iirAutoEqTargetDb(std::vector<double>(grid48k.nSamples(), c.gain), grid48k, freqs);
        EXPECT_NEAR(Zan::rateIirAutoEqBank({}, freqs, target, weights), c.rating, 1e-9);
    }
}

TEST(IirAutoEq, TargetIsLimitedAndHoldsTheLastBinOfAShortGrid)
{
    const arma::Col<double> freqs = Zan::iirAutoEqGridHz();
    // A zero curve is limited to -40 dB.
    EXPECT_TRUE(arma::all(Zan::iirAutoEqTargetDb(std::vector<double>(8193, 0.0), grid48k, freqs) == -40.0));
    // A 16 kHz grid ends at 8 kHz: above it the last bin's value holds, nothing is read past it.
    const Zan::SamplingMetaData short16k(16000.0, 5);
    const arma::Col<double> target = Zan::iirAutoEqTargetDb({1.0, 1.0, 1.0, 1.0, 10.0}, short16k, freqs);
    EXPECT_NEAR(target(480), 20.0, 1e-12);
    EXPECT_NEAR(target(0), 0.0, 1e-12);

    EXPECT_THROW(Zan::iirAutoEqTargetDb({}, grid48k, freqs), Zan::AutoEqCurveError);
    EXPECT_THROW(Zan::iirAutoEqTargetDb({1.0}, Zan::SamplingMetaData(48000.0, 1), freqs), Zan::AutoEqCurveError);
}

TEST(IirAutoEq, FitsTheModelCurveReproduciblyAndSorted)
{
    const Problem p;
    const BiquadBank found = waitForBank(Zan::computeIirAutoEq(referenceCurve(), grid48k, 3, 17));
    ASSERT_EQ(found.size(), 3u);
    // The curve is a bump at 1 kHz and a dip at 8 kHz: three filters fit it far better than none.
    EXPECT_LT(p.rate(found), 0.05 * p.rate({}));
    // Maps type numbers to their place in the expected order: 3, 6, 4, 8, 1. Filters of equal type
    // must rise in frequency, and at() throws for a type outside this map.
    const std::map<int, int> rank{{3, -2}, {6, -1}, {4, 0}, {8, 1}, {1, 2}};
    for (std::size_t i = 1; i < found.size(); ++i) {
        const int a = rank.at(found[i - 1]->type()), b = rank.at(found[i]->type());
        EXPECT_TRUE(a < b || (a == b && found[i - 1]->freq() <= found[i]->freq()));
    }

    // The same seed gives the same filters while another search runs beside it.
    auto again = Zan::computeIirAutoEq(referenceCurve(), grid48k, 3, 17);
    // Started before the first future is waited for, with another seed, so random state shared
    // between searches could show up as changed parameters.
    auto other = Zan::computeIirAutoEq(referenceCurve(), grid48k, 3, 18);
    const BiquadBank repeated = waitForBank(again);
    waitForBank(other);
    ASSERT_EQ(repeated.size(), found.size());
    for (std::size_t i = 0; i < found.size(); ++i)
        EXPECT_EQ(repeated[i]->param(), found[i]->param());
}

TEST(IirAutoEq, NoFiltersAskedGivesAnEmptyBank)
{
    EXPECT_TRUE(waitForBank(Zan::computeIirAutoEq(referenceCurve(), grid48k, 0, 1)).empty());
    EXPECT_TRUE(waitForBank(Zan::computeIirAutoEq(referenceCurve(), grid48k, -3, 1)).empty());
}

TEST(IirAutoEq, TargetThatIsNotANumberAddsNoFilter)
{
    // The logarithm of a negative gain is NaN, so -1 spoils the target just as a NaN gain does,
    // unlike zero, which is limited.
    for (double bad : {std::numeric_limits<double>::quiet_NaN(), -1.0}) {
        SCOPED_TRACE(bad);
        std::vector<double> curve = referenceCurve();
        // Twenty bad bins are enough: the search must return no filters at all, although two are
        // asked for.
        std::fill(curve.begin() + 390, curve.begin() + 410, bad); // around 1.15 kHz
        EXPECT_TRUE(waitForBank(Zan::computeIirAutoEq(curve, grid48k, 2, 1)).empty());
    }
}

} // namespace
