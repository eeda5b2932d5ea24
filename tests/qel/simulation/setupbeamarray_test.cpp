/*
 * Builds beamsteering arrays from loudspeaker setups and checks their radiators, DSP outputs,
 * wiring and behaviour when input arrives late, is cancelled or disappears. The radiator builder
 * is a static hook: the fixture swaps in futures that the test finishes by hand, or futures that
 * are finished at once, and so decides when radiators arrive relative to the build call. Tests
 * that need real radiators obtain them with the library's own builder in place, then install a
 * substitute. Later tests go through the simulation with a system stored in a scenario, and the
 * last checks sampling along a line.
 */
#include "qel/simulation/setupbeamarray.h"

#include "qel/beam/beamsteeringarray.h"
#include "qel/beam/channelfilterstack.h"
#include "qel/scenario/beamloudspeakersystemobject.h"
#include "qel/scenario/loudspeakercomponentobject.h"
#include "qel/scenario/systemplacement.h"
#include "qel/simulation/simulation.h"
#include "qel/simulation/simulationerror.h"
#include "qel/speakers/speakersystemsetup.h"
#include "qel/store/scenario.h"
#include "support/logcapture.h"
#include "support/loudspeakerscenariofixture.h"
#include "support/waitfor.h"
#include "zan/acoustics/compositeradiator.h"
#include "zan/common/exception.h"
#include "zan/common/linesegment.h"
#include "zan/filters/filterdesignerror.h"
#include "zan/filters/firfilter.h"
#include "zan/response/samplingmetadata.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/treeitemaddresshelper.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFutureInterface>
#include <QSemaphore>
#include <QThreadPool>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using ArrayPtr = std::shared_ptr<Qel::BeamsteeringArray>;
const DsdId::IdType<DsdId::SystemPhantom> Cluster(QStringLiteral("zelvo.m.cluster"));
const DsdId::IdType<DsdId::SystemPhantom> ClusterBs(QStringLiteral("zelvo.m.cluster_bs"));

// Every thread of the global pool held until release (at most HeldMs): work put on the pool meanwhile
// waits, unless its caller takes it over.
class BusyPool
{
public:
    // An upper limit on the hold, so a test that fails to release still ends. Tests also measure
    // against it: a call that takes less than half of it did not wait for a held thread.
    static constexpr int HeldMs = 10000;

    // Returns once every blocking task is running, not merely queued. Were it to return earlier, a
    // pool thread could still be free to take the work under test.
    BusyPool()
    {
        for (int t = 0; t < m_threads; ++t)
            m_pool->start([this] {
                // Signals the start before blocking; the constructor counts these permits to learn
                // that all threads are taken.
                m_started.release();
                m_released.tryAcquire(1, HeldMs);
            });
        EXPECT_TRUE(m_started.tryAcquire(m_threads, 5000));
    }
    // Also runs after an explicit release(). The second round only adds permits that no task is
    // waiting for, and the wait returns once the pool is idle.
    ~BusyPool() { release(); }

    // Gives one permit per blocked task, then waits until the whole global pool is idle, including
    // work others queued meanwhile. The wait also keeps both semaphores alive until the tasks that
    // use them have ended.
    void release()
    {
        m_released.release(m_threads);
        m_pool->waitForDone();
    }

private:
    // Declared before m_threads, whose initializer reads it.
    QThreadPool *const m_pool = QThreadPool::globalInstance();
    const int m_threads = m_pool->maxThreadCount();
    QSemaphore m_started;
    QSemaphore m_released;
};

// Arrays of the built-in clusters (M Cluster: setups "b" and "ba"; M Cluster BS, beam-steered: "ab"
// and "aa"), their radiators built by the library or held back by the test.
class SetupBeamArrayTest : public LoudspeakerScenarioTest
{
protected:
    // The builder installed by holdRadiatorsBack() captures this fixture, so it must be replaced
    // before the fixture is destroyed.
    void TearDown() override
    {
        Qel::LoudspeakerComponentObject::resetRadiatorBuilder();
        LoudspeakerScenarioTest::TearDown();
    }

