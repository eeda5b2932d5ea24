// The computations on a small piston system against numpy: the test writes the complex pressures of
// the system (CORVANA_WRITE_SIMULATION_FIXTURES=1), tests/data/simulation/make_simulation_reference.py
// models the same system, stops when the pressures differ from its own, and computes band levels,
// averages, the auto-EQ sum and the arrival from its pressures. Without the variable the test checks
// that the system still produces the committed pressures, then compares with numpy's numbers.
#include "qel/simulation/bandcaches.h"
#include "qel/simulation/bandsweep.h"
#include "qel/simulation/fieldtasks.h"
#include "qel/simulation/gridomegas.h"
#include "qel/simulation/modelcurvetasks.h"
#include "qel/simulation/responsetasks.h"
#include "qel/simulation/widenedpoint.h"

#include "pistonsystem.h"
#include "support/csvtable.h"
#include "support/testdata.h"

#include "zan/response/speedofsound.h"

#include <QFile>
#include <QMap>
#include <QTextStream>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <tuple>

namespace {

using namespace PistonSystem;

// The 1025 here is also the literal curve length in the auto-EQ test, and piston_bins.csv holds
// fields at the frequencies of this grid, so a change here has to be made in the loops and the
// fixtures too.
const Zan::SamplingMetaData CurveGrid(48000.0, 1025);
// One weight per point, indexed with the point's number. They sum to 1, because the expected mean
// further down is a plain weighted sum with no division by the total.
const double Weights[] = {0.2, 0.3, 0.5};

// Flattens the broadband sweep into one list, band after band, without sorting or dropping
// repeats. The position in this list is the index column of piston_fields.csv and the frequency
// key of the kind 1 values, so the order must stay.
std::vector<double> broadbandOmegas()
{
    std::vector<double> omegas;
    for (const Qel::SweepBand &band : Qel::bandSweep(Zan::Din::Broadband))
        for (double f : band.frequenciesHz)
            omegas.push_back(6.283185307179586 * f);
    return omegas;
}

// The spectrum the arrival of speaker 0 at point 0 is read from, shifted as the delay task shifts it.
struct ArrivalCase
{
    double preShiftS;
    std::vector<std::complex<double>> shifted;
};

// The pre-shift is worked out from the speaker's nominal delay and the flight time from (0, 0,
// 1.5) to the point. The delay is dereferenced unchecked, so speaker 0 must have one.
ArrivalCase arrivalCase(const AudioSystem &system)
{
    const AudioSystem::Speaker &speaker = system.speakers()[0];
    const QVector3D p = points()[0];
    const double flightS = static_cast<double>((p - QVector3D(0.0f, 0.0f, 1.5f)).length()) / Zan::speedOfSound(20.0);
    ArrivalCase c{Qel::arrivalPreShift(*Qel::nominalSpeakerDelay(system, speaker), flightS), {}};
    const auto field = Qel::complexSpeakerField(system, speaker, Qel::widened(p), Zan::StandardGrid);
    // Multiplying bin k by exp(-i k step t) moves the response later by t seconds. Bin 0 is left
    // as it is. The arrival test takes the same t off again.
    for (std::size_t k = 0; k < field.size(); ++k)
        c.shifted.push_back(field[k] * std::exp(std::complex<double>(0.0, -static_cast<double>(k) * Zan::StandardGrid.omegaStep() * c.preShiftS)));
    return c;
}

// point, speaker (or -1), index, complex value
using FieldRow = std::tuple<int, int, int, std::complex<double>>;

// Rows come out by point, then speaker, then frequency. expectRows pairs them with the file by
// position, so these loops must keep the order in which the file was written.
std::vector<FieldRow> fieldRows(const AudioSystem &system, const std::vector<double> &omegas)
{
    std::vector<FieldRow> rows;
    for (int p = 0; p < points().size(); ++p)
        for (int s = 0; s < 2; ++s) {
            const auto field = system.complexFieldForSpeaker(omegas, Qel::widened(points()[p]),
                                                             system.speakers()[static_cast<std::size_t>(s)], true);
            for (std::size_t k = 0; k < field.size(); ++k)
                rows.emplace_back(p, s, static_cast<int>(k), field[k]);
        }
    return rows;
}

void writeRows(const QString &name, const std::vector<FieldRow> &rows)
{
    QFile file(TestData::path(QStringLiteral("simulation/") + name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QTextStream out(&file);
    // Values go out with 17 significant digits, enough for a double to read back as the same
    // double. With fewer, the check that follows a write would measure the rounding of the text.
    out << "point,speaker,index,re,im\n";
    for (const auto &[p, s, k, v] : rows)
        out << p << ',' << s << ',' << k << ',' << QString::number(v.real(), 'g', 17) << ','
            << QString::number(v.imag(), 'g', 17) << '\n';
}

// Only the real and imaginary columns are compared; point, speaker and index serve the reader of
// the file. The size check comes first because the loops index the stored rows by the position in
// rows.
void expectRows(const QString &name, const std::vector<FieldRow> &rows)
{
    const auto stored = TestData::readCsvNumbers(QStringLiteral("simulation/") + name, 5);
    ASSERT_EQ(static_cast<std::size_t>(stored.size()), rows.size()) << name.toStdString();
    const auto storedAt = [&stored](std::size_t i) {
        return std::complex<double>(stored[static_cast<int>(i)][3], stored[static_cast<int>(i)][4]);
    };
    // Optimised and debug builds round the large phases apart by some 1e-12 of the field, so a value
    // that nearly cancels is held to the file's largest value, not to itself.
    double largest = 0.0;
    for (std::size_t i = 0; i < rows.size(); ++i)
        largest = std::max(largest, std::abs(storedAt(i)));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::complex<double> v = std::get<3>(rows[i]);
        const std::complex<double> s = storedAt(i);
        // With a largest value of 2, a stored zero may be off by 2e-12 and a stored 2 by 4e-12.
        // The 1e-300 keeps the bound above zero when the whole file is zero.
        ASSERT_LE(std::abs(v - s), 1e-12 * (std::abs(s) + largest) + 1e-300) << name.toStdString() << " row " << i;
    }
}

// The suite set-up first ties the system's pressures to the committed files, and the tests then
// compare results with the numbers numpy derived from them. A failure in the set-up therefore
// means the expected values may belong to another system.
class SimulationReferenceTest : public ::testing::Test
{
protected:
    // Runs once before the tests of the suite, and being static it builds its own system. A fatal
    // assertion in a helper leaves only that helper, so the remaining files are still compared.
    static void SetUpTestSuite()
    {
        const AudioSystem system = twoByTwo();
        const ArrivalCase arrival = arrivalCase(system);
        std::vector<FieldRow> impulse;
        for (std::size_t k = 0; k < arrival.shifted.size(); ++k)
            impulse.emplace_back(0, 0, static_cast<int>(k), arrival.shifted[k]);
        const std::vector<std::pair<QString, std::vector<FieldRow>>> files{
            {QStringLiteral("piston_fields.csv"), fieldRows(system, broadbandOmegas())},
            {QStringLiteral("piston_bins.csv"), fieldRows(system, Qel::gridOmegas(CurveGrid))},
            {QStringLiteral("piston_arrival.csv"), impulse}};
        // Being set is what counts, not the value: the variable set to 0 writes as well.
        const bool write = qEnvironmentVariableIsSet("CORVANA_WRITE_SIMULATION_FIXTURES");
        for (const auto &[name, rows] : files) {
            // Written files are read back and compared at once, so a write run also checks the
            // round trip through the text.
            if (write)
                writeRows(name, rows);
            expectRows(name, rows);
        }
    }

    // kind -> (a, b, c) -> value
    static QMap<std::tuple<int, int, int>, double> expected(int kind)
    {
        // A key that appears twice for one kind keeps its last value, and a key that is absent
        // reads as 0.0 through value(). Callers for whom 0.0 would hide a gap test with contains()
        // or pass another default.
        QMap<std::tuple<int, int, int>, double> values;
        for (const auto &row : TestData::readCsvNumbers(QStringLiteral("simulation/piston_expected.csv"), 5))
            if (static_cast<int>(row[0]) == kind)
                values.insert({static_cast<int>(row[1]), static_cast<int>(row[2]), static_cast<int>(row[3])}, row[4]);
        return values;
    }

    const AudioSystem system = twoByTwo();
};

// Kind 0 is keyed by band type, point and band index. The threaded curve is compared with the
// direct one first, so the numpy comparison below covers both.
TEST_F(SimulationReferenceTest, BandLevelsAtAPoint)
{
    const auto levels = expected(0);
    ASSERT_FALSE(levels.isEmpty());
    for (Zan::Din::BandType type : {Zan::Din::Broadband, Zan::Din::Octave, Zan::Din::Third}) {
        for (int p = 0; p < points().size(); ++p) {
            const QVector<QPointF> curve = Qel::responseForBands(system, Qel::widened(points()[p]), type);
            const QVector<QPointF> threaded = Qel::runResponseForBands(system, points()[p], type).result();
            ASSERT_EQ(threaded, curve);
            for (int i = 0; i < curve.size(); ++i) {
                // Without this check a missing row would be compared as a level of 0.0.
                ASSERT_TRUE(levels.contains({type, p, i})) << type << ' ' << p << ' ' << i;
                EXPECT_NEAR(curve[i].y(), levels.value({type, p, i}), 1e-9) << type << " point " << p << " band " << i;
            }
        }
    }
}

TEST_F(SimulationReferenceTest, LevelsAtFrequencies)
{
    const auto levels = expected(1);
    QVector<double> frequencies;
    for (double omega : broadbandOmegas())
        frequencies.append(omega / 6.283185307179586);
    for (int p = 0; p < points().size(); ++p) {
        const QVector<QPointF> curve = Qel::runResponseAtFrequencies(system, points()[p], frequencies).result();
        ASSERT_EQ(curve.size(), frequencies.size());
        for (int k = 0; k < curve.size(); ++k) {
            // The task has to hand the requested frequency back unchanged, so x is compared
            // without a tolerance.
            EXPECT_EQ(curve[k].x(), frequencies[k]);
            EXPECT_NEAR(curve[k].y(), levels.value({p, k, 0}), 1e-9) << "point " << p << " frequency " << k;
        }
    }
}

// The mean is taken over levels, not over pressures: levels of 60, 70 and 80 at the three points
// give 0.2 * 60 + 0.3 * 70 + 0.5 * 80 = 73.
TEST_F(SimulationReferenceTest, AveragedResponsesAreTheWeightedMeanOfLevels)
{
    const auto averaged = expected(2);
    Qel::WeightedPoints weighted;
    for (int p = 0; p < points().size(); ++p)
        weighted.append({points()[p], Weights[p]});
    auto caches = std::make_shared<const Qel::BandCaches>(Qel::buildBandCaches(system, Zan::Din::Third));
    const QVector<QPointF> bands = Qel::mapAveragedResponseForBands(caches, weighted).result();
    const QVector<QPointF> single = Qel::responseForBands(system, Qel::widened(points()[0]), Zan::Din::Third);
    // The count is fixed here so that an empty or short result cannot pass by skipping the loop.
    ASSERT_EQ(bands.size(), 30);
    for (int i = 0; i < bands.size(); ++i) {
        EXPECT_EQ(bands[i].x(), single[i].x());
        EXPECT_NEAR(bands[i].y(), averaged.value({Zan::Din::Third, 0, i}), 1e-9) << "band " << i;
    }

    const auto levels = expected(1);
    QVector<double> frequencies;
    for (double omega : broadbandOmegas())
        frequencies.append(omega / 6.283185307179586);
    const QVector<QPointF> curve = Qel::mapAveragedResponseAtFrequencies(system, frequencies, weighted).result();
    ASSERT_EQ(curve.size(), frequencies.size());
    for (int k = 0; k < curve.size(); ++k) {
        // The mean is formed here from the kind 1 levels of the single points, since kind 2 is
        // used for the bands only.
        const double mean = Weights[0] * levels.value({0, k, 0}) + Weights[1] * levels.value({1, k, 0})
                            + Weights[2] * levels.value({2, k, 0});
        EXPECT_NEAR(curve[k].y(), mean, 1e-9) << k;
    }
}

TEST_F(SimulationReferenceTest, AveragedResponsesEdgeCases)
{
    auto caches = std::make_shared<const Qel::BandCaches>(Qel::buildBandCaches(system, Zan::Din::Octave));
    // No points give an empty curve rather than a division by a zero total, and on the next line
    // no frequencies do the same.
    EXPECT_TRUE(Qel::mapAveragedResponseForBands(caches, {}).result().isEmpty());
    EXPECT_TRUE(Qel::mapAveragedResponseAtFrequencies(system, {}, {{points()[0], 1.0}}).result().isEmpty());
    // One point of weight 1 is that point's own curve.
    const QVector<QPointF> one = Qel::mapAveragedResponseAtFrequencies(system, {1000.0, 100.0, 1000.0}, {{points()[1], 1.0}}).result();
    // The request 1000, 100, 1000 is unsorted and has a repeat; both must survive in the averaged
    // curve as they do in the direct one.
    EXPECT_EQ(one, Qel::responseAtFrequencies(system, Qel::widened(points()[1]), {1000.0, 100.0, 1000.0}));
    const QVector<QPointF> octaves = Qel::mapAveragedResponseForBands(caches, {{points()[1], 1.0}}).result();
    const QVector<QPointF> plain = Qel::responseForBands(system, Qel::widened(points()[1]), Zan::Din::Octave);
    ASSERT_EQ(octaves.size(), 10);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(octaves[i].x(), plain[i].x());
        EXPECT_NEAR(octaves[i].y(), plain[i].y(), 1e-9);
    }
}

// Kind 3 holds pressures and kind 4 the source curve, both keyed by bin. The source curve is
// compared directly, the model curve by way of the config's own computation.
TEST_F(SimulationReferenceTest, AutoEqCurvesFromWeightedSamples)
{
    const auto pressures = expected(3);
    const auto source = expected(4);
    QVector<QPair<Zan::Point, double>> samples;
    for (int p = 0; p < points().size(); ++p)
        samples.append({Qel::widened(points()[p]), Weights[p]});
    const Zan::AutoEqConfig config;
    const Qel::Kep::AutoEqCurves curves =
        Qel::threadedComputeModelCurveFromWeightedSamples(samples, system, CurveGrid, config).result();
    ASSERT_EQ(curves.srcCurve.size(), 1025);
    std::vector<float> numpyPressures;
    for (int i = 0; i < 1025; ++i) {
        numpyPressures.push_back(static_cast<float>(pressures.value({i, 0, 0})));
        // The tolerance is relative: a source value of 0.02 may be off by 2e-8.
        EXPECT_NEAR(curves.srcCurve[i], source.value({i, 0, 0}), 1e-6 * std::abs(source.value({i, 0, 0}))) << i;
    }
    // The reference runs the same computeModelCurve on numpy's pressures, so this comparison tests
    // what the task feeds into the model, not the model's formula.
    const std::vector<double> model = config.computeModelCurve(numpyPressures, CurveGrid, 48000.0);
    for (int i = 0; i < 1025; ++i)
        EXPECT_NEAR(curves.modelCurve[i], model[static_cast<std::size_t>(i)], 1e-5 * model[static_cast<std::size_t>(i)]) << i;
}

TEST_F(SimulationReferenceTest, ArrivalIsTheFirstSampleWithin20dBOfThePeak)
{
    // The default of -1 makes a missing row fail the next assertion, where 0.0 would pass for a
    // start at the first sample.
    const double start = expected(5).value({0, 0, 0}, -1.0);
    ASSERT_GE(start, 0.0);
    const ArrivalCase c = arrivalCase(system);
    const double arrival = Qel::arrivalTime(system, system.speakers()[0], Qel::widened(points()[0]), c.preShiftS);
    // The start is a sample index in the shifted response. With a start of 480 and a pre-shift of
    // 0.004 s the arrival is 0.01 - 0.004 = 0.006 s.
    EXPECT_NEAR(arrival, start / 48000.0 - c.preShiftS, 1e-12);
}

} // namespace
