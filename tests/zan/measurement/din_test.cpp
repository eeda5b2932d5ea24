/*
 * Checks the tables and computations behind frequency bands, from broadband down to 1/24 octave,
 * against a reference file and hand-picked values. A band is addressed by its type and a
 * zero-based index, and its edges and inner points come from one grid of 241 frequencies, 1/24
 * octave apart. Threads racing for the first use of that grid must get the same numbers, and later
 * tests rely on the sharing when they compare band edges for exact equality.
 */
#include "zan/measurement/din.h"

#include "support/testdata.h"

#include <gtest/gtest.h>

#include <QList>

#include <atomic>
#include <cmath>
#include <thread>

namespace {

using Zan::Din;

// One past the last known type, as the types run from 0 to 6.
const auto UnknownType = static_cast<Din::BandType>(7);

// Runs first in this file so that the grid is still unbuilt when the threads ask for it.
TEST(DinTest, ConcurrentFirstUseGivesOneGrid)
{
    constexpr int Threads = 8;
    std::atomic<int> ready{0};
    // Sized before the threads start, so that each writes its own element and no lock is needed.
    std::vector<std::vector<double>> results(Threads);
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t) {
        threads.emplace_back([&, t] {
            ++ready;
            // Spins until the last thread has arrived, so that the calls below start nearly
            // together. Without it the first thread could finish the grid before the others exist.
            while (ready.load() < Threads) {
            }
            results[static_cast<std::size_t>(t)] = Din::frequencyBandVector(Din::Broadband, 0);
        });
    }
    // The results may be read once the threads are joined; a thread destroyed while joinable would
    // end the program.
    for (std::thread &thread : threads)
        thread.join();
    for (const auto &r : results) {
        ASSERT_EQ(r.size(), 241u);
        EXPECT_EQ(r, results.front());
    }
}

// Every band of every type against tests/data/measurement/din_bands.csv, made by make_din_bands.py
// straight from the IEC 61260 formulas.
TEST(DinTest, BandsMatchIecReference)
{
    const QList<QByteArray> lines = TestData::read(QStringLiteral("measurement/din_bands.csv")).split('\n');
    int rows = 0;
    for (int l = 1; l < lines.size(); ++l) {
        if (lines[l].trimmed().isEmpty())
            continue;
        const QList<QByteArray> f = lines[l].split(',');
        // Stops the test here on a malformed row, as the fields below are read by index up to 5.
        ASSERT_EQ(f.size(), 6) << "line " << l + 1;
        const auto type = static_cast<Din::BandType>(f[0].toInt());
        const int i = f[1].toInt();
        const double mid = f[2].toDouble();
        const double lower = f[3].toDouble();
        const double upper = f[4].toDouble();
        SCOPED_TRACE(testing::Message() << "type " << int(type) << " band " << i);
        ++rows;
        // The tolerance grows with the frequency, so 25 Hz and 20 kHz are held to the same
        // relative error.
        EXPECT_NEAR(Din::exactMidbandByIndex(type, i), mid, mid * 1e-12);
        const std::vector<double> v = Din::frequencyBandVector(type, i);
        ASSERT_GE(v.size(), 2u);
        EXPECT_NEAR(v.front(), lower, lower * 1e-12);
        EXPECT_NEAR(v.back(), upper, upper * 1e-12);
        // The points between the edges are the 1/24-octave steps of the grid.
        for (std::size_t k = 1; k < v.size(); ++k)
            EXPECT_NEAR(v[k] / v[k - 1], std::pow(10.0, 0.0125), 1e-12);
        // An octave spans 24 grid steps and so has 25 points, a third 8 steps and 9 points, the
        // three-octave band 72 steps and 73 points.
        EXPECT_EQ(v.size(), static_cast<std::size_t>(std::lround(24.0 / Din::bForBandType(type))) + 1);
        if (!f[5].isEmpty()) {
            EXPECT_EQ(Din::frequencyBandName(type, i), QString::fromLatin1(f[5]));
            // value() yields an empty string for an index past the list, so a short list fails the
            // comparison and does not crash.
            EXPECT_EQ(Din::bandNamesForBandType(type).value(i), QString::fromLatin1(f[5]));
        }
    }
    // 460 rows, the band counts of the six types without broadband. An empty or shortened file
    // would otherwise pass unnoticed.
    EXPECT_EQ(rows, 3 + 10 + 30 + 59 + 119 + 239);
}

