// Targets and applied items against scipy; tests/data/filters/make_crossover_reference.py made the numbers.
#include "qel/signalflow/crossovertargets.h"

#include "support/logcapture.h"
#include "support/testdata.h"
#include "support/testrepository.h"
#include "zan/common/dspenums.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/tiaddr.h"
#include "zan/preset/treeitem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

using namespace Zan;

namespace {

// Per reference chain, the (Hz, response) rows of a table with the columns [chain,] Hz, re, im.
std::map<int, QVector<QPair<double, std::complex<double>>>> referenceChains(const char *name, bool withChain)
{
    // Skips the header line and groups the remaining rows by chain number. With a chain column the
    // numbers start at column 1, so "2,1000,0.5,-0.5" adds (1000, 0.5-0.5i) to chain 2. Without
    // one they start at column 0 and the whole table lands under key 0. Rows keep the order of the
    // table, which lets callers walk two chains side by side by index.
    std::map<int, QVector<QPair<double, std::complex<double>>>> chains;
    const QList<QByteArray> lines = TestData::read(QString::fromLatin1(name)).trimmed().split('\n');
    for (const QByteArray &line : lines.mid(1)) {
        const QList<QByteArray> f = line.split(',');
        const int c = withChain ? 1 : 0;
        const std::complex<double> value(f[c + 1].toDouble(), f[c + 2].toDouble());
        chains[withChain ? f[0].toInt() : 0].append(qMakePair(f[c].toDouble(), value));
    }
    return chains;
}

// Filters and targets are evaluated at angular frequency while the tables hold Hz, so each lookup
// goes through here.
double omegaOf(double hz)
{
    return 2.0 * M_PI * hz;
}

// Writes the values to consecutive positions of one tag: "frequency" with {100.0, 1000.0} sets
// frequency[0] and frequency[1]. The child items must exist beforehand, as the pointer is used
// unchecked.
void setValues(TreeItem *item, const char *tag, std::initializer_list<QVariant> values)
{
    int position = 0;
    for (const QVariant &value : values)
        item->child(QString::fromLatin1(tag), position++)->setData(value);
}

// A two-way preset at 96 kHz whose crossover FIR records carry the edges and EQ bands of the
// reference chains. The tests alter the live preset and build the target again, so a change shows
// up only in targets built after it.
class CrossoverTargetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        preset = emptyPreset(6500);
        const TIAddr device = TIAddr::fromString(QStringLiteral("/device"));
        preset->writeValue(device.child(SampleRateTag), 96000, false);
        preset->setNChildren(device, OutputTag, 2);
        preset->setNChildren(device, XoverLockTag, 1);
        // The band counts have to be set before the bands are filled in below. Output 0 gets one
        // active and one inactive band. Output 1 gets none, so its chain consists of its two
        // edges.
        preset->setNChildren(firAddress(0), EqTag, 2);
        preset->setNChildren(firAddress(1), EqTag, 0);

        TreeItem *low = fir(0);
        // Position 0 of characteristic, order and frequency describes the high-pass edge, position
        // 1 the low-pass edge. Output 0 thus passes from 100 Hz (Butterworth, order 2) to 1 kHz
        // (Linkwitz-Riley, order 4).
        setValues(low, "characteristic", {int(CharButterworth), int(CharLinkwitzRiley)});
        setValues(low, "order", {2, 4});
        setValues(low, "frequency", {100.0, 1000.0});
        low->setChildData(QStringLiteral("low-pass-only"), false);
        TreeItem *bell = low->child(EqTag, 0);
        setValues(bell, "eqtype", {int(EqBell)});
        setValues(bell, "frequency", {3000.0});
        setValues(bell, "quality", {2.0});
        setValues(bell, "gain", {3.0});
        setValues(bell, "active", {true});
        // The 12 dB would shift the response far beyond the tolerance if an inactive band were
        // counted.
        TreeItem *inactive = low->child(EqTag, 1);
        setValues(inactive, "gain", {12.0});
        setValues(inactive, "active", {false});

        TreeItem *high = fir(1);
        setValues(high, "characteristic", {int(CharLinkwitzRiley), int(CharButterworth)});
        setValues(high, "order", {4, 1});
        setValues(high, "frequency", {1000.0, 20000.0});
        high->setChildData(QStringLiteral("low-pass-only"), false);

