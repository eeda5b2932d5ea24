// The signal-flow simulation of a preset; tests/data/filters/make_signalflow_reference.py made the
// scipy reference of the two-way preset built here.
#include "qel/signalflow/signalflowsim.h"

#include "qel/project/measurementlistmodel.h"
#include "qel/project/projectschema.h"
#include "support/logcapture.h"
#include "support/sqltestconnection.h"
#include "support/testdata.h"
#include "support/testrepository.h"
#include "support/waitfor.h"
#include "zan/common/dspenums.h"
#include "zan/filters/biquadfilter.h"
#include "zan/filters/firfilter.h"
#include "zan/filters/iirfilter.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/presetfilters.h"
#include "zan/preset/treefunctions.h"
#include "zan/preset/tiaddr.h"
#include "zan/preset/treeitem.h"
#include "zan/response/samplingmetadata.h"

#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThreadPool>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <cmath>
#include <future>

using namespace Zan;
using Qel::FullCurveId;

namespace {

const QString Device = QStringLiteral("/device");

// A delay of n samples turns the phase by -2*pi*hz*n/rate at unchanged magnitude. For 24 samples
// at 1 kHz and 48 kHz that is -pi, a factor of -1.
std::complex<double> delayOf(double samples, double hz, double sampleRateHz)
{
    return std::polar(1.0, -2.0 * M_PI * hz * samples / sampleRateHz);
}

// Holds a preset with one input feeding two neutral outputs, a measurement list on a database of
// its own, and the simulation under test, which a test starts itself once the preset is as wanted.
// The members are public because the edit functions in the invalidation table reach them through a
// reference to this class, which protected access would refuse to a derived test.
class SignalFlowSimTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        // Some tests call SetUp again to start over within one test. The schema call therefore
        // also runs on a database that already has its tables. The simulation has to be gone by
        // then, since it keeps pointers to the objects replaced here.
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(Qel::createOrMigrateProjectSchema(db.db()));
        measurements = std::make_unique<Qel::DefaultFlatMeasurementListModel>(db.db());
        preset = emptyPreset(6500);
        set("/device/samplerate", 48000);
        setCount(Device, "input", 1);
        setCount(Device, "output", 2);
        setCount(Device, "xover-lock", 0);
        set("/device/input[0]/inputtype", int(InputAnalog1));
        setCount("/device/input[0]", "eq", 0);
        for (int o = 0; o < 2; ++o) {
            const QString out = QStringLiteral("/device/output[%1]").arg(o);
            set(out + "/inputtype", int(InputAnalog1));
            setCount(out, "eq", 0);
            setCount(out, "filter", 0);
            // Zeroes the values that would colour a channel, so a test sees the effect of what it
            // sets and nothing else. A measurement id of 0 stands for no measurement.
            for (const char *tag : {"gain", "delay", "pre-fir-delay", "measurement-id", "extgain"})
                set(out + "/" + tag, 0);
            set(out + "/phase-inversion", false);
            set(out + "/mute", false);
            set(out + "/crossover-fir/active", false);
            set(out + "/crossover-fir/algorithm-id", 3);
        }
    }

    TreeItem *item(const QString &address) const { return preset->itemForAddress(TIAddr::fromString(address)); }
    // The item is used unchecked, so the address has to exist: set the count of a list before
    // writing to its elements.
    void set(const QString &address, const QVariant &value) { item(address)->setData(value); }
    void setCount(const QString &parent, const char *tag, int n)
    {
        preset->setNChildren(TIAddr::fromString(parent), QString::fromLatin1(tag), n);
    }
    // Appends an active band of tag to the channel with the given child values.
    void addBand(const QString &channel, const char *tag, std::initializer_list<QPair<const char *, QVariant>> values)
    {
        // The old count is the index of the new band. A channel with two EQs grows to three and
        // the values go to eq[2]. Activating comes last, after the band's values are in place.
        const int n = preset->nChildren(TIAddr::fromString(channel), QString::fromLatin1(tag));
        setCount(channel, tag, n + 1);
        const QString band = channel + QStringLiteral("/%1[%2]").arg(QString::fromLatin1(tag)).arg(n);
        for (const auto &value : values)
            set(band + "/" + value.first, value.second);
        set(band + "/active", true);
    }
    // A special band on an input counts as room EQ, a plain one as master EQ. The input's Net
    // curve contains both, its Sum curve leaves the master EQ out.
    void addEq(const QString &channel, int type, double hz, double q, double dB, bool special = false)
    {
        addBand(channel, "eq", {{"eqtype", type}, {"frequency", hz}, {"quality", q}, {"gain", dB}, {"is-special", special}});
    }
    void addFilter(const QString &output, int type, int characteristic, int order, double hz)
    {
        addBand(output, "filter", {{"filtertype", type}, {"characteristic", characteristic}, {"order", order}, {"frequency", hz}});
    }
    // Stores taps as the preset would carry them. They take effect when the output's crossover FIR
    // is active and its algorithm id asks for the stored FIR, as the 3 from SetUp does.
    void storeTaps(int output, std::vector<float> taps)
    {
        const auto fir = FirFilter::fromFirCoeffs(std::move(taps), StandardGrid, FirFilter::LinearPhase);
        setItemCoeffsFromFirFilter(fir.get(), item(QStringLiteral("/device/output[%1]/fir").arg(output)));
    }

    // A Linkwitz-Riley-4 crossover at 1 kHz: low pass on output 0, high pass on output 1.
    void addCrossover()
    {
        addFilter("/device/output[0]", FilterLowPass, CharLinkwitzRiley, 4, 1000.0);
        addFilter("/device/output[1]", FilterHighPass, CharLinkwitzRiley, 4, 1000.0);
    }

    // The two-way preset of the scipy reference.
    void buildTwoWay(double sampleRateHz)
    {
        set("/device/samplerate", int(sampleRateHz));
        addEq("/device/input[0]", EqBell, 250.0, 1.4, 4.0);
        addEq("/device/input[0]", EqLowShelf12, 100.0, 0.7, -3.0, true);
        // Deactivated right after, since addEq switches a band on. Its 10 dB would stand out in
        // the total if it were still applied.
        addEq("/device/input[0]", EqBell, 5000.0, 1.0, 10.0);
        set("/device/input[0]/eq[2]/active", false);
        set("/device/input[0]/gain", -2.0);
        set("/device/input[0]/delay", 5);
        addCrossover();
        addEq("/device/output[0]", EqBell, 3000.0, 2.0, -5.0);
        set("/device/output[0]/gain", -3.0);
        set("/device/output[0]/delay", 10);
        // Becomes filter[1] of the output, behind the crossover's high pass at filter[0]. The
        // invalidation table addresses it by that index.
        addFilter("/device/output[1]", FilterHighPass, CharButterworth, 2, 40.0);
        set("/device/output[1]/gain", 1.0);
        set("/device/output[1]/phase-inversion", true);
        storeTaps(1, {0.75f, 0.25f});
        set("/device/output[1]/crossover-fir/active", true);
    }

    // Call this after preparing the preset if the edits are not meant to be seen as changes. No
    // debounce delay keeps the tests fast. A simulation from an earlier round is replaced, after
    // the new one has been built.
    void startSim()
    {
        sim = std::make_unique<Qel::SignalFlowSim>(preset.get(), measurements.get());
        sim->setDebounceInterval(0);
    }

    // Collects the curves that exist under the present routing. Eight channels per side are more
    // than the presets here have, so the list is complete for them. Take it again after a routing
    // change.
    QList<FullCurveId> allIds() const
    {
        QList<FullCurveId> ids;
        for (int kind = 0; kind <= Qel::NoCurve; ++kind) {
            for (int side : {0, 1}) {
                for (int channel = 0; channel < 8; ++channel) {
                    if (sim->hasCurve(FullCurveId(kind, side, channel)))
                        ids.append(FullCurveId(kind, side, channel));
                }
            }
        }
        return ids;
    }

    // Requests the curves first and then waits for the lot, so they may finish in whatever order.
    // The result is false when the wait ends without all of them complete. An empty list succeeds
    // at once.
    bool compute(const QList<FullCurveId> &ids)
    {
        for (const FullCurveId &id : ids)
            sim->recompute(id);
        return waitFor([&] {
            return std::all_of(ids.cbegin(), ids.cend(), [this](const FullCurveId &id) { return sim->isComplete(id); });
        });
    }
    bool computeAll() { return compute(allIds()); }

    // Output o's crossover FIR, to be designed against its measurement at the level given: target delay
    // 5 ms, the automatic window, no optimiser. Gives the FIR record's address.
    QString compensatingFir(int o, double targetSpl)
    {
        const QString fir = QStringLiteral("/device/output[%1]/crossover-fir").arg(o);
        setCount(fir, "eq", 0);
        set(fir + "/active", true);
        set(fir + "/algorithm-id", 0);
        set(fir + "/equalize-measurement", true);
        set(fir + "/target-delay", 5.0);
        set(fir + "/target-spl", targetSpl);
        set(fir + "/low-pass-only", false);
        set(fir + "/use-optimizer", false);
        set(fir + "/ir-windowing", 1);
        set(fir + "/smoothing-oct-fraction", 3.0);
        return fir;
    }

    // The order of these members matters, as they are destroyed from last to first: the simulation
    // goes before the preset and the measurements it points to, the measurement list before its
    // database connection, and the connection before the directory that holds its file.
    QTemporaryDir dir;
    SqlTestConnection db{dir.filePath(QStringLiteral("project.jovp"))};
    std::unique_ptr<Qel::MeasurementListModel> measurements;
    std::unique_ptr<DPreset> preset;
    std::unique_ptr<Qel::SignalFlowSim> sim;
};