TEST(DinTest, ExactMidbands)
{
    struct Case
    {
        Din::BandType type;
        int i;
        double hz;
        double tolerance;
    };
    // Tolerance 0 asks for the exact number, which includes the -1 for unknown types. Types with
    // an even number of bands per octave have no midband at 1000 Hz: band 31 of the 1/6 octaves
    // lies at 1000 * 10^-0.025 = 944.061.
    const Case cases[] = {
        {Din::Octave, 5, 1000.0, 0.0},        {Din::Third, 16, 1000.0, 0.0},      {Din::Octave3, 1, 1000.0, 0.0},
        {Din::Octave1_6, 31, 944.061, 1e-3},  {Din::Octave1_24, 130, 985.712, 1e-3}, {Din::Broadband, 0, 2000.0, 0.0},
        {UnknownType, 0, -1.0, 0.0},          {static_cast<Din::BandType>(-1), 3, -1.0, 0.0},
        {Din::Octave, 0, 31.62, 5e-3},        {Din::Octave, 9, 15849.0, 0.5},     {Din::Third, 0, 25.12, 5e-3},
        {Din::Third, 29, 19953.0, 0.5},       {Din::Octave1_6, 0, 26.61, 5e-3},   {Din::Octave1_6, 58, 21135.0, 0.5},
        {Din::Octave1_12, 0, 24.41, 5e-3},    {Din::Octave1_12, 118, 21752.0, 0.5}, {Din::Octave1_24, 0, 23.37, 5e-3},
        {Din::Octave1_24, 238, 22067.0, 0.5},
    };
    for (const Case &c : cases)
        EXPECT_NEAR(Din::exactMidbandByIndex(c.type, c.i), c.hz, c.tolerance) << int(c.type) << " " << c.i;
}

TEST(DinTest, TypeTable)
{
    const int counts[] = {1, 3, 10, 30, 59, 119, 239};
    const double bs[] = {0.0, 1.0 / 3.0, 1.0, 3.0, 6.0, 12.0, 24.0};
    const char *names[] = {"broadband", "3 octaves", "octave", "third", "1/6 octave", "1/12 octave", "1/24 octave"};
    for (int t = 0; t < 7; ++t) {
        const auto type = static_cast<Din::BandType>(t);
        EXPECT_EQ(Din::nAvailableBands(type), counts[t]);
        EXPECT_DOUBLE_EQ(Din::bForBandType(type), bs[t]);
        EXPECT_EQ(Din::bandTypeName(type), QString::fromLatin1(names[t]));
        EXPECT_EQ(Din::bandNamesForBandType(type).size(), counts[t]);
    }
    // The difference equals the band count, so End is exclusive.
    EXPECT_EQ(Din::Third_End - Din::Third_Start, 30);
    EXPECT_EQ(Din::Octave1_6End - Din::Octave1_6Start, 59);
    EXPECT_EQ(Din::Octave1_12End - Din::Octave1_12Start, 119);
    EXPECT_EQ(Din::Octave1_24End - Din::Octave1_24Start, 239);
    EXPECT_EQ(Din::BandTypeNames.size(), 7);
}

TEST(DinTest, UnknownTypesAndBandsGiveNothing)
{
    for (const auto type : {UnknownType, static_cast<Din::BandType>(-1)}) {
        EXPECT_EQ(Din::nAvailableBands(type), 0);
        EXPECT_EQ(Din::bForBandType(type), 0.0);
        EXPECT_TRUE(Din::bandNamesForBandType(type).isEmpty());
        EXPECT_TRUE(Din::frequencyBandName(type, 0).isEmpty());
        EXPECT_TRUE(Din::bandTypeName(type).isEmpty());
        EXPECT_TRUE(Din::frequencyBandVector(type, 0).empty());
    }
    // A band index the type does not have must not read past a table or the edge grid.
    const std::pair<Din::BandType, int> outside[] = {
        {Din::Broadband, 1}, {Din::Octave3, 3},   {Din::Octave, -1},     {Din::Octave, 10},
        {Din::Third, 30},    {Din::Octave1_6, 59}, {Din::Octave1_12, 119}, {Din::Octave1_24, 239},
    };
    for (const auto &[type, i] : outside) {
        EXPECT_TRUE(Din::frequencyBandVector(type, i).empty()) << int(type) << " " << i;
        EXPECT_TRUE(Din::frequencyBandName(type, i).isEmpty()) << int(type) << " " << i;
    }
}