        lock = preset->itemForAddress(TIAddr::fromString(QStringLiteral("/device/xover-lock[0]")));
        // The lock joins output 0 as the lower way with output 1 as the upper one. Compensation
        // starts switched off, so that the targets can first be compared with the bare chains.
        setValues(lock, "output-map", {0, 1});
        setValues(lock, "overlap-active", {false});
        setValues(lock, "overlap-ratio", {0.25});
    }

    static TIAddr firAddress(int output)
    {
        return TIAddr::fromString(QStringLiteral("/device/output[%1]/crossover-fir").arg(output));
    }
    TreeItem *fir(int output) const { return preset->itemForAddress(firAddress(output)); }

    std::unique_ptr<DPreset> preset;
    TreeItem *lock = nullptr;
    const std::map<int, QVector<QPair<double, std::complex<double>>>> chains
        = referenceChains("filters/crossover_target_reference.csv", true);
};

void expectMatches(const CrossoverTarget &target, const QVector<QPair<double, std::complex<double>>> &reference,
                   const char *what)
{
    ASSERT_FALSE(reference.isEmpty());
    for (const auto &row : reference) {
        EXPECT_NEAR(std::abs(target.valueAt(omegaOf(row.first)) - row.second), 0.0, 1e-9 * std::max(1.0, std::abs(row.second)))
            << what << " at " << row.first << " Hz";
    }
}

TEST_F(CrossoverTargetTest, EdgesAndActiveEqsOfTheCrossoverFirMatchScipy)
{
    expectMatches(Qel::Dev::buildChannelCrossoverTarget(preset.get(), 0), chains.at(0), "output 0");
    expectMatches(Qel::Dev::buildChannelCrossoverTarget(preset.get(), 1), chains.at(1), "output 1");
    // Chain 2 is output 0 once more without its 100 Hz high pass; the active bell remains part of
    // it.
    fir(0)->setChildData(QStringLiteral("low-pass-only"), true);
    expectMatches(Qel::Dev::buildChannelCrossoverTarget(preset.get(), 0), chains.at(2), "low-pass-only output 0");
}

// The correction is what turns the sum of both ways into a value of magnitude 1 with unchanged
// phase. If the sum is 0.8, it is 0.2. At ratio 0.25 the upper output takes 0.05 and the lower one
// 0.15, so together they reach 1.0.
TEST_F(CrossoverTargetTest, OverlapCompensationSumsFlatAndGivesTheUpperOutputTheRatio)
{
    setValues(lock, "overlap-active", {true});
    // The end points hand the whole correction to one way: 0.0 to the lower output, 1.0 to the
    // upper.
    for (const double ratio : {0.25, 0.0, 1.0}) {
        setValues(lock, "overlap-ratio", {ratio});
        const Zan::ChannelCrossoverTarget lower = Qel::Dev::buildChannelCrossoverTarget(preset.get(), 0);
        const Zan::ChannelCrossoverTarget upper = Qel::Dev::buildChannelCrossoverTarget(preset.get(), 1);
        // One index serves both chains, which relies on their rows listing the same frequencies in
        // the same order.
        for (int k = 0; k < chains.at(0).size(); ++k) {
            const double hz = chains.at(0)[k].first;
            const std::complex<double> low = chains.at(0)[k].second;
            const std::complex<double> high = chains.at(1)[k].second;
            const std::complex<double> sum = low + high;
            const std::complex<double> correction = sum / std::abs(sum) - sum;
            EXPECT_NEAR(std::abs(lower.valueAt(omegaOf(hz)) + upper.valueAt(omegaOf(hz))), 1.0, 1e-9) << ratio << " " << hz;
            EXPECT_NEAR(std::abs(upper.valueAt(omegaOf(hz)) - (high + ratio * correction)), 0.0, 1e-9) << ratio << " " << hz;
            EXPECT_NEAR(std::abs(lower.valueAt(omegaOf(hz)) - (low + (1.0 - ratio) * correction)), 0.0, 1e-9);
        }
    }
}

