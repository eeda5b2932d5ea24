// The directivity map's grid and normalisation and the analyser's C-weighted means against the
// numpy reference (tests/data/beam/make_directivity_reference.py).

#include "app/system/beam/cweightedmean.h"
#include "app/system/beam/directivitydata.h"

#include "support/testdata.h"
#include "zangui/plot/curveplot.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Checks the directivity grid, the normalisation, the level conversion and the C-weighted mean
// against numbers read from one stored JSON file. The helper parses it afresh for each test that
// asks, and the tests turn its arrays into vectors and compare element by element. Limits and
// degenerate input, such as ties, non-positive power and empty vectors, are checked against
// literals instead.
QJsonObject reference()
{
    return QJsonDocument::fromJson(TestData::read(QStringLiteral("beam/directivity_reference.json"))).object();
}

// A value that is no array gives an empty vector, so the size assertions in the tests must come
// before any indexing.
QVector<double> numbers(const QJsonValue &v)
{
    QVector<double> out;
    for (const QJsonValue &x : v.toArray())
        out << x.toDouble();
    return out;
}

TEST(DirectivityMath, GridMatchesTheReference)
{
    const QJsonObject ref = reference();
    const QVector<double> angles = numbers(ref.value("angles_deg"));
    const int n = DirectivityData::angleCount(DirectivityData::AngleStepDeg);
    ASSERT_EQ(n, 181);
    ASSERT_EQ(angles.size(), n);
    for (int j = 0; j < n; ++j)
        EXPECT_NEAR(DirectivityData::angleDeg(j, n), angles[j], 1e-12) << j;
    EXPECT_EQ(DirectivityData::angleDeg(90, n), 0.0);
    // The ends stop half a step short of 90°: 181 equal cells over 180° are 0.9945° wide, and 90
    // such steps from the middle sample give 89.503°.
    EXPECT_NEAR(DirectivityData::angleDeg(0, n), -89.50, 0.005);
    EXPECT_NEAR(DirectivityData::angleDeg(n - 1, n), 89.50, 0.005);

    const QVector<double> f = DirectivityData::frequenciesHz(), fRef = numbers(ref.value("frequencies_hz"));
    ASSERT_EQ(f.size(), 300);
    ASSERT_EQ(fRef.size(), 300);
    for (int i = 0; i < 300; ++i)
        EXPECT_NEAR(f[i], fRef[i], 1e-9) << i;
    EXPECT_NEAR(f.first(), 133.17, 0.005);
    EXPECT_NEAR(f.last(), 19966.83, 0.005);

    // Other steps: the count is odd, so 0° stays a sample.
    const struct
    {
        // A quotient that is already odd stays as it is (180 / 180 = 1), an even one gains a
        // sample (180 / 2 = 90 gives 91).
        double step;
        int count;
    } steps[] = {{1.0, 181}, {2.0, 91}, {0.5, 361}, {7.0, 27}, {180.0, 1}};
    for (const auto &s : steps)
        EXPECT_EQ(DirectivityData::angleCount(s.step), s.count) << s.step;
}

TEST(DirectivityMath, MaximumReferenceIsTheMeanOfTheTwoLargest)
{
    const QJsonObject ref = reference();
    const int rows = ref.value("raw_rows").toInt(), cols = ref.value("raw_columns").toInt();
    const QVector<double> raw = numbers(ref.value("raw_db"));
    const QVector<double> expected = numbers(ref.value("maximum_references_db"));
    ASSERT_EQ(raw.size(), rows * cols);
    const QVector<double> refs = DirectivityData::maximumReferences(raw, rows, cols);
    ASSERT_EQ(refs.size(), cols);
    for (int i = 0; i < cols; ++i)
        EXPECT_NEAR(refs[i], expected[i], 1e-12) << i;

    // Equal top levels put the column's maximum at exactly 0 dB.
    const QVector<double> tie{3.0, -1.0, 3.0};
    EXPECT_EQ(DirectivityData::maximumReferences(tie, 3, 1).at(0), 3.0);
}

TEST(DirectivityMath, LevelsAreFlooredBeforeTheLogarithm)
{
    EXPECT_NEAR(DirectivityData::levelDb(4.0e-10), 0.0, 1e-12);
    EXPECT_NEAR(DirectivityData::levelDb(4.0e-8), 20.0, 1e-12);
    for (double p : {0.0, -1.0, 1e-320}) {
        const double level = DirectivityData::levelDb(p);
        EXPECT_TRUE(std::isfinite(level)) << p;
        // The floor acts on the ratio to 4e-10: ten times the logarithm of the smallest normal
        // double, about 2.2e-308, is -3076.5.
        EXPECT_NEAR(level, -3076.5, 0.1) << p;
    }
}

TEST(CWeightedMean, MatchesTheReferenceOverTheDefaultFrequencies)
{
    const QJsonObject ref = reference();
    const QVector<double> &f = ZanGui::CurvePlot::DefaultFrequencyVector;
    ASSERT_EQ(f.size(), 1000);
    // The stored mean holds for exactly this formula on this frequency vector, so a change to
    // either needs a new reference value.
    QVector<double> curve, ones(f.size(), 1.0);
    for (double x : f)
        curve << 10.0 + 6.0 * std::log10(x / 1000.0) - 3.0 * std::cos(std::log(x));
    EXPECT_NEAR(cWeightedMean(f, curve), ref.value("c_weighted_mean_of_test_curve").toDouble(), 1e-9);
    EXPECT_NEAR(cWeightedMean(f, ones), ref.value("c_weighted_mean_of_ones").toDouble(), 1e-12);
    EXPECT_EQ(cWeightedMean({}, {}), 0.0);
}

} // namespace
