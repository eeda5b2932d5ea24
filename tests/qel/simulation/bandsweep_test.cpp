/*
 * Checks that a band sweep starts and ends where its band type says, that its bands have the
 * expected midbands, edges and point counts, and that their frequencies reach the frequency set as
 * angular frequencies. The expected bands come from a CSV table keyed by band type. makeOmgVector
 * serves as the reference for the frequency set and is itself pinned to plain numbers in the last
 * test.
 */
#include "qel/simulation/bandsweep.h"
#include "qel/simulation/makeomgvector.h"
#include "qel/simulation/simulationerror.h"

#include "support/csvtable.h"

#include <gtest/gtest.h>

#include <QMap>

namespace {

TEST(BandSweepTest, StopsAtTheFirstBandReaching20kHzWithTheTablesMidbandsAndEdges)
{
    // type -> rows (index, midband, lower, upper) of the band tables
    QMap<int, QVector<QVector<double>>> table;
    // Row order matters: band i of a sweep is compared with the i-th row read for its type, not
    // with a row looked up by index.
    for (const auto &row : TestData::readCsvNumbers(QStringLiteral("measurement/din_bands.csv"), 5))
        table[static_cast<int>(row[0])].append(row);
    const struct
    {
        Zan::Din::BandType type;
        int bands;
        // Both band edges count as points, so Octave has 25 points for 24 steps, Third 9 for 8 and
        // Octave1_24 just its 2 edges.
        int pointsPerBand;
    } cases[] = {{Zan::Din::Broadband, 1, 241}, {Zan::Din::Octave3, 3, 73},    {Zan::Din::Octave, 10, 25},
                 {Zan::Din::Third, 30, 9},      {Zan::Din::Octave1_6, 59, 5}, {Zan::Din::Octave1_12, 118, 3},
                 {Zan::Din::Octave1_24, 236, 2}};
    for (const auto &c : cases) {
        const std::vector<Qel::SweepBand> sweep = Qel::bandSweep(c.type);
        // Fatal on a mismatch, because the loop below indexes the sweep up to c.bands.
        ASSERT_EQ(static_cast<int>(sweep.size()), c.bands) << c.type;
        for (int i = 0; i < c.bands; ++i) {
            const Qel::SweepBand &band = sweep[static_cast<std::size_t>(i)];
            EXPECT_EQ(band.frequenciesHz.size(), c.pointsPerBand) << c.type << " band " << i;
            if (c.type == Zan::Din::Broadband) {
                EXPECT_EQ(band.midbandHz, 2000.0);
                EXPECT_NEAR(band.frequenciesHz.front(), 22.387211385683401, 1e-9);
                EXPECT_NEAR(band.frequenciesHz.back(), 22387.211385683389, 1e-6);
                continue;
            }
            const QVector<double> &row = table[c.type][i];
            EXPECT_NEAR(band.midbandHz, row[2], 1e-9 * row[2]) << c.type << " band " << i;
            EXPECT_NEAR(band.frequenciesHz.front(), row[3], 1e-9 * row[3]) << c.type << " band " << i;
            EXPECT_NEAR(band.frequenciesHz.back(), row[4], 1e-9 * row[4]) << c.type << " band " << i;
        }
        EXPECT_GE(sweep.back().frequenciesHz.back(), 20000.0) << c.type;
        if (sweep.size() > 1) {
            // The last band is the first to reach 20 kHz: had the one before it got there too, the
            // sweep would be a band too long.
            EXPECT_LT(sweep[sweep.size() - 2].frequenciesHz.back(), 20000.0) << c.type;
        }
    }
}

TEST(BandSweepTest, FrequencySetHoldsTheBandsFrequencies)
{
    // Counting through the types as integers relies on the enumerators being consecutive.
    for (int type = Zan::Din::Broadband; type <= Zan::Din::Octave1_24; ++type) {
        for (const Qel::SweepBand &band : Qel::bandSweep(static_cast<Zan::Din::BandType>(type))) {
            const Zan::LogFrequencySet set = Qel::frequencySetOf(band);
            const std::vector<double> omegas = Qel::makeOmgVector(band.frequenciesHz);
            ASSERT_EQ(set.omegas.size(), omegas.size());
            for (std::size_t k = 0; k < omegas.size(); ++k)
                EXPECT_NEAR(set.omegas[k], omegas[k], 1e-9 * omegas[k]) << type;
        }
    }
    EXPECT_EQ(Qel::frequencySetOf(Qel::bandSweep(Zan::Din::Broadband).front()).firstBand, -132);
}

TEST(BandSweepTest, RefusesValuesThatAreNoBandType)
{
    EXPECT_THROW(Qel::bandSweep(static_cast<Zan::Din::BandType>(7)), Qel::SimulationError);
    EXPECT_THROW(Qel::bandSweep(static_cast<Zan::Din::BandType>(-1)), Qel::SimulationError);
}

TEST(MakeOmgVectorTest, AngularFrequenciesInOrder)
{
    EXPECT_EQ(Qel::makeOmgVector({1000.0}), std::vector<double>{6283.185307179586});
    EXPECT_TRUE(Qel::makeOmgVector({}).empty());
    // Descending input stays descending: the values are converted in place, not sorted.
    EXPECT_EQ(Qel::makeOmgVector({2.0, 1.0}), (std::vector<double>{2.0 * 6.283185307179586, 6.283185307179586}));
}

} // namespace