    // Finds the setup by the text of its id. An unknown id records a failure and returns a setup
    // made from an empty cluster description, so the caller carries on to its own checks. The
    // result refers to the fixture's library by raw pointer.
    Qel::SpeakerSystemSetup setupOf(const DsdId::IdType<DsdId::SystemPhantom> &id, const QString &setupId) const
    {
        Qel::SpeakerSystemDescription system = library->systemForId(id);
        // The built-in clusters name logical-channel amplifiers, whose empty preset has no input yet:
        // played here by the beam-steering DSP type instead.
        system.dspTypeId = Zan::DeviceTypeId(BeamDeviceType);
        for (const Qel::ClusterSetupDescription &setup : system.setups)
            if (setup.setupId.toString() == setupId)
                return Qel::SpeakerSystemSetup(library.get(), projectTestRepository(), system, setup);
        ADD_FAILURE() << "no setup " << setupId.toStdString();
        return Qel::SpeakerSystemSetup(library.get(), projectTestRepository(), system, Qel::ClusterSetupDescription());
    }

    // Returns null when the future ended without a result, as a cancelled one does; callers that
    // need an array assert the pointer.
    static ArrayPtr arrayOf(const QFuture<ArrayPtr> &f)
    {
        EXPECT_TRUE(waitFor([&] { return f.isFinished(); }));
        return f.resultCount() ? f.result() : ArrayPtr();
    }

    // Each request adds a started but unfinished future to pending, in the order of the requests.
    // The build then waits until the test reports a result, a finish or a cancellation on that
    // entry.
    void holdRadiatorsBack()
    {
        Qel::LoudspeakerComponentObject::setRadiatorBuilder([this](const Qel::SpeakerComponentDescription &, int) {
            auto build = std::make_shared<QFutureInterface<Zan::CompositeRadiator>>();
            build->reportStarted();
            pending.append(build);
            return build->future();
        });
    }

    // The setup's radiators as the library builds them, in element order; one that fails is left out.
    static QVector<Zan::CompositeRadiator> libraryRadiators(const Qel::SpeakerSystemSetup &setup)
    {
        QVector<Zan::CompositeRadiator> built;
        for (int c = 0; c < setup.nComponents(); ++c) {
            // Each radiator is awaited before the next is requested, which keeps the list in
            // element order. The waits need the real builder: with the held-back one installed,
            // nobody would finish them.
            const QFuture<Zan::CompositeRadiator> radiator = Qel::LoudspeakerComponentObject::buildRadiator(setup.componentDesc(c), 0);
            EXPECT_TRUE(waitFor([&] { return radiator.isFinished(); }));
            EXPECT_EQ(radiator.resultCount(), 1);
            // A failed radiator shortens the list, so callers compare its size with the number of
            // components or requests before using indices.
            if (radiator.resultCount() == 1)
                built.append(radiator.result());
        }
        return built;
    }

    // From now on each radiator asked for is the next of built, in turn, finished in the call.
    void serveBuilt(const QVector<Zan::CompositeRadiator> &built)
    {
        // The list is copied into the builder and the counter lives there too, so each call of
        // serveBuilt() starts again at the first radiator. The index wraps: with two radiators,
        // the third request gets the first again. The list must not be empty.
        Qel::LoudspeakerComponentObject::setRadiatorBuilder([built, next = 0](const Qel::SpeakerComponentDescription &, int) mutable {
            QFutureInterface<Zan::CompositeRadiator> ready;
            ready.reportStarted();
            ready.reportResult(built.at(next++ % built.size()));
            ready.reportFinished();
            return ready.future();
        });
    }

    // The reference points into the array, so the caller has to hold its shared pointer for as
    // long as it is used.
    static const Zan::AudioSystem::Speaker &speakerOf(const Qel::BeamsteeringArray &array)
    {
        return array.audioSystem().speakers().at(0);
    }

    // Held requests in the order they were made. Tests clear the list before a new build so that
    // index c again means element c.
    QVector<std::shared_ptr<QFutureInterface<Zan::CompositeRadiator>>> pending;
};