// Duplicates collapse, so this tells which ids were signalled but not how often. Tests that care
// about repetition check the spy's count as well.
QSet<FullCurveId> idsOf(const QSignalSpy &spy)
{
    QSet<FullCurveId> ids;
    for (const QList<QVariant> &args : spy)
        ids.insert(args.at(0).value<FullCurveId>());
    return ids;
}

// Gates one id's first computation until released; everything else passes. The gate outlives the
// test's handle, as queued computations may still call it.
class HeldTask
{
public:
    explicit HeldTask(FullCurveId id) : m_state(std::make_shared<State>(id)) {}
    // Releasing here too keeps a worker thread from staying blocked when an assertion leaves the
    // test early.
    ~HeldTask() { release(); }

    Qel::SignalFlowSim::TaskGate gate() const
    {
        // The closure holds a share of the state instead of a pointer to the handle, so a
        // computation queued late still finds valid memory.
        return [state = m_state](const FullCurveId &started) {
            // The counter rises only for the held id, since && skips it for others. The first
            // arrival reads 0 and waits, the second reads 1 and passes even while the first is
            // still blocked.
            if (started == state->id && state->entered++ == 0)
                state->released.wait();
        };
    }
    int entered() const { return m_state->entered; }
    void release()
    {
        // A promise accepts one value and throws at a second. The exchange lets the first caller
        // through, so an explicit release followed by the destructor's is harmless.
        if (!m_state->done.exchange(true))
            m_state->release.set_value();
    }

private:
    struct State
    {
        // Members are initialised in the order they are declared, whatever this list says. The
        // promise has to stand before the shared future that is taken from it.
        explicit State(FullCurveId id) : id(id), released(release.get_future().share()) {}
        FullCurveId id;
        std::atomic<int> entered{0};
        std::atomic<bool> done{false};
        std::promise<void> release;
        std::shared_future<void> released;
    };
    std::shared_ptr<State> m_state;
};

} // namespace