TEST(DinTest, Names)
{
    // x counts bands from 1000 Hz. For even b the midband is 1000 * 10^(0.3 * (2x + 1) / (2b)): x
    // = -1, b = 6 gives 944 Hz, shown as 940 Hz.
    const std::tuple<int, int, const char *> nominal[] = {
        {-1, 6, "940 Hz"}, {0, 6, "1060 Hz"}, {-131, 24, "23.4 Hz"}, {107, 24, "22100 Hz"}, {-32, 6, "26.6 Hz"},
        {0, 3, "1000 Hz"}, {0, 1, "1000 Hz"}, {13, 3, "20000 Hz"},
    };
    for (const auto &[x, b, text] : nominal)
        EXPECT_EQ(Din::nominalMidband(x, b), QString::fromLatin1(text)) << x << " " << b;

    const QStringList twelfth = Din::bandNamesForBandType(Din::Octave1_12);
    ASSERT_EQ(twelfth.size(), 119);
    EXPECT_EQ(twelfth.first(), QStringLiteral("24.4 Hz"));
    EXPECT_EQ(twelfth.last(), QStringLiteral("21800 Hz"));

    EXPECT_EQ(Din::frequencyBandName(Din::Third, 16), QStringLiteral("1 kHz"));
    EXPECT_EQ(Din::frequencyBandName(Din::Octave1_6, 31), QStringLiteral("940 Hz"));
    EXPECT_EQ(Din::frequencyBandName(Din::Broadband, 0), QStringLiteral("20 Hz - 20 kHz"));
    EXPECT_EQ(Din::frequencyBandName(Din::Octave3, 2), QStringLiteral("8 kHz"));
    EXPECT_EQ(Din::bandNamesForBandType(Din::Broadband), QStringList{QStringLiteral("20 Hz - 20 kHz")});
    EXPECT_EQ(Din::bandNamesForBandType(Din::Octave), Din::NominalOctaveMidbands);
    EXPECT_EQ(Din::NominalOctaveMidbands.first(), QStringLiteral("31.5 Hz"));
    EXPECT_EQ(Din::NominalThirdMidbands.size(), 30);
    EXPECT_EQ(Din::NominalThirdMidbands.at(21), QStringLiteral("3.15 kHz"));
    EXPECT_EQ(Din::bandNameContentLength(), 12);
}

TEST(DinTest, BandVectors)
{
    const std::vector<double> octave = Din::frequencyBandVector(Din::Octave, 5);
    ASSERT_EQ(octave.size(), 25u);
    EXPECT_NEAR(octave.front(), 707.95, 5e-3);
    EXPECT_NEAR(octave.back(), 1412.54, 5e-3);
    // Twelve of the 24 steps up from the lower edge is the middle of the octave: 707.95 * 10^(12 *
    // 0.0125) = 1000.
    EXPECT_NEAR(octave[12], 1000.0, 1e-9);

    const std::vector<double> all = Din::frequencyBandVector(Din::Broadband, 0);
    ASSERT_EQ(all.size(), 241u);
    EXPECT_NEAR(all.front(), 22.387, 5e-4);
    EXPECT_NEAR(all.back(), 22387.0, 0.5);

    const std::vector<double> top = Din::frequencyBandVector(Din::Octave1_24, 238);
    ASSERT_EQ(top.size(), 2u);
    // The top 1/24 octave band is the last single step of the grid, points 239 and 240, so the
    // values must be identical.
    EXPECT_EQ(top[0], all[239]);
    EXPECT_EQ(top[1], all[240]);

    // Every type's highest band ends on the grid's last point, neighbours share their edge.
    for (int t = 1; t < 7; ++t) {
        const auto type = static_cast<Din::BandType>(t);
        const int n = Din::nAvailableBands(type);
        EXPECT_EQ(Din::frequencyBandVector(type, n - 1).back(), all.back()) << t;
        for (int i = 1; i < n; ++i)
            EXPECT_EQ(Din::frequencyBandVector(type, i).front(), Din::frequencyBandVector(type, i - 1).back());
    }
}

} // namespace