// transformOfRadiator gives, for each radiator in the result, the index of the element whose
// transform it must carry. In the third case the unknown element sits at index 1 and yields no
// radiator, so the two that remain carry transforms 0 and 2; numbering by radiator would wrongly
// give 0 and 1.
TEST_F(SetupBeamArrayTest, RadiatorsPerComponentOrPerDriverEachPlacedByItsElement)
{
    const struct
    {
        const char *name;
        DsdId::IdType<DsdId::SystemPhantom> system;
        QString setup;
        bool unknownInTheMiddle;
        QVector<int> transformOfRadiator;
    } cases[] = {
        {"a cluster of two boxes: one radiator each", Cluster, QStringLiteral("ba"), false, {0, 1}},
        {"a beam-steered cluster: one radiator per driver", ClusterBs, QStringLiteral("ab"), false, {0, 1}},
        {"a component the library lacks gives none; the others keep their transforms", Cluster, QStringLiteral("ba"),
         true, {0, 2}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Qel::SpeakerSystemSetup setup = setupOf(c.system, c.setup);
        if (c.unknownInTheMiddle) {
            // Copied from the first element and shifted by 0.5 in z, so that it has a position of
            // its own.
            Qel::ClusterSetupDescription::Element unknown = setup.clusterSetup.elements.first();
            unknown.componentId = DsdId::IdType<DsdId::ComponentPhantom>(QStringLiteral("zelvo.m.gone"));
            unknown.position.z -= 0.5;
            setup.clusterSetup.elements.insert(1, unknown);
        }
        // Computed from the altered setup, so the unknown element has an entry here even though it
        // has no radiator.
        const QVector<Zan::AffineTransformation> trafos = Qel::Kep::componentTrafosForRigging(setup);
        const ArrayPtr array = arrayOf(Qel::Kep::buildBeamsteeringArray(setup));
        ASSERT_TRUE(array);
        const Zan::AudioSystem::Speaker &speaker = speakerOf(*array);
        ASSERT_EQ(speaker.radiators.size(), std::size_t(c.transformOfRadiator.size()));
        for (std::size_t r = 0; r < speaker.radiators.size(); ++r) {
            const Zan::AffineTransformation &placed = speaker.radiators[r]->transformation();
            const Zan::AffineTransformation &expected = trafos.at(c.transformOfRadiator[int(r)]);
            EXPECT_EQ(placed.origin().z, expected.origin().z) << r;
            EXPECT_EQ(placed.sinY(), expected.sinY()) << r;
        }
        EXPECT_EQ(speaker.internal->normalizeGain, 1.0);
    }
}

TEST_F(SetupBeamArrayTest, TheDspPlaysTheDefaultPresetsOutputsWithTheirLatency)
{
    const Qel::SpeakerSystemSetup setup = setupOf(ClusterBs, QStringLiteral("ab"));
    const ArrayPtr array = arrayOf(Qel::Kep::buildBeamsteeringArray(setup));
    ASSERT_TRUE(array);
    const Zan::AudioSystem::DSP &dsp = array->dsp();
    const int n = Zan::TreeItemAddressHelper::nOutputs(setup.buildDefaultPreset().get());
    ASSERT_GT(n, 0);
    EXPECT_EQ(dsp.nInputs(), 1u);
    ASSERT_EQ(dsp._itl->outFilters.size(), std::size_t(n));
    // One row per output, each naming input 0 as its only source: for n = 3 the table is {{0},
    // {0}, {0}}.
    EXPECT_EQ(dsp._itl->routing, std::vector<std::vector<std::size_t>>(std::size_t(n), {0}));
    // The cast to a reference throws if an output is not a ChannelFilterStack, so a wrong filter
    // type fails the test as well as a wrong latency.
    for (int i = 0; i < n; ++i)
        EXPECT_EQ(dynamic_cast<const Qel::ChannelFilterStack &>(*dsp._itl->outFilters[std::size_t(i)]).latency(),
                  setup.dspLatencyForChannel(i));
    EXPECT_TRUE(dynamic_cast<const Qel::ChannelFilterStack &>(*dsp._itl->inFilters[0]).eqs().empty());
    EXPECT_EQ(array->nChannels(), int(setup.flatOutFilters.size()));
    // Every DSP output reaches the driver its component routes it to.
    EXPECT_EQ(array->audioSystem().connections.size(), speakerOf(*array).radiators.size());
}

TEST_F(SetupBeamArrayTest, WhatEndsTheBuildCancelled)
{
    const Qel::SpeakerSystemSetup setup = setupOf(ClusterBs, QStringLiteral("ab"));
    {
        SCOPED_TRACE("cancelled by its consumer before the radiators are in");
        holdRadiatorsBack();
        QFuture<ArrayPtr> f = Qel::Kep::buildBeamsteeringArray(setup);
        ASSERT_EQ(pending.size(), 2);
        f.cancel();
        // Results that arrive after the cancellation must not produce an array. Empty radiators
        // are enough here because none should be used.
        for (auto &p : pending) {
            p->reportResult(Zan::CompositeRadiator());
            p->reportFinished();
        }
        // Gives queued notifications time to be delivered; without it the checks could pass before
        // the late results had been looked at.
        QTest::qWait(20);
        EXPECT_TRUE(f.isCanceled());
        EXPECT_EQ(f.resultCount(), 0);
    }
    {
        SCOPED_TRACE("one radiator cancelled ends the wait at once");
        // Drops the entries of the block above; the builder that holds radiators back is still
        // installed.
        pending.clear();
        const QFuture<ArrayPtr> f = Qel::Kep::buildBeamsteeringArray(setup);
        ASSERT_EQ(pending.size(), 2);
        // Entry 0 stays unfinished on purpose: the build has to end on this cancellation alone,
        // without waiting for the other radiator.
        pending[1]->reportCanceled();
        pending[1]->reportFinished();
        ASSERT_TRUE(waitFor([&] { return f.isFinished(); }));
        EXPECT_TRUE(f.isCanceled());
        // Finished only after the checks, so that no started future is left open.
        pending[0]->reportFinished();
    }
    {
        SCOPED_TRACE("no speaker library");
        Qel::SpeakerSystemSetup orphan = setup;
        orphan.library = nullptr;
        LogCapture log;
        const QFuture<ArrayPtr> f = Qel::Kep::buildBeamsteeringArray(orphan);
        // Checked without waiting: the future must already be finished and cancelled when the call
        // returns.
        EXPECT_TRUE(f.isFinished() && f.isCanceled());
        EXPECT_TRUE(log.has(QtWarningMsg, {"no speaker library"})) << log.text().toStdString();
    }
}

// Radiators that are in when the call looks are not waited for: the array is built in the call. It must
// be the array built once awaited radiators come in, and a radiator already cancelled ends it at once.
TEST_F(SetupBeamArrayTest, RadiatorsInAtTheCallOrAwaitedGiveOneArray)
{
    for (const QString &setupId : {QStringLiteral("ab"), QStringLiteral("aa")}) {
        SCOPED_TRACE(setupId.toStdString());
        // The previous pass left the held-back builder installed, while libraryRadiators() needs
        // the real one.
        Qel::LoudspeakerComponentObject::resetRadiatorBuilder();
        const Qel::SpeakerSystemSetup setup = setupOf(ClusterBs, setupId);
        const QVector<Zan::CompositeRadiator> built = libraryRadiators(setup);
        ASSERT_EQ(built.size(), setup.nComponents());
        serveBuilt(built);
        const QFuture<ArrayPtr> inCall = Qel::Kep::buildBeamsteeringArray(setup);
        // Checked before arrayOf(), whose wait would hide an array that was finished only later.
        EXPECT_TRUE(inCall.isFinished());
        const ArrayPtr now = arrayOf(inCall);

        pending.clear();
        holdRadiatorsBack();
        const QFuture<ArrayPtr> waiting = Qel::Kep::buildBeamsteeringArray(setup);
        EXPECT_FALSE(waiting.isFinished());
        ASSERT_EQ(pending.size(), built.size());
        for (int c = 0; c < pending.size(); ++c) {
            // Both builds get the same radiators in the same order, so the comparisons below can
            // ask for exact equality.
            pending[c]->reportResult(built.at(c));
            pending[c]->reportFinished();
        }
        const ArrayPtr awaited = arrayOf(waiting);
        ASSERT_TRUE(now && awaited);

        const Zan::AudioSystem::Speaker &a = speakerOf(*now);
        const Zan::AudioSystem::Speaker &b = speakerOf(*awaited);
        ASSERT_EQ(a.radiators.size(), b.radiators.size());
        for (std::size_t r = 0; r < a.radiators.size(); ++r) {
            EXPECT_EQ(a.radiators[r]->transformation().origin().z, b.radiators[r]->transformation().origin().z) << r;
            EXPECT_EQ(a.radiators[r]->transformation().sinY(), b.radiators[r]->transformation().sinY()) << r;
        }
        // The ends belong to each array's own records: compared by their indices.
        const auto wiring = [](const Qel::BeamsteeringArray &array) {
            // The pairs are left in connection order, so the two arrays must agree in the order of
            // their wiring too, not only in its content.
            std::vector<std::pair<std::uint64_t, std::uint64_t>> pairs;
            for (const auto &connection : array.audioSystem().connections)
                pairs.emplace_back(connection.first.index, connection.second.index);
            return pairs;
        };
        EXPECT_EQ(wiring(*now), wiring(*awaited));
        // Guards against two empty wirings passing as equal.
        EXPECT_FALSE(wiring(*now).empty());
        const auto &outsNow = now->dsp()._itl->outFilters;
        const auto &outsAwaited = awaited->dsp()._itl->outFilters;
        ASSERT_EQ(outsNow.size(), outsAwaited.size());
        for (std::size_t o = 0; o < outsNow.size(); ++o)
            for (double omega : {100.0, 6283.0, 60000.0})
                EXPECT_EQ(outsNow[o]->valueAt(omega), outsAwaited[o]->valueAt(omega)) << o;
        EXPECT_EQ(now->nChannels(), awaited->nChannels());
    }
    {
        SCOPED_TRACE("a radiator cancelled before the call looks");
        Qel::LoudspeakerComponentObject::setRadiatorBuilder([](const Qel::SpeakerComponentDescription &, int) {
            QFutureInterface<Zan::CompositeRadiator> gone;
            gone.reportStarted();
            gone.reportCanceled();
            gone.reportFinished();
            return gone.future();
        });
        const QFuture<ArrayPtr> f = Qel::Kep::buildBeamsteeringArray(setupOf(ClusterBs, QStringLiteral("ab")));
        EXPECT_TRUE(f.isFinished() && f.isCanceled());
        EXPECT_EQ(f.resultCount(), 0);
    }
}

// A setup's first array firizes its outputs on the pool, from a copy of the setup, while the radiators
// start: the caller's setup may go at once, the call must not wait for a pool thread to come free, and
// what firizing throws is thrown by the call.
TEST_F(SetupBeamArrayTest, FirizingBesideTheRadiators)
{
    // The reference array is built with the pool free and the library's own radiators. Each later
    // block calls setupOf() again, so it starts from a newly made setup.
    const ArrayPtr expected = arrayOf(Qel::Kep::buildBeamsteeringArray(setupOf(ClusterBs, QStringLiteral("ab"))));
    ASSERT_TRUE(expected);
    // An ASSERT in this lambda leaves only the lambda; the test that called it goes on.
    const auto sameDsp = [&expected](const Qel::BeamsteeringArray &array) {
        const auto &outs = array.dsp()._itl->outFilters;
        const auto &expectedOuts = expected->dsp()._itl->outFilters;
        ASSERT_EQ(outs.size(), expectedOuts.size());
        for (std::size_t o = 0; o < outs.size(); ++o)
            for (double omega : {100.0, 6283.0, 60000.0})
                EXPECT_EQ(outs[o]->valueAt(omega), expectedOuts[o]->valueAt(omega)) << o;
        EXPECT_EQ(array.nChannels(), expected->nChannels());
    };
    {
        SCOPED_TRACE("the pool busy through the call, the setup gone before the pool comes free");
        holdRadiatorsBack();
        // Declared outside the inner block because it has to outlive both the setup and the held
        // pool.
        QFuture<ArrayPtr> f;
        {
            // The order of these two locals matters. The setup is declared second and so destroyed
            // first, while every pool thread is still blocked; only then does the pool come free
            // and run what was queued. Swapped, the queued work would finish while the setup still
            // existed and the test would prove nothing.
            BusyPool busy;
            const Qel::SpeakerSystemSetup gone = setupOf(ClusterBs, QStringLiteral("ab"));
            f = Qel::Kep::buildBeamsteeringArray(gone);
        }
        // Still waiting for the radiators, even though the pool has been drained.
        EXPECT_FALSE(f.isFinished());
        Qel::LoudspeakerComponentObject::resetRadiatorBuilder();
        const QVector<Zan::CompositeRadiator> built = libraryRadiators(setupOf(ClusterBs, QStringLiteral("ab")));
        ASSERT_EQ(pending.size(), built.size());
        for (int c = 0; c < pending.size(); ++c) {
            pending[c]->reportResult(built.at(c));
            pending[c]->reportFinished();
        }
        const ArrayPtr array = arrayOf(f);
        ASSERT_TRUE(array);
        sameDsp(*array);
    }
    {
        SCOPED_TRACE("every pool thread busy, the radiators in at the call");
        const Qel::SpeakerSystemSetup setup = setupOf(ClusterBs, QStringLiteral("ab"));
        const QVector<Zan::CompositeRadiator> built = libraryRadiators(setup);
        ASSERT_EQ(built.size(), setup.nComponents());
        serveBuilt(built);
        // Taken only after the library's radiators are built, since that work may itself need a
        // pool thread.
        BusyPool busy;
        QElapsedTimer call;
        call.start();
        const QFuture<ArrayPtr> f = Qel::Kep::buildBeamsteeringArray(setup);
        // Time and state are both read before the release, so neither can be improved by threads
        // that come free afterwards.
        const qint64 callMs = call.elapsed();
        const bool finishedInCall = f.isFinished();
        busy.release();
        // A call that waited for a pool thread would last until the hold expires after 10000 ms;
        // the limit here is 5000 ms.
        EXPECT_LT(callMs, BusyPool::HeldMs / 2);
        EXPECT_TRUE(finishedInCall);
        const ArrayPtr array = arrayOf(f);
        ASSERT_TRUE(array);
        sameDsp(*array);
    }
    {
        SCOPED_TRACE("outputs that cannot be firized: thrown in the call each time, wherever firizing ran");
        Qel::LoudspeakerComponentObject::resetRadiatorBuilder();
        Qel::SpeakerSystemSetup setup = setupOf(ClusterBs, QStringLiteral("ab"));
        // A FIR on a grid of its own cannot be folded into the standard grid's.
        auto odd = std::make_shared<Qel::ChannelFilterStack>(*setup.flatOutFilters.front().cfs);
        odd->setFirFilter(Zan::FirFilter::buildBypass(64, Zan::SamplingMetaData(44100.0, 513)));
        // Only this setup's first output gets the altered copy; the stack it pointed to is left
        // unchanged for anyone else who shares it.
        setup.flatOutFilters.front().cfs = odd;
        for (int attempt = 0; attempt < 2; ++attempt) {
            SCOPED_TRACE(attempt);
            // The exception has to come out of the call itself, not be stored in the returned
            // future.
            EXPECT_THROW(Qel::Kep::buildBeamsteeringArray(setup), Zan::FilterDesignError);
            // Lets any work the attempt left on the pool finish, so the second attempt starts with
            // an idle pool.
            QThreadPool::globalInstance()->waitForDone();
        }
    }
}

// The wiring reads each distinct component of the setup once: it must be what the setup's components,
// each with the speaker input of its first radiator (componentsWithChannelIdx), route, mixed and unknown
// components included.
TEST_F(SetupBeamArrayTest, TheWiringIsWhatEachElementsComponentRoutes)
{
    const struct
    {
        const char *name;
        DsdId::IdType<DsdId::SystemPhantom> system;
        QString setup;
        const char *between; // a component put between the first two elements, if any
        int repeats; // the elements appended again
    } cases[] = {
        {"two boxes", Cluster, QStringLiteral("ba"), nullptr, 0},
        {"beam-steered", ClusterBs, QStringLiteral("ab"), nullptr, 0},
        {"beam-steered, the other setup", ClusterBs, QStringLiteral("aa"), nullptr, 0},
        {"an unknown component between", Cluster, QStringLiteral("ba"), "zelvo.m.gone", 0},
        {"the other cluster's component between, repeated", ClusterBs, QStringLiteral("ab"), "cluster", 2},
        {"the elements repeated", ClusterBs, QStringLiteral("ab"), nullptr, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Qel::SpeakerSystemSetup setup = setupOf(c.system, c.setup);
        if (c.between) {
            Qel::ClusterSetupDescription::Element other = setup.clusterSetup.elements.first();
            // The word "cluster" is a marker for a component id read from the other cluster's
            // setup; any other text is used as the id itself.
            other.componentId = QByteArray(c.between) == "cluster"
                                    ? setupOf(Cluster, QStringLiteral("ba")).clusterSetup.elements.first().componentId
                                    : DsdId::IdType<DsdId::ComponentPhantom>(QString::fromLatin1(c.between));
            setup.clusterSetup.elements.insert(1, other);
        }
        // Copied before the loop, so each pass appends the original elements and not the grown
        // list: three elements with two repeats end as nine.
        const auto elements = setup.clusterSetup.elements;
        for (int r = 0; r < c.repeats; ++r)
            setup.clusterSetup.elements += elements;
        // Made again from the elements: the DSP gets an output for each of their channels.
        setup = Qel::SpeakerSystemSetup(library.get(), projectTestRepository(), setup.system, setup.clusterSetup);
        const ArrayPtr array = arrayOf(Qel::Kep::buildBeamsteeringArray(setup));
        ASSERT_TRUE(array);
        const std::size_t nRadiators = speakerOf(*array).radiators.size();
        const std::size_t nOutputs = array->dsp()._itl->outFilters.size();
        std::vector<std::pair<std::uint64_t, std::uint64_t>> expected;
        std::size_t output = 0;
        for (const auto &placed : setup.componentsWithChannelIdx())
            for (const Qel::SpeakerComponentDescription::Dsp &dsp : placed.first.dsps)
                for (const Qel::SpeakerComponentDescription::DspChannel &channel : dsp.channels) {
                    // The route counts from the component's first speaker input: with a first
                    // input of 2 and a route of 1, the channel feeds input 3.
                    const int input = placed.second + channel.route;
                    // A channel whose input or output falls outside the array gets no connection.
                    if (output < nOutputs && input >= 0 && std::size_t(input) < nRadiators)
                        expected.emplace_back(std::uint64_t(input), std::uint64_t(output));
                    // Counted for skipped channels as well. Each channel takes up one DSP output
                    // whether or not it is connected, and later channels would otherwise be
                    // matched to the wrong output.
                    ++output;
                }
        std::vector<std::pair<std::uint64_t, std::uint64_t>> wired;
        for (const auto &connection : array->audioSystem().connections)
            wired.emplace_back(connection.first.index, connection.second.index);
        // Only the expected pairs are sorted, by input and then by output. The array's own
        // connections are compared as they stand, so they must already be in that order.
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(wired, expected);
        EXPECT_FALSE(wired.empty());
    }
}

// The array of a scenario system, and the simple auto-EQ along a line.
class ScenarioBeamArrayTest : public SetupBeamArrayTest
{
protected:
    // Adds the system, reloads, and only then looks up its object by id. The result can be null,
    // so callers assert it before use.
    Qel::BeamLoudspeakerSystemObject *array(int nBoxes)
    {
        QStringList components;
        for (int k = 0; k < nBoxes; ++k)
            components << QStringLiteral("zelvo.r.beam");
        const int id = addSystem(QStringLiteral("Left"), QStringLiteral("zelvo.r.array"), components, {3, 4, 5}, 30.0, true);
        reload();
        auto *system = device<Qel::BeamLoudspeakerSystemObject>(id);
        if (system)
            system->resetToDefaultFilterset(true);
        return system;
    }
};

// The two builds differ only in the last argument. It may change the stages of the input filter;
// the outputs, channel count and number of radiators must stay the same.
TEST_F(ScenarioBeamArrayTest, TheFullBuildChangesTheInputChannelOnly)
{
    Qel::BeamLoudspeakerSystemObject *system = array(2);
    ASSERT_TRUE(system);
    const ArrayPtr full = arrayOf(Qel::Simulation::buildBeamsteeringArray(system, manager->scenario(), true));
    const ArrayPtr plain = arrayOf(Qel::Simulation::buildBeamsteeringArray(system, manager->scenario(), false));
    ASSERT_TRUE(full && plain);
    ASSERT_GT(full->nChannels(), 0);
    EXPECT_EQ(full->nChannels(), plain->nChannels());
    const auto &fullIn = dynamic_cast<const Qel::ChannelFilterStack &>(*full->dsp()._itl->inFilters.at(0));
    const auto &plainIn = dynamic_cast<const Qel::ChannelFilterStack &>(*plain->dsp()._itl->inFilters.at(0));
    EXPECT_TRUE(plainIn.eqs().empty());
    EXPECT_NE(fullIn.stages().size(), plainIn.stages().size());
    for (std::size_t o = 0; o < full->dsp()._itl->outFilters.size(); ++o)
        for (double omega : {100.0, 6283.0, 60000.0})
            EXPECT_EQ(full->dsp()._itl->outFilters[o]->valueAt(omega), plain->dsp()._itl->outFilters[o]->valueAt(omega));
    EXPECT_EQ(speakerOf(*full).radiators.size(), speakerOf(*plain).radiators.size());
}

TEST_F(ScenarioBeamArrayTest, ASystemOrScenarioGoneBeforeTheRadiatorsGivesAnEmptyArray)
{
    holdRadiatorsBack();
    Qel::BeamLoudspeakerSystemObject *system = array(2);
    ASSERT_TRUE(system);
    // Any radiators this call requests are cleared from pending on the next line, so the entries
    // found after the build was started are its own.
    system->components();
    pending.clear();
    const QFuture<ArrayPtr> f = Qel::Simulation::buildBeamsteeringArray(system, manager->scenario(), false);
    ASSERT_FALSE(pending.isEmpty());
    // The rows that belong to the system go before the device rows. After the reload the system
    // pointer must not be used again until it is assigned anew.
    exec(QStringLiteral("DELETE FROM line_array_component"));
    exec(QStringLiteral("DELETE FROM device_loudspeaker_system"));
    exec(QStringLiteral("DELETE FROM device WHERE id > 1"));
    reload();
    for (auto &p : pending) {
        // An entry that has already finished must not be reported on a second time.
        if (p->isFinished())
            continue;
        p->reportResult(Zan::CompositeRadiator());
        p->reportFinished();
    }
    // A system that is gone ends in a finished future holding an empty array, unlike a missing
    // speaker library, which ends in a cancelled one without a result.
    const ArrayPtr empty = arrayOf(f);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->nChannels(), 0);
    EXPECT_TRUE(empty->audioSystem().speakers().empty());

    // A scenario row object that goes while the radiators load: the same empty array.
    system = array(2);
    ASSERT_TRUE(system);
    system->components();
    pending.clear();
    // A separate row object on the same database, owned by the test, so it can be deleted during
    // the build while the manager's own scenario stays.
    auto *row = new Qel::Scenario(manager->database(), QDir(QStringLiteral(".")));
    row->reload();
    const QFuture<ArrayPtr> g = Qel::Simulation::buildBeamsteeringArray(system, row, false);
    ASSERT_FALSE(pending.isEmpty());
    delete row;
    for (auto &p : pending) {
        p->reportResult(Zan::CompositeRadiator());
        p->reportFinished();
    }
    const ArrayPtr withoutScenario = arrayOf(g);
    ASSERT_TRUE(withoutScenario);
    EXPECT_EQ(withoutScenario->nChannels(), 0);

    // A null system also gives an empty array, not a null pointer or a cancelled future.
    const ArrayPtr none = arrayOf(Qel::Simulation::buildBeamsteeringArray(nullptr, manager->scenario(), true));
    ASSERT_TRUE(none);
    EXPECT_EQ(none->nChannels(), 0);
}

// The expected counts fit a spacing of about 0.5: length / 0.5 rounded to the nearest whole
// number, and at least 2. Length 1.2 gives 2.4 and so 2 samples, 1.25 gives 2.5 and so 3, and 10
// gives 20. A line of length zero yields two samples at the same point.
TEST(SimpleAutoEqLineTest, SamplesFromTheStartEquallyWeightedTheEndLeftOut)
{
    const struct
    {
        double length;
        int n;
    } cases[] = {{0.0, 2}, {1.2, 2}, {1.25, 3}, {10.0, 20}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.length);
        const Zan::LineSegment line{{1.0, 2.0, 1.5}, {1.0, 2.0 + c.length, 1.5}};
        const QVector<QPair<Zan::Point, double>> samples = Qel::Simulation::samplesAlongLine(line);
        ASSERT_EQ(samples.size(), c.n);
        for (int i = 0; i < c.n; ++i) {
            // For length 1.25 and three samples, y is 2.0, about 2.417 and about 2.833; the end at
            // 3.25 is left out. Each sample weighs 1/3, so the weights add up to 1.
            EXPECT_DOUBLE_EQ(samples[i].first.y, 2.0 + c.length * i / c.n);
            EXPECT_EQ(samples[i].first.x, 1.0);
            EXPECT_DOUBLE_EQ(samples[i].second, 1.0 / c.n);
        }
    }
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A coordinate that is not finite, at either end of the line, must be refused with an
    // exception, as no sample count can be derived from such a length.
    EXPECT_THROW(Qel::Simulation::samplesAlongLine({{0, 0, 0}, {nan, 1, 1}}), Qel::SimulationError);
    EXPECT_THROW(Qel::Simulation::samplesAlongLine({{0, 0, std::numeric_limits<double>::infinity()}, {0, 1, 1}}),
                 Qel::SimulationError);
}

} // namespace