// With the sole input on the first analogue source, output 1 is switched to the second and output
// 2 is off. That gives one fed output, one that is unfed but active, and one without curves.
TEST_F(SignalFlowSimTest, CurvesFollowTheRoutingWithTheirFormats)
{
    set("/device/output[1]/inputtype", int(InputAnalog2));
    setCount(Device, "output", 3);
    set("/device/output[2]/inputtype", int(InputOff));
    startSim();
    EXPECT_EQ(sim->nInputs(), 1);
    EXPECT_EQ(sim->outputsForInput(0), QList<int>{0});
    EXPECT_TRUE(sim->outputsForInput(1).isEmpty());
    EXPECT_TRUE(sim->outputsForInput(-1).isEmpty());

    using F = Qel::CurveCalculator;
    // An empty list of formats stands for a curve that does not exist. The lists are compared in
    // order, so the sequence of the formats is part of what is promised.
    const struct
    {
        FullCurveId id;
        QList<F::ResultFormat> formats;
    } cases[] = {
        {{0, 1, 0}, {F::ComplexSpectrum}},
        {{1, 1, 0}, {F::ComplexSpectrum, F::FilterResult}},
        {{2, 1, 0}, {F::IrregularSpectrum, F::FilterResult}},
        {{3, 1, 0}, {F::IrregularSpectrum, F::FirResult, F::FilterResult}},
        {{4, 1, 0}, {F::ComplexSpectrum, F::FilterResult}},
        {{5, 1, 0}, {F::IrregularSpectrum, F::FilterResult}},
        {{10, 1, 0}, {F::IrregularSpectrum}},
        {{2, 0, 0}, {F::IrregularSpectrum, F::FilterResult}},
        {{4, 0, 0}, {F::ComplexSpectrum, F::FilterResult}},
        {{6, 0, 0}, {F::ComplexSpectrum, F::FilterResult}},
        {{8, 0, 0}, {F::IrregularSpectrum, F::FilterResult}},
        {{9, 0, 0}, {F::IrregularSpectrum, F::FilterResult}},
        // Not fed, but not off: its FIR is still simulated, as the preset stores it.
        {{3, 1, 1}, {F::IrregularSpectrum, F::FirResult, F::FilterResult}},
        {{3, 1, 2}, {}},
        {{1, 0, 0}, {}},
        {{7, 0, 0}, {}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(sim->hasCurve(c.id), !c.formats.isEmpty()) << c.id.toString().toStdString();
        EXPECT_EQ(sim->resultFormats(c.id), c.formats) << c.id.toString().toStdString();
    }

    QSignalSpy routing(sim.get(), &Qel::SignalFlowSim::routingChanged);
    set("/device/output[1]/inputtype", int(InputAnalog1));
    // Reconnecting output 1 is reported once and directly within the edit; no event loop runs
    // between the two lines.
    EXPECT_EQ(routing.count(), 1);
    EXPECT_EQ(sim->outputsForInput(0), (QList<int>{0, 1}));
}

TEST_F(SignalFlowSimTest, UnknownIdsAnswerEmptyAndRecomputeNothing)
{
    startSim();
    // Brings the regular computations to an end first, so that a completion counted below could
    // come only from the unknown ids.
    ASSERT_TRUE(computeAll());
    QSignalSpy completed(sim.get(), &Qel::SignalFlowSim::resultCompleted);
    // Covers an output and an input beyond the preset, a kind without a simulated curve, the
    // default id, a negative channel and a side that does not exist.
    for (const FullCurveId &id : {FullCurveId(10, 1, 5), FullCurveId(4, 0, 3), FullCurveId(7, 0, 0), FullCurveId(),
                                  FullCurveId(3, 1, -1), FullCurveId(3, 2, 0)}) {
        SCOPED_TRACE(id.toString().toStdString());
        EXPECT_FALSE(sim->hasCurve(id));
        EXPECT_FALSE(sim->isComplete(id));
        EXPECT_TRUE(sim->resultFormats(id).isEmpty());
        EXPECT_TRUE(sim->getCurve(id).first.isEmpty());
        EXPECT_TRUE(sim->getIrregularCurve(id).first.isEmpty());
        EXPECT_TRUE(sim->getCustomCurve(id, StandardGrid).isEmpty());
        EXPECT_EQ(sim->getFirFilter(id), nullptr);
        EXPECT_EQ(sim->getEstimatedLatency_smp(id), 0);
        sim->recompute(id);
    }
    // Runs the event loop for a moment, as a completion could otherwise still be queued when the
    // count is read.
    QTest::qWait(20);
    EXPECT_EQ(completed.count(), 0);
    // A curve that is not a FIR has no FIR to hand out.
    EXPECT_EQ(sim->getFirFilter(FullCurveId(5, 1, 0)), nullptr);
}

// A muted input passes nothing to any output; unmuted, its sums come back.
TEST_F(SignalFlowSimTest, MutedInputSumsToSilence)
{
    addCrossover();
    set("/device/input[0]/mute", true);
    startSim();
    // Both input sums are checked because they are separate curves, with and without the master
    // EQ.
    const FullCurveId net(Qel::Net, Qel::InputSide, 0), sum(Qel::Sum, Qel::InputSide, 0);
    ASSERT_TRUE(compute({net, sum}));
    for (const FullCurveId &id : {net, sum}) {
        const auto curve = sim->getCurve(id);
        ASSERT_EQ(curve.first.size(), 8193);
        for (int k = 0; k < curve.first.size(); ++k)
            ASSERT_EQ(curve.first.at(k), std::complex<float>(0.0f, 0.0f)) << id.toString().toStdString() << " bin " << k;
    }
    set("/device/input[0]/mute", false);
    // The mute edit made the old result stale, so the curve has to be requested again before
    // reading. Bin 100 lies near 293 Hz, where the two Linkwitz-Riley ways add up to magnitude 1.
    ASSERT_TRUE(compute({net}));
    EXPECT_NEAR(std::abs(sim->getCurve(net).first.at(100)), 1.0, 1e-6);
}

// Fourth-order Linkwitz-Riley ways are in phase and each at half amplitude at the crossover: 0.5 +
// 0.5 gives 1. With one of them inverted, 0.5 - 0.5 cancels there, while far from the crossover a
// single way carries the sum and the magnitude stays near 1.
TEST_F(SignalFlowSimTest, LinkwitzRileyWaysSumFlatAndCancelWhenOneIsInverted)
{
    addCrossover();
    startSim();
    const FullCurveId total(Qel::Net, Qel::InputSide, 0);
    ASSERT_TRUE(compute({total}));
    const auto curve = sim->getCurve(total);
    ASSERT_EQ(curve.first.size(), 8193);
    EXPECT_EQ(curve.second.sampleRate(), 48000.0);
    for (int k = 0; k < curve.first.size(); ++k)
        ASSERT_NEAR(std::abs(curve.first.at(k)), 1.0, 1e-6) << "bin " << k;

    QSignalSpy invalidated(sim.get(), &Qel::SignalFlowSim::resultInvalidated);
    set("/device/output[1]/phase-inversion", true);
    EXPECT_TRUE(idsOf(invalidated).contains(total));
    ASSERT_TRUE(compute({total}));
    // 10 Hz bins: bin 100 lies at the crossover frequency.
    const QVector<std::complex<float>> tenHz = sim->getCustomCurve(total, SamplingMetaData(48000.0, 2401));
    ASSERT_EQ(tenHz.size(), 2401);
    EXPECT_LT(std::abs(tenHz.at(100)), 1e-6);
    EXPECT_NEAR(std::abs(tenHz.at(5)), 1.0, 1e-3);
    EXPECT_NEAR(std::abs(tenHz.at(2000)), 1.0, 1e-3);
}

TEST_F(SignalFlowSimTest, DelayOfNSamplesGivesThePhaseSlope)
{
    set("/device/output[0]/delay", 24);
    startSim();
    const FullCurveId fir(Qel::Fir, Qel::OutputSide, 0);
    ASSERT_TRUE(compute({fir}));
    // The FIR curve comes on an irregular frequency axis, delivered as the second half of the
    // pair, with one value per frequency. It starts at 10 Hz and ends below half the sample rate.
    const auto curve = sim->getIrregularCurve(fir);
    ASSERT_FALSE(curve.first.isEmpty());
    ASSERT_EQ(curve.first.size(), curve.second.size());
    EXPECT_NEAR(curve.second.first(), 10.0, 1e-9);
    EXPECT_LT(curve.second.last(), 24000.0);
    EXPECT_GT(curve.second.last(), 23000.0);
    // Comparing complex values rather than magnitudes is what exposes the delay, as its magnitude
    // is 1 at all frequencies.
    for (int k = 0; k < curve.first.size(); ++k)
        ASSERT_NEAR(std::abs(curve.first.at(k) - delayOf(24, curve.second.at(k), 48000.0)), 0.0, 1e-6) << curve.second.at(k);
    EXPECT_EQ(sim->getEstimatedLatency_smp(fir), 0); // the bypass has one tap
}

TEST_F(SignalFlowSimTest, TwoWayMatchesScipyAtBothRates)
{
    QMap<QString, QList<QStringList>> reference;
    const QList<QByteArray> lines = TestData::read(QStringLiteral("filters/signalflow_reference.csv")).trimmed().split('\n');
    for (const QByteArray &line : lines.mid(1)) {
        const QStringList f = QString::fromLatin1(line).split(QLatin1Char(','));
        reference[f.at(0) + QLatin1Char('@') + f.at(1)].append(f);
    }
    for (const double sampleRateHz : {48000.0, 96000.0}) {
        SCOPED_TRACE(sampleRateHz);
        // Each rate starts from a fresh preset, since buildTwoWay appends bands and would double
        // them on a used one.
        SetUp();
        buildTwoWay(sampleRateHz);
        startSim();
        const FullCurveId total(Qel::Net, Qel::InputSide, 0);
        const FullCurveId filters0(Qel::NetFilter, Qel::OutputSide, 0);
        const FullCurveId filters1(Qel::NetFilter, Qel::OutputSide, 1);
        ASSERT_TRUE(compute({total, filters0, filters1}));
        // One decimal place, to match the way the rate is written in the table. With another
        // format the lookup would find no rows, which the assertions on the row lists report.
        const QString rate = QLatin1Char('@') + QString::number(sampleRateHz, 'f', 1);

        const auto linear = sim->getCurve(total);
        ASSERT_EQ(linear.second.sampleRate(), sampleRateHz);
        const QList<QStringList> totalRows = reference.value(QStringLiteral("net_input0") + rate);
        ASSERT_FALSE(totalRows.isEmpty());
        // For the total, the index column is a bin of the linear grid. The bound grows with the
        // magnitude above 1, as the curve holds single-precision values.
        for (const QStringList &row : totalRows) {
            const std::complex<double> expected(row.at(4).toDouble(), row.at(5).toDouble());
            const std::complex<double> actual(linear.first.at(row.at(2).toInt()));
            EXPECT_NEAR(std::abs(actual - expected), 0.0, 2e-6 * std::max(1.0, std::abs(expected))) << row.join(',').toStdString();
        }
        int output = 0;
        for (const FullCurveId &id : {filters0, filters1}) {
            const auto log = sim->getIrregularCurve(id);
            const QList<QStringList> rows = reference.value(QStringLiteral("netfilter_output%1").arg(output++) + rate);
            ASSERT_FALSE(rows.isEmpty());
            for (const QStringList &row : rows) {
                const int index = row.at(2).toInt();
                ASSERT_LT(index, log.first.size());
                // Confirms that the index means the same frequency on both sides before the
                // responses are compared. Otherwise a shifted axis would look like a filter error.
                EXPECT_NEAR(log.second.at(index), row.at(3).toDouble(), 1e-9 * row.at(3).toDouble());
                const std::complex<double> expected(row.at(4).toDouble(), row.at(5).toDouble());
                // The stored FIR is read between its bins.
                EXPECT_NEAR(std::abs(log.first.at(index) - expected), 0.0, 1e-5 * std::max(1.0, std::abs(expected)))
                    << row.join(',').toStdString();
            }
        }
        // The simulation goes first because it points to the other two.
        sim.reset();
        preset.reset();
        measurements.reset();
    }
}

TEST_F(SignalFlowSimTest, EditsInvalidateExactlyTheCurvesThatDependOnThem)
{
    // The input's total with the master EQ (kind 4, Net) and without it (kind 6, Sum). Nearly all
    // edits that reach the sound end up in one or both of them.
    const FullCurveId in4(4, 0, 0), in6(6, 0, 0);
    // Each row makes one edit to the two-way preset and names the full set of ids to be
    // invalidated. An output band changes that output's IIR curve, its filter total, its total and
    // the input's sums, but not the other output. Muting leaves the output's own curves alone and
    // touches the sums. Taking away a band invalidates even if it was inactive, whereas changing a
    // value of an inactive band does not.
    const struct
    {
        const char *what;
        bool designedFir; // output 1's FIR designed rather than stored
        std::function<void(SignalFlowSimTest &)> edit;
        QSet<FullCurveId> invalidated;
    } cases[] = {
        {"output EQ", false, [](SignalFlowSimTest &t) { t.set("/device/output[0]/eq[0]/gain", 3.0); },
         {{2, 1, 0}, {5, 1, 0}, {4, 1, 0}, in4, in6}},
        {"inactive output EQ", false, [](SignalFlowSimTest &t) { t.set("/device/output[0]/eq[1]/gain", 3.0); }, {}},
        {"master EQ", false, [](SignalFlowSimTest &t) { t.set("/device/input[0]/eq[0]/gain", 1.0); },
         {{8, 0, 0}, {2, 0, 0}, in4}},
        {"room EQ", false, [](SignalFlowSimTest &t) { t.set("/device/input[0]/eq[1]/gain", 1.0); },
         {{9, 0, 0}, {2, 0, 0}, in4, in6}},
        {"input gain", false, [](SignalFlowSimTest &t) { t.set("/device/input[0]/gain", 1.0); }, {in4, in6}},
        {"output IIR", false, [](SignalFlowSimTest &t) { t.set("/device/output[1]/filter[1]/frequency", 50.0); },
         {{2, 1, 1}, {5, 1, 1}, {4, 1, 1}, {10, 1, 1}, in4, in6}},
        {"crossover-fir frequency, stored FIR", false,
         [](SignalFlowSimTest &t) { t.set("/device/output[1]/crossover-fir/frequency[0]", 500.0); }, {{10, 1, 1}}},
        {"crossover-fir frequency, designed FIR", true,
         [](SignalFlowSimTest &t) { t.set("/device/output[1]/crossover-fir/frequency[0]", 500.0); },
         {{10, 1, 1}, {3, 1, 1}, {5, 1, 1}, {4, 1, 1}, in4, in6}},
        {"crossover-fir taps, stored FIR", false,
         [](SignalFlowSimTest &t) { t.set("/device/output[1]/crossover-fir/taps", 256); }, {}},
        {"stored taps", false, [](SignalFlowSimTest &t) { t.storeTaps(1, {0.5f, 0.5f}); },
         {{3, 1, 1}, {5, 1, 1}, {4, 1, 1}, in4, in6}},
        {"same taps marked otherwise", false,
         [](SignalFlowSimTest &t) { t.set("/device/output[1]/crossover-fir/algorithm-id", 254); }, {}},
        {"output delay", false, [](SignalFlowSimTest &t) { t.set("/device/output[0]/delay", 3); },
         {{3, 1, 0}, {5, 1, 0}, {4, 1, 0}, in4, in6}},
        {"pre-FIR delay", false, [](SignalFlowSimTest &t) { t.set("/device/output[0]/pre-fir-delay", 3); }, {{1, 1, 0}}},
        {"measurement", false, [](SignalFlowSimTest &t) { t.set("/device/output[0]/measurement-id", 7); },
         {{0, 1, 0}, {1, 1, 0}, {4, 1, 0}, in4, in6}},
        {"mute", false, [](SignalFlowSimTest &t) { t.set("/device/output[1]/mute", true); }, {in4, in6}},
        {"input mute", false, [](SignalFlowSimTest &t) { t.set("/device/input[0]/mute", true); }, {in4, in6}},
        {"limiter", false, [](SignalFlowSimTest &t) { t.set("/device/output[1]/limiter-type", 1); }, {}},
        {"output EQ removed", false, [](SignalFlowSimTest &t) { t.setCount("/device/output[0]", "eq", 1); },
         {{2, 1, 0}, {5, 1, 0}, {4, 1, 0}, in4, in6}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        buildTwoWay(48000.0);
        // Adds eq[1] to output 0, which is then switched off for the rows about inactive and
        // removed bands.
        addEq("/device/output[0]", EqBell, 500.0, 1.0, 2.0);
        set("/device/output[0]/eq[1]/active", false);
        // With algorithm id 0 the FIR is designed from the crossover settings, so editing an edge
        // frequency reaches the FIR and what follows it. With stored taps the same edit changes
        // just the crossover target curve, kind 10.
        if (c.designedFir) {
            set("/device/output[1]/crossover-fir/algorithm-id", 0);
            set("/device/output[1]/crossover-fir/taps", 64);
        }
        startSim();
        // Finishing the computations before the spy exists means that what it records is due to
        // the edit.
        ASSERT_TRUE(computeAll());
        QSignalSpy invalidated(sim.get(), &Qel::SignalFlowSim::resultInvalidated);
        c.edit(*this);
        // Read right after the edit without running the event loop, so invalidation has to be
        // signalled within the edit itself. Comparing whole sets catches curves invalidated
        // needlessly as well as those forgotten.
        EXPECT_EQ(idsOf(invalidated), c.invalidated);
        // The invalidated curves are computed again; the others stay complete.
        ASSERT_TRUE(computeAll());
        sim.reset();
        preset.reset();
        measurements.reset();
    }
}

TEST_F(SignalFlowSimTest, SampleRateChangeRecomputesEverythingWithOneSignal)
{
    addCrossover();
    startSim();
    ASSERT_TRUE(computeAll());
    // Taken before the change as the expected set: a new rate makes all existing curves stale. The
    // routing is the same afterwards, so it must not be reported.
    const QList<FullCurveId> ids = allIds();
    QSignalSpy invalidated(sim.get(), &Qel::SignalFlowSim::resultInvalidated);
    QSignalSpy rate(sim.get(), &Qel::SignalFlowSim::samplerateChanged);
    QSignalSpy routing(sim.get(), &Qel::SignalFlowSim::routingChanged);
    set("/device/samplerate", 96000);
    // The signal for the rate comes once, no matter how many curves depend on it.
    EXPECT_EQ(rate.count(), 1);
    EXPECT_EQ(routing.count(), 0);
    EXPECT_EQ(sim->samplerate(), 96000.0);
    EXPECT_EQ(idsOf(invalidated), QSet<FullCurveId>(ids.cbegin(), ids.cend()));
    ASSERT_TRUE(computeAll());
    EXPECT_EQ(sim->getCurve(FullCurveId(4, 0, 0)).second.sampleRate(), 96000.0);
    EXPECT_EQ(sim->getIrregularCurve(FullCurveId(3, 1, 0)).second.size(), 271 + 24);
}

TEST_F(SignalFlowSimTest, ReplacedPresetRebuildsEverything)
{
    addCrossover();
    startSim();
    ASSERT_TRUE(computeAll());
    const QList<FullCurveId> before = allIds();
    // A changed copy at 96 kHz with a single output stands for a newly loaded preset.
    const std::unique_ptr<DPreset> other(preset->clone());
    other->itemForAddress(TIAddr::fromString(QStringLiteral("/device/samplerate")))->setData(96000);
    other->setNChildren(TIAddr::fromString(QStringLiteral("/device")), OutputTag, 1);
    QSignalSpy invalidated(sim.get(), &Qel::SignalFlowSim::resultInvalidated);
    QSignalSpy routing(sim.get(), &Qel::SignalFlowSim::routingChanged);
    QSignalSpy rate(sim.get(), &Qel::SignalFlowSim::samplerateChanged);
    // Copies the state into the existing preset object, so the simulation's pointer stays valid
    // and it has to notice that the whole content was exchanged.
    preset->copyStateFrom(other.get(), true);
    EXPECT_EQ(routing.count(), 1);
    EXPECT_EQ(rate.count(), 1);
    // The invalidated ids include the curves of output 1, which no longer exists after the copy.
    // Whoever displays them still learns that they are stale.
    EXPECT_EQ(idsOf(invalidated), QSet<FullCurveId>(before.cbegin(), before.cend()));
    EXPECT_EQ(sim->outputsForInput(0), QList<int>{0});
    EXPECT_FALSE(sim->hasCurve(FullCurveId(3, 1, 1)));
    // Works on the ids of the new routing, as computeAll collects them again.
    ASSERT_TRUE(computeAll());
    EXPECT_EQ(sim->getCurve(FullCurveId(4, 0, 0)).second.sampleRate(), 96000.0);
}

// The computation for the first edit is held in its worker while a second edit overtakes it. When
// the first finally ends, its +6 dB result has to be dropped: it may neither replace the newer one
// nor signal a completion.
TEST_F(SignalFlowSimTest, TwoQuickEditsGiveOneCompletionWithTheSecondResult)
{
    addEq("/device/output[0]", EqBell, 1000.0, 1.0, 0.0);
    startSim();
    const FullCurveId eq(Qel::Iir, Qel::OutputSide, 0);
    // All of them, not just eq: the FIR curves compute unasked from the start, and on a loaded machine
    // their completions came after the spy below was set up.
    ASSERT_TRUE(computeAll());
    HeldTask held(eq);
    sim->setTaskGate(held.gate());
    QSignalSpy completed(sim.get(), &Qel::SignalFlowSim::resultCompleted);

    set("/device/output[0]/eq[0]/gain", 6.0);
    sim->recompute(eq);
    // Without this wait the second edit could come before the first computation has begun, and
    // there would be no outdated result to drop.
    ASSERT_TRUE(waitFor([&] { return held.entered() == 1; }));
    set("/device/output[0]/eq[0]/gain", -6.0);
    sim->recompute(eq);
    // The first computation is still blocked here, so the second has to complete without waiting
    // for it.
    ASSERT_TRUE(waitFor([&] { return sim->isComplete(eq); }));
    held.release();
    // Gives the released computation time to finish and its answer time to arrive. A wrong second
    // completion would show in the count below.
    QTest::qWait(50);

    EXPECT_EQ(idsOf(completed), QSet<FullCurveId>{eq});
    EXPECT_EQ(completed.count(), 1);
    // Built from the band as it stands after both edits, at -6 dB. At 1 kHz this is a factor of
    // about 0.50, against 2.0 for the overtaken edit.
    const auto band = buildFilterFromEqItem(item("/device/output[0]/eq[0]"), 48000.0);
    const auto curve = sim->getIrregularCurve(eq);
    ASSERT_FALSE(curve.first.isEmpty());
    for (int k = 0; k < curve.first.size(); ++k)
        ASSERT_NEAR(std::abs(curve.first.at(k) - band->valueAt(2 * M_PI * curve.second.at(k))), 0.0, 1e-12);
}

TEST_F(SignalFlowSimTest, DestroyedWhileATaskRunsDropsItsResult)
{
    // The held task is output 0's FIR: its design, or with stored taps the computation of its curve.
    // Its answer arrives after the simulation is gone and must find nothing of it (ASan watches).
    storeTaps(0, {0.75f, 0.25f});
    set("/device/output[0]/crossover-fir/active", true);
    set("/device/output[0]/crossover-fir/taps", 64);
    for (const int algorithmId : {0, 3}) {
        SCOPED_TRACE(algorithmId);
        set("/device/output[0]/crossover-fir/algorithm-id", algorithmId);
        HeldTask held(FullCurveId(Qel::Fir, Qel::OutputSide, 0));
        startSim();
        // The FIR is computed without a request, so the gate goes in before the wait below starts
        // to process events.
        sim->setTaskGate(held.gate());
        ASSERT_TRUE(waitFor([&] { return held.entered() == 1; }));
        // Has to return while the task is still blocked, since the release follows on the next
        // line. A destructor that waited for running tasks would hang here.
        sim.reset();
        held.release();
        // First the workers finish, then the short wait lets answers queued for this thread be
        // delivered, with the simulation already gone. The preset edit at the end of the round
        // checks that changes no longer reach it either.
        QThreadPool::globalInstance()->waitForDone();
        QTest::qWait(20);
        set("/device/output[0]/gain", 3.0);
    }
}

TEST_F(SignalFlowSimTest, HandedOutFirStaysValidAcrossARecompute)
{
    storeTaps(0, {0.75f, 0.25f});
    set("/device/output[0]/crossover-fir/active", true);
    startSim();
    const FullCurveId fir(Qel::Fir, Qel::OutputSide, 0);
    ASSERT_TRUE(waitFor([&] { return sim->isComplete(fir); })); // FIR curves compute unasked
    // Shared ownership keeps this filter alive independently of what the simulation does with its
    // own result.
    const std::shared_ptr<const FirFilter> before = sim->getFirFilter(fir);
    ASSERT_TRUE(before);

    storeTaps(0, {0.5f, 0.25f, 0.25f});
    // Between an edit and the new result there is no FIR to hand out, so a caller gets null
    // instead of the outdated taps.
    EXPECT_EQ(sim->getFirFilter(fir), nullptr);
    ASSERT_TRUE(waitFor([&] { return sim->isComplete(fir); }));
    const std::shared_ptr<const FirFilter> after = sim->getFirFilter(fir);
    ASSERT_TRUE(after);
    // The older handle still reads its two taps after the new three-tap filter has replaced it.
    // The values are exact in binary floating point, so plain equality works.
    EXPECT_EQ(before->getFirCoeffs(), (std::vector<float>{0.75f, 0.25f}));
    EXPECT_EQ(after->getFirCoeffs(), (std::vector<float>{0.5f, 0.25f, 0.25f}));
    // The latency is the filter's estimated delay, rounded to whole samples.
    EXPECT_EQ(sim->getEstimatedLatency_smp(fir), int(std::lround(after->estimateDelay_smp())));
}

// Outputs 0 and 1 belong to the first input, output 2 to the second, and output 3 is off. Holding
// output 2 shows that the completion of all FIRs spans both inputs, while the output without a
// curve does not keep it waiting.
TEST_F(SignalFlowSimTest, AllFirsCompleteCoversTheOutputsOfEveryInput)
{
    setCount(Device, "input", 2);
    setCount(Device, "output", 4);
    set("/device/input[1]/inputtype", int(InputAnalog2));
    for (int o = 2; o < 4; ++o) {
        set(QStringLiteral("/device/output[%1]/inputtype").arg(o), o == 2 ? int(InputAnalog2) : int(InputOff));
        set(QStringLiteral("/device/output[%1]/crossover-fir/active").arg(o), false);
    }
    // Output 0 designs its FIR; output 2, fed by the second input only, is held.
    set("/device/output[0]/crossover-fir/active", true);
    set("/device/output[0]/crossover-fir/algorithm-id", 0);
    set("/device/output[0]/crossover-fir/taps", 64);
    HeldTask held(FullCurveId(Qel::Fir, Qel::OutputSide, 2));
    sim = std::make_unique<Qel::SignalFlowSim>(preset.get(), measurements.get());
    // Installed before events run, so that the FIR of output 2 cannot slip past the gate.
    sim->setTaskGate(held.gate());
    sim->setDebounceInterval(0);
    QSignalSpy allFirs(sim.get(), &Qel::SignalFlowSim::allFirsCompleted);

    EXPECT_EQ(sim->outputsForInput(1), QList<int>{2});
    EXPECT_FALSE(sim->hasCurve(FullCurveId(3, 1, 3)));
    ASSERT_TRUE(waitFor([&] { return sim->isComplete(FullCurveId(3, 1, 0)) && sim->isComplete(FullCurveId(3, 1, 1)); }));
    // Two of the three FIRs are ready at this point; the held one is enough to withhold both the
    // answer and the signal.
    EXPECT_FALSE(sim->allFirsComplete());
    EXPECT_EQ(sim->getFirFilter(FullCurveId(3, 1, 2)), nullptr);
    EXPECT_EQ(allFirs.count(), 0);
    const std::shared_ptr<const FirFilter> designed = sim->getFirFilter(FullCurveId(3, 1, 0));
    ASSERT_TRUE(designed);
    EXPECT_EQ(designed->getFirCoeffs().size(), 64u);

    held.release();
    ASSERT_TRUE(waitFor([&] { return allFirs.count() == 1; }));
    EXPECT_TRUE(sim->allFirsComplete());

    // Storing the designed FIR as the write-back does leaves every curve as it is.
    QSignalSpy invalidated(sim.get(), &Qel::SignalFlowSim::resultInvalidated);
    // The taps are written while the algorithm id still asks for a design, and only then is the id
    // switched to the stored FIR. The simulation has to recognise the taps as those it already
    // holds. Even the pointer handed out stays the same, and completion is not announced a second
    // time.
    setItemCoeffsFromFirFilter(designed.get(), item("/device/output[0]/fir"));
    set("/device/output[0]/crossover-fir/algorithm-id", 3);
    EXPECT_EQ(invalidated.count(), 0);
    EXPECT_EQ(sim->getFirFilter(FullCurveId(3, 1, 0)), designed);
    QTest::qWait(20);
    EXPECT_EQ(allFirs.count(), 1);
}

TEST_F(SignalFlowSimTest, QueriesReadThePreset)
{
    // A rate other than the default, so the delay shows which rate it was converted with.
    set("/device/samplerate", 96000);
    set("/device/output[1]/pre-fir-delay", 192);
    set("/device/output[1]/crossover-fir/target-delay", 7.5);
    set("/device/output[1]/mute", true);
    startSim();
    // 192 samples at 96 kHz are 0.002 s; converted with 48 kHz they would come out as 0.004 s.
    EXPECT_DOUBLE_EQ(sim->getPreFirDelay(1).seconds, 0.002);
    EXPECT_EQ(sim->getPreFirDelay(1).sampleRate, 96000.0);
    // The preset has two outputs, so 9 does not exist. Such queries answer with neutral values: no
    // delay, no latency, not muted.
    EXPECT_DOUBLE_EQ(sim->getPreFirDelay(9).seconds, 0.0);
    EXPECT_DOUBLE_EQ(sim->targetLatency(1), 7.5);
    EXPECT_DOUBLE_EQ(sim->targetLatency(9), 0.0);
    EXPECT_TRUE(sim->isMute(1));
    EXPECT_FALSE(sim->isMute(0));
    EXPECT_FALSE(sim->isMute(9));
    // Output indices count from 0, the displayed names from 1.
    EXPECT_EQ(sim->nameForOutput(0), QStringLiteral("Out 1"));
    EXPECT_TRUE(sim->hasEqs());
    EXPECT_EQ(sim->preset(), preset.get());

    QSignalSpy latency(sim.get(), &Qel::SignalFlowSim::latencyChanged);
    set("/device/output[1]/crossover-fir/target-delay", 9.0);
    // The signal carries the output index first and then the new target delay, unconverted.
    ASSERT_EQ(latency.count(), 1);
    EXPECT_EQ(latency.at(0).at(0).toInt(), 1);
    EXPECT_DOUBLE_EQ(latency.at(0).at(1).toDouble(), 9.0);
}

TEST_F(SignalFlowSimTest, MeasurementsEnterTheirCurvesAndSpeakerData)
{
    // A response of constant magnitude 0.5, delayed by 48 samples. Bin k of the standard grid lies
    // at k * 48000 / 16384 Hz, about 2.93 Hz apart, up to 24 kHz at bin 8192.
    QVector<std::complex<float>> values(8193);
    for (int k = 0; k < values.size(); ++k)
        values[k] = std::complex<float>(0.5 * delayOf(48, k * 48000.0 / 16384, 48000.0));
    // Adding a measurement returns its row; the id that a preset refers to is read from column 0
    // of that row.
    const int id = measurements->data(measurements->index(measurements->addMeasurement(QStringLiteral("woofer"),
                                                                                       {values, StandardGrid}),
                                                          0))
                       .toInt();
    // The id has to be positive, because 0 in the preset means that no measurement is chosen.
    ASSERT_GT(id, 0);
    set("/device/output[0]/extgain", 6.0);
    set("/device/output[0]/pre-fir-delay", 10);
    const int spare = measurements->data(measurements->index(measurements->addMeasurement(QStringLiteral("spare"),
                                                                                          {values, StandardGrid}),
                                                             0))
                          .toInt();
    startSim();
    EXPECT_FALSE(sim->isSpeakerDataValid());
    // Every change of the answer is reported, once: the curve list offers the curves that need it.
    QSignalSpy validity(sim.get(), &Qel::SignalFlowSim::speakerDataValidityChanged);
    // Speaker data is valid when both outputs refer to measurements that exist in the list. The
    // steps give output 0 its measurement, which is not enough, then output 1 too, then an id
    // missing from the list, then the spare one, and finally remove that one from the list. The
    // reports column is the running total of signals after the step.
    const struct
    {
        int output;
        int measurementId; // 0: remove the spare measurement from the list instead
        bool valid;
        int reports;
    } steps[] = {{0, id, false, 0}, {1, id, true, 1}, {1, 4711, false, 2}, {1, spare, true, 3}, {1, 0, false, 4}};
    for (const auto &step : steps) {
        if (step.measurementId != 0) {
            set(QStringLiteral("/device/output[%1]/measurement-id").arg(step.output), step.measurementId);
        } else {
            // The preset stays untouched here: the answer has to change because the list lost a
            // row.
            ASSERT_TRUE(measurements->removeMeasurementById(spare));
        }
        EXPECT_EQ(sim->isSpeakerDataValid(), step.valid) << step.measurementId;
        // Stops at a wrong count, as the last entry read below would otherwise belong to another
        // step or be absent.
        ASSERT_EQ(validity.count(), step.reports) << step.measurementId;
        if (step.reports > 0) {
            EXPECT_EQ(validity.last().at(0).toBool(), step.valid) << step.measurementId;
        }
    }

    const FullCurveId measured(Qel::Measurement, Qel::OutputSide, 0);
    const FullCurveId source(Qel::PreFir, Qel::OutputSide, 0);
    ASSERT_TRUE(compute({measured, source}));
    // The measurement curve is the stored data unchanged. External gain and pre-FIR delay show up
    // in the PreFir curve, checked next.
    EXPECT_EQ(sim->getCurve(measured).first, values);
    const auto fed = sim->getCurve(source).first;
    ASSERT_EQ(fed.size(), values.size());
    for (const int k : {0, 100, 4000, 8192}) {
        // The 6 dB of external gain multiply the measurement by 10^(6/20), about 1.995, which
        // lifts its 0.5 to roughly 1.0. The ten samples of pre-FIR delay add to the phase. The
        // bins tried include both ends of the grid.
        const std::complex<double> expected =
            std::complex<double>(values.at(k)) * std::pow(10.0, 6.0 / 20.0) * delayOf(10, k * 48000.0 / 16384, 48000.0);
        EXPECT_NEAR(std::abs(std::complex<double>(fed.at(k)) - expected), 0.0, 1e-6) << k;
    }

    // Another measurement changes no curve.
    QSignalSpy invalidated(sim.get(), &Qel::SignalFlowSim::resultInvalidated);
    measurements->addMeasurement(QStringLiteral("tweeter"), {values, StandardGrid});
    EXPECT_EQ(invalidated.count(), 0);
}

TEST_F(SignalFlowSimTest, CustomGridAbovePresetNyquistIsSilentWithoutLogLines)
{
    set("/device/samplerate", 44100);
    addCrossover();
    addEq("/device/output[1]", EqHighShelf12, 8000.0, 0.7, 3.0);
    startSim();
    const FullCurveId total(Qel::Net, Qel::InputSide, 0);
    ASSERT_TRUE(compute({total}));
    // Starts after the computation, so it listens to the evaluation on the custom grid alone.
    LogCapture log;
    const SamplingMetaData grid = StandardGrid;
    const QVector<std::complex<float>> values = sim->getCustomCurve(total, grid);
    ASSERT_EQ(values.size(), 8193);
    for (int k = 0; k < values.size(); ++k) {
        const double hz = k * 48000.0 / 16384;
        // Half the preset's rate falls between two bins of the 48 kHz grid: bin 7526 at about
        // 22049 Hz still carries signal, and bin 7527 at about 22052 Hz is the first that has to
        // be zero.
        if (hz > 22050.0)
            ASSERT_EQ(values.at(k), std::complex<float>(0.0f)) << hz;
        else
            ASSERT_GT(std::abs(values.at(k)), 0.5f) << hz;
    }
    EXPECT_EQ(log.count(), 0) << log.text().toStdString();
}

TEST_F(SignalFlowSimTest, ItemsWithoutADesignGiveEmptyCurvesAndNoFir)
{
    // A band above half the rate and a Bessel edge of order 11, as a file or device may carry them.
    addEq("/device/output[0]", EqBell, 30000.0, 1.0, 3.0);
    set("/device/output[1]/crossover-fir/active", true);
    set("/device/output[1]/crossover-fir/algorithm-id", 0);
    set("/device/output[1]/crossover-fir/characteristic[0]", int(CharBessel));
    set("/device/output[1]/crossover-fir/order[0]", 11);
    // Set up before the simulation starts, because the FIR design runs unrequested and its warning
    // has to be caught.
    LogCapture log;
    startSim();
    QSignalSpy allFirs(sim.get(), &Qel::SignalFlowSim::allFirsCompleted);
    // A curve that cannot be computed still has to reach the completed state, or this wait would
    // run out. Completed with empty values is how a failed design is told from one still under
    // way.
    ASSERT_TRUE(computeAll());
    // The band without a design empties the IIR curve of output 0 and what builds on it: that
    // output's filter total and the total of the input.
    for (const FullCurveId &id : {FullCurveId(2, 1, 0), FullCurveId(5, 1, 0), FullCurveId(4, 0, 0)}) {
        SCOPED_TRACE(id.toString().toStdString());
        EXPECT_TRUE(sim->isComplete(id));
        EXPECT_TRUE(sim->getIrregularCurve(id).first.isEmpty());
        EXPECT_TRUE(sim->getCurve(id).first.isEmpty());
        EXPECT_TRUE(sim->getCustomCurve(id, StandardGrid).isEmpty());
    }
    // The FIR that cannot be designed is settled, but there is nothing to store.
    EXPECT_TRUE(sim->isComplete(FullCurveId(3, 1, 1)));
    EXPECT_EQ(sim->getFirFilter(FullCurveId(3, 1, 1)), nullptr);
    // A failed design counts as settled, so one bad output does not hold back whoever waits for
    // all FIRs.
    EXPECT_TRUE(sim->allFirsComplete());
    EXPECT_TRUE(log.has(QtWarningMsg, {"Signal flow", "frequency"})) << log.text().toStdString();
    EXPECT_TRUE(log.has(QtWarningMsg, {"Signal flow", "FIR of output", "1", "cannot be designed"})) << log.text().toStdString();
    // Unaffected curves are whole.
    EXPECT_FALSE(sim->getIrregularCurve(FullCurveId(2, 1, 1)).first.isEmpty());
}

// The FIR designs of a two-way crossover with speaker compensation, from measurements that carry the
// air between loudspeaker and microphone: each way's FIR with its measurement, and the output's total,
// reach the target level along the crossover target over the way's pass band.
TEST_F(SignalFlowSimTest, CompensatingFirsFollowTheTargetWhateverTheAirBeforeTheMicrophone)
{
    // Converts the travel times below into the microphone distance stored in the preset: 2.9 ms
    // correspond to about 1.0 m, 5.83 ms to about 2.0 m.
    constexpr double SoundMPerS = 343.21462268256795;
    constexpr double TargetSpl = 100.0;
    constexpr double AmplifierGainDb = 26.0;
    // Levels refer to 20 micropascals, so 94 dB are about 1 Pa. splOf is the inverse and expects a
    // value other than zero.
    const auto pascal = [](double spl) { return 2e-5 * std::pow(10.0, spl / 20.0); };
    const auto splOf = [](std::complex<double> v) { return 20.0 * std::log10(std::abs(v) / 2e-5); };
    const IirFilter lowPass(1800.0, FilterLowPass, CharLinkwitzRiley, 4, StandardGrid);
    const IirFilter highPassOnly(1800.0, FilterHighPass, CharLinkwitzRiley, 4, StandardGrid);
    const IirFilter tweeterTop(20000.0, FilterLowPass, CharButterworth, 2, StandardGrid);
    // The low-pass way has no high-pass factor because low-pass-only is set for output 0. The
    // high-pass way includes the Butterworth edge at 20 kHz.
    const auto lowPassTarget = [&](double w) { return lowPass.valueAt(w); };
    const auto highPassTarget = [&](double w) { return highPassOnly.valueAt(w) * tweeterTop.valueAt(w); };
    const IirFilter wooferBass(45.0, FilterHighPass, CharButterworth, 2, StandardGrid);
    const IirFilter wooferTop(4000.0, FilterLowPass, CharButterworth, 2, StandardGrid);
    const IirFilter tweeterBass(900.0, FilterHighPass, CharButterworth, 2, StandardGrid);
    // Describes one output: the loudspeaker's sound pressure, the crossover target it should
    // follow, and the band in which the deviation is judged. The functions capture the filters
    // above by reference, so those have to outlive the table.
    const struct Way
    {
        std::function<std::complex<double>(double)> loudspeaker; // Pa at omega, without the air
        std::function<std::complex<double>(double)> target;
        double fromHz, toHz;
    } flat[] = {{[&](double) { return std::complex<double>(pascal(94.0)); }, lowPassTarget, 100.0, 1800.0},
                {[&](double) { return std::complex<double>(pascal(94.0)); }, highPassTarget, 1800.0, 16000.0}},
      twoWay[] = {// The woofer's bass lift ripples below about 600 Hz (see the crossover design's own test).
                  {[&](double w) { return pascal(90.0) * wooferBass.valueAt(w) * wooferTop.valueAt(w); }, lowPassTarget,
                   700.0, 1800.0},
                  {[&](double w) { return pascal(96.0) * tweeterBass.valueAt(w); }, highPassTarget, 1800.0, 16000.0}};
    const struct
    {
        const char *name;
        const Way *ways;
    } sets[] = {{"flat", flat}, {"two-way", twoWay}};

    for (int o = 0; o < 2; ++o) {
        const QString fir = compensatingFir(o, TargetSpl);
        set(fir + "/low-pass-only", o == 0);
        // The woofer's high pass is left out by low-pass-only; the tweeter's low pass lies far above.
        for (int edge : {0, 1}) {
            // Edge 0 is the high pass and edge 1 the low pass. Output 1's low pass is the one edge
            // that differs, as a second-order Butterworth at 20 kHz; the other edges are
            // Linkwitz-Riley, order 4, at 1800 Hz.
            const bool tweeterTop = o == 1 && edge == 1;
            set(fir + QStringLiteral("/order[%1]").arg(edge), tweeterTop ? 2 : 4);
            set(fir + QStringLiteral("/characteristic[%1]").arg(edge), int(tweeterTop ? CharButterworth : CharLinkwitzRiley));
            set(fir + QStringLiteral("/frequency[%1]").arg(edge), tweeterTop ? 20000.0 : 1800.0);
        }
        set(QStringLiteral("/device/output[%1]/extgain").arg(o), AmplifierGainDb);
    }
    const double step = StandardGrid.omegaStep();
    for (const auto &set_ : sets) {
        for (const double travelMs : {0.0, 2.9, 5.83}) {
            for (int o = 0; o < 2; ++o) {
                QVector<std::complex<float>> values(int(StandardGrid.nSamples()));
                for (int k = 0; k < values.size(); ++k) {
                    // The sound's travel time as a pure delay: the phase falls linearly with
                    // frequency and the magnitude stays as it is.
                    const std::complex<double> air = std::polar(1.0, -k * step * travelMs / 1000.0);
                    // Takes the amplifier's 26 dB out again, a factor of about 20, since the
                    // external gain set above puts them back. A loudspeaker at 94 dB is stored as
                    // 68 dB and reads 94 dB in the PreFir curve.
                    values[k] = std::complex<float>(set_.ways[o].loudspeaker(k * step) * air / pascal(AmplifierGainDb) * 2e-5);
                }
                const int row = measurements->addMeasurement(QStringLiteral("%1 %2 %3").arg(set_.name).arg(travelMs).arg(o),
                                                             {values, StandardGrid});
                set(QStringLiteral("/device/output[%1]/measurement-id").arg(o), measurements->index(row, 0).data().toInt());
            }
            set("/device/measurement-mic-distance", travelMs / 1000.0 * SoundMPerS);
            // Tap counts can change without new measurements, so the measurements are shared by
            // both rounds.
            for (const int taps : {512, 1024}) {
                SCOPED_TRACE(testing::Message() << set_.name << ", " << travelMs << " ms, " << taps << " taps");
                for (int o = 0; o < 2; ++o)
                    set(QStringLiteral("/device/output[%1]/crossover-fir/taps").arg(o), taps);
                // The simulation of the previous round was still following the edits above. The
                // results below come from the new one, built on the finished preset.
                startSim();
                // PreFir and Net are requested along with the FIRs: the first is multiplied with
                // the FIR here, the second is the simulation's own total for the same output.
                const QList<FullCurveId> ids{{Qel::Fir, Qel::OutputSide, 0}, {Qel::Fir, Qel::OutputSide, 1},
                                             {Qel::PreFir, Qel::OutputSide, 0}, {Qel::PreFir, Qel::OutputSide, 1},
                                             {Qel::Net, Qel::OutputSide, 0}, {Qel::Net, Qel::OutputSide, 1}};
                ASSERT_TRUE(compute(ids));
                for (int o = 0; o < 2; ++o) {
                    const std::shared_ptr<const FirFilter> designed = sim->getFirFilter(FullCurveId(Qel::Fir, Qel::OutputSide, o));
                    ASSERT_TRUE(designed);
                    const std::vector<std::complex<float>> firValues = designed->getVector();
                    const QVector<std::complex<float>> source = sim->getCurve(FullCurveId(Qel::PreFir, Qel::OutputSide, o)).first;
                    const QVector<std::complex<float>> total = sim->getCurve(FullCurveId(Qel::Net, Qel::OutputSide, o)).first;
                    // The products below go bin by bin, so the three curves have to share one
                    // grid.
                    ASSERT_EQ(firValues.size(), std::size_t(source.size()));
                    ASSERT_EQ(total.size(), source.size());
                    double reachedWorst = 0.0;
                    double totalWorst = 0.0;
                    for (int k = 1; k < source.size(); ++k) {
                        const double hz = k * 48000.0 / 16384;
                        // Outside the way's band the target falls away steeply or the loudspeaker
                        // has little output, so deviations there are not judged.
                        if (hz < set_.ways[o].fromHz || hz > set_.ways[o].toHz)
                            continue;
                        // The target level lowered by the crossover's attenuation: at 1800 Hz a
                        // fourth-order Linkwitz-Riley edge is 6 dB down, so about 94 dB are
                        // wanted.
                        const double wanted = TargetSpl + 20.0 * std::log10(std::abs(set_.ways[o].target(k * step)));
                        // The designed FIR applied to its measurement, including amplifier gain.
                        // The total is compared with the same wanted level, so an offset between
                        // the two calculations shows up as well.
                        const double reached = splOf(std::complex<double>(firValues[k]) * std::complex<double>(source.at(k)));
                        reachedWorst = std::max(reachedWorst, std::abs(reached - wanted));
                        totalWorst = std::max(totalWorst, std::abs(splOf(total.at(k)) - wanted));
                    }
                    EXPECT_LT(reachedWorst, 0.5) << "output " << o;
                    EXPECT_LT(totalWorst, 0.5) << "output " << o << ": the total reads another level";
                    // Prints the worst deviations when the environment variable is set; the checks
                    // above do not depend on it.
                    if (std::getenv("CORVANA_PRINT_DEVIATIONS"))
                        std::printf("%-8s %5.2f ms %5d taps out %d: %7.3f dB, total %7.3f dB\n", set_.name, travelMs, taps, o,
                                    reachedWorst, totalWorst);
                }
            }
        }
    }
}

// An output without a stored measurement is designed over the flat stand-in, which carries no air: the
// microphone distance leaves its design alone, as it leaves its automatic pre-FIR delay. Once 2 and 4 m
// asked the FIRs for 5.8 and 11.7 ms more than their target delay, cut off by the taps' end.
TEST_F(SignalFlowSimTest, TheMicrophoneDistanceLeavesADesignOverNoMeasurementAlone)
{
    // The outputs get different tap counts, so a single simulation covers both lengths.
    const int taps[] = {512, 1024};
    for (int o = 0; o < 2; ++o) {
        const QString fir = compensatingFir(o, 100.0);
        set(fir + "/taps", taps[o]);
        set(QStringLiteral("/device/output[%1]/extgain").arg(o), 26.0);
    }
    // The designs at distance zero serve as the reference, so 0.0 has to be the first distance of
    // the loop.
    std::vector<float> atNoDistance[2];
    for (const double distanceM : {0.0, 2.0, 4.0}) {
        SCOPED_TRACE(testing::Message() << distanceM << " m");
        set("/device/measurement-mic-distance", distanceM);
        startSim();
        const QList<FullCurveId> firs{{Qel::Fir, Qel::OutputSide, 0}, {Qel::Fir, Qel::OutputSide, 1}};
        ASSERT_TRUE(compute(firs));
        for (int o = 0; o < 2; ++o) {
            const std::shared_ptr<const FirFilter> designed = sim->getFirFilter(firs.at(o));
            ASSERT_TRUE(designed);
            // Refers into the filter, which the shared pointer above keeps alive for the rest of
            // the block.
            const std::vector<float> &coeffs = designed->getFirCoeffs();
            ASSERT_EQ(int(coeffs.size()), taps[o]);
            // The impulse stands at the target delay, 5 ms at 48 kHz.
            const auto largest = std::max_element(coeffs.cbegin(), coeffs.cend(),
                                                  [](float a, float b) { return std::abs(a) < std::abs(b); });
            // 5 ms * 48 samples per ms = 240. Locating the tap of largest magnitude, whatever its
            // sign, allows two samples for where the peak falls.
            EXPECT_NEAR(double(largest - coeffs.cbegin()), 240.0, 2.0) << "output " << o;
            if (distanceM == 0.0)
                atNoDistance[o] = coeffs;
            else
                EXPECT_EQ(coeffs, atNoDistance[o]) << "output " << o;
        }
    }
}