TEST_F(CrossoverTargetTest, MissingOutputsAndDanglingLocksGiveNoCompensation)
{
    setValues(lock, "overlap-active", {true});
    // The preset has two outputs, so index 7 leads nowhere. Compensation is switched on, yet
    // output 0 has to come out as its plain chain.
    setValues(lock, "output-map", {0, 7});
    expectMatches(Qel::Dev::buildChannelCrossoverTarget(preset.get(), 0), chains.at(0), "dangling upper output");
    setValues(lock, "output-map", {0, 0});
    expectMatches(Qel::Dev::buildChannelCrossoverTarget(preset.get(), 0), chains.at(0), "lock onto itself");

    // An output index outside the preset gives a target of exactly 1, so a caller multiplying by
    // it changes nothing. A null preset below gets the same answer.
    for (const int output : {-1, 2, 6}) {
        const Zan::ChannelCrossoverTarget unity = Qel::Dev::buildChannelCrossoverTarget(preset.get(), output);
        EXPECT_EQ(unity.valueAt(omegaOf(1000.0)), std::complex<double>(1.0, 0.0)) << output;
    }
    EXPECT_EQ(Qel::Dev::buildChannelCrossoverTarget(nullptr, 0).valueAt(omegaOf(1000.0)), std::complex<double>(1.0, 0.0));
}

TEST(ApplyActiveFilterItems, MultipliesByActiveItemsAndEndsQuietlyAtHalfTheRate)
{
    std::unique_ptr<DPreset> preset = emptyPreset(6500);
    const TIAddr output = TIAddr::fromString(QStringLiteral("/device/output[0]"));
    preset->setNChildren(output, EqTag, 2);
    preset->setNChildren(output, FilterTag, 1);
    TreeItem *shelf = preset->itemForAddress(output.child(EqTag, 0));
    setValues(shelf, "eqtype", {int(EqLowShelf12)});
    setValues(shelf, "frequency", {200.0});
    setValues(shelf, "quality", {0.7});
    setValues(shelf, "gain", {6.0});
    setValues(shelf, "active", {true});
    TreeItem *inactive = preset->itemForAddress(output.child(EqTag, 1));
    setValues(inactive, "gain", {-12.0});
    setValues(inactive, "active", {false});
    TreeItem *highPass = preset->itemForAddress(output.child(FilterTag, 0));
    setValues(highPass, "filtertype", {int(FilterHighPass)});
    setValues(highPass, "characteristic", {int(CharButterworth)});
    setValues(highPass, "order", {3});
    setValues(highPass, "frequency", {80.0});
    setValues(highPass, "active", {true});

    // This table has no chain column, so its rows are found under key 0.
    const QVector<QPair<double, std::complex<double>>> reference
        = referenceChains("filters/applied_items_reference.csv", false).at(0);
    QVector<double> freqsHz;
    for (const auto &row : reference)
        freqsHz.append(row.first);
    // A 44.1 kHz preset on a 48 kHz grid: the bins above its Nyquist frequency.
    freqsHz << 22050.0 << 23000.0 << 24000.0;
    // A complex level other than 1 tells multiplying the curve from overwriting it, and shows
    // phase errors too.
    const std::complex<float> level(2.0f, -1.0f);
    QVector<std::complex<float>> curve(freqsHz.size(), level);

    LogCapture log;
    // The last argument is the preset's rate. The three frequencies appended above lie at or
    // beyond its half, 22050 Hz, and have to be zeroed without a log line. The inactive band is
    // passed along on purpose, because the function does the filtering by activity.
    Qel::applyActiveFilterItems(curve, freqsHz, {shelf, inactive, highPass}, 44100.0);
    EXPECT_EQ(log.count(), 0) << log.text().toStdString();
    for (int k = 0; k < reference.size(); ++k) {
        const std::complex<double> expected = std::complex<double>(level) * reference[k].second;
        // The curve is single precision, hence a relative bound of 1e-6 instead of the 1e-9 used
        // for targets.
        EXPECT_NEAR(std::abs(std::complex<double>(curve[k]) - expected), 0.0, 1e-6 * std::abs(expected))
            << reference[k].first << " Hz";
    }
    for (int k = reference.size(); k < curve.size(); ++k)
        EXPECT_EQ(curve[k], std::complex<float>(0.0f, 0.0f)) << freqsHz[k] << " Hz";

    // Nothing active, or no items at all: the curve stays as it was below the preset's Nyquist frequency
    // and the preset passes nothing above it all the same.
    for (const QList<TreeItem *> &items : {QList<TreeItem *>{inactive}, QList<TreeItem *>{}}) {
        QVector<std::complex<float>> untouched(freqsHz.size(), level);
        Qel::applyActiveFilterItems(untouched, freqsHz, items, 44100.0);
        QVector<std::complex<float>> expected(reference.size(), level);
        // Growing the vector appends default-constructed values, which are zero. The expectation
        // is therefore the untouched level up to the last reference row and silence in the three
        // bins after it.
        expected.resize(freqsHz.size());
        EXPECT_EQ(untouched, expected) << items.size() << " items";
    }
}

} // namespace
