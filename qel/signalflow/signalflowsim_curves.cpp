// The curve set of SignalFlowSim: which curves a preset has and what they are made of, their
// invalidation, and launching their computations on the thread pool.

#include "qel/logging.h"
#include "qel/preset/devinputtypes.h"
#include "qel/preset/devoutputs.h"
#include "qel/signalflow/flowitems_p.h"
#include "qel/signalflow/signalflowsim_p.h"
#include "zan/futures/futurehelpers.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/presetfilters.h"
#include "zan/preset/tiaddr.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treetags.h"
#include "zan/preset/treeaddresses.h"

#include <QSet>
#include <QtConcurrent>

#include <algorithm>

namespace Qel {

namespace {

// The curves every input gets. A kind added here also needs a case on the input side of recipeFor,
// or its recipe stays empty.
const QList<int> &inputKinds()
{
    static const QList<int> kinds = {Iir, Net, Sum, MasterEq, RoomEq};
    return kinds;
}

// The curves every simulated output gets, with their recipes in the second switch of recipeFor.
// Iir and Net appear in both lists but are made of different stages on each side.
const QList<int> &outputKinds()
{
    static const QList<int> kinds = {Measurement, PreFir, Iir, Fir, Net, NetFilter, Crossover};
    return kinds;
}

} // namespace

// Replaces the whole curve set after a change too wide for single invalidations. The order
// matters: the grids come before the stages built on them, the routing before the recipes that
// read it, and the signals last, when queries from a listener already see the new state.
void SignalFlowSimPrivate::rebuild(bool routingMayChange)
{
    QList<FullCurveId> announce;
    QSet<FullCurveId> waiting;
    // Taken down before the maps are cleared. A curve with a result or a pending request is
    // announced as invalid, since somebody may be showing or awaiting it; one with a pending
    // request also keeps that request.
    for (auto it = m_curves.cbegin(); it != m_curves.cend(); ++it) {
        if (it->result || it->requested)
            announce.append(it.key());
        if (it->requested && !it->result)
            waiting.insert(it.key());
    }

    m_sampleRateHz = Zan::readSamplerate(m_preset);
    m_grids = std::make_shared<const FlowGrids>(m_sampleRateHz);
    const Zan::TreeItem *device = childOf(m_preset->rootItem(), Zan::DeviceTag);
    const int nIn = device ? device->childCountByXmlTag(Zan::InputTag) : 0;
    const int nOut = device ? device->childCountByXmlTag(Zan::OutputTag) : 0;
    m_outputsForInput = QVector<QList<int>>(nIn);
    QSet<int> simulated;
    // An output fed by two inputs appears in both inputs' lists but only once in the set of
    // simulated outputs.
    for (int o = 0; o < nOut; ++o) {
        for (int i = 0; i < nIn; ++i) {
            if (Dev::areConnected(m_preset, Zan::inputItemAddress(i),
                                  Zan::outputItemAddress(o))) {
                m_outputsForInput[i].append(o);
                simulated.insert(o);
            }
        }
        // Every output that is not switched off gets a FIR, fed or not: the preset stores it.
        if (!Dev::isOutputOff(m_preset, o))
            simulated.insert(o);
    }

    m_stages.clear();
    m_firs.clear();
    m_curves.clear();
    for (int i = 0; i < nIn; ++i) {
        for (const int kind : inputKinds())
            m_curves.insert(FullCurveId(kind, InputSide, i), CurveState());
    }
    for (const int o : simulated) {
        // The slot must exist before refreshFir, which returns at once without one. No curve has a
        // recipe yet, so the invalidation inside refreshFir finds nothing to announce.
        m_firs.insert(o, FirSlot());
        refreshFir(o);
        for (const int kind : outputKinds())
            m_curves.insert(FullCurveId(kind, OutputSide, o), CurveState());
    }
    for (auto it = m_curves.begin(); it != m_curves.end(); ++it) {
        it->recipe = recipeFor(it.key());
        // The counter runs on across rebuilds. A computation launched before as generation 7 may
        // find a curve with the same id again, but never one with generation 7, so its result is
        // dropped.
        it->generation = ++m_lastGeneration;
        // FIR curves are always wanted; the others carry over a request made before the rebuild,
        // so that its caller still gets resultCompleted.
        it->requested = it.key().kind == Fir || waiting.contains(it.key());
    }
    // Some of these ids may no longer have a curve, for instance after an output was switched off;
    // hasCurve tells.
    for (const FullCurveId &id : announce)
        emit q->resultInvalidated(id);
    if (routingMayChange) {
        // Listeners ask again after a routing change: the speaker data's answer among the rest.
        m_speakerDataValid = q->isSpeakerDataValid();
        emit q->routingChanged();
        for (int o = 0; o < nOut; ++o)
            emit q->latencyChanged(o, targetLatency(o));
    } else {
        checkSpeakerData();
    }
    m_firsReported = false;
    scheduleLaunch();
    // Needed for a preset without FIR curves, where no completed curve would ever trigger the
    // report.
    checkAllFirs();
}

// The outer list is a sum and each inner list a product, of keys only; stages are fetched at
// launch. The answer depends on the routing and the mute flags at the time of the call, so a
// stored recipe is out of date once either changes.
SignalFlowSimPrivate::Recipe SignalFlowSimPrivate::recipeFor(const FullCurveId &id) const
{
    const int c = id.channel;
    if (id.side == InputSide) {
        switch (id.kind) {
        case MasterEq:
            return {{{Stage::MasterEq, c}}};
        case RoomEq:
            return {{{Stage::RoomEq, c}}};
        case Iir:
            return {{{Stage::MasterEq, c}, {Stage::RoomEq, c}}};
        case Net:
        case Sum: {
            // The input's chain times each unmuted output's total response.
            Recipe recipe;
            // An input that feeds outputs 0, 1 and 2 with 1 muted gets two terms. With all of them
            // muted there is no term left, which stands for silence.
            for (const int o : outputsForInput(c)) {
                if (isMute(o))
                    continue;
                std::vector<StageKey> term;
                // The only difference between Net and Sum. An edit of the master EQ therefore
                // leaves the Sum result standing.
                if (id.kind == Net)
                    term.push_back({Stage::MasterEq, c});
                // From Measurement on, these are the same seven stages as in the output's own Net
                // recipe below; a stage added to one belongs in the other, or the input's total no
                // longer adds up its outputs' totals.
                term.insert(term.end(), {{Stage::RoomEq, c},
                                         {Stage::InputChain, c},
                                         {Stage::Measurement, o},
                                         {Stage::Iir, o},
                                         {Stage::ChannelEq, o},
                                         {Stage::Fir, o},
                                         {Stage::OutputDelay, o},
                                         {Stage::GainPolarity, o},
                                         {Stage::AmplifierGain, o}});
                recipe.push_back(std::move(term));
            }
            return recipe;
        }
        default:
            return {};
        }
    }
    switch (id.kind) {
    case Measurement:
        return {{{Stage::Measurement, c}}};
    case PreFir:
        // The same product that startDesign hands to the FIR design as its source.
        return {{{Stage::Measurement, c}, {Stage::Feed, c}}};
    case Iir:
        return {{{Stage::Iir, c}, {Stage::ChannelEq, c}}};
    case Fir:
        return {{{Stage::Fir, c}, {Stage::OutputDelay, c}}};
    case NetFilter:
        return {{{Stage::Iir, c}, {Stage::ChannelEq, c}, {Stage::Fir, c}, {Stage::OutputDelay, c}, {Stage::GainPolarity, c}}};
    case Net:
        return {{{Stage::Measurement, c},
                 {Stage::Iir, c},
                 {Stage::ChannelEq, c},
                 {Stage::Fir, c},
                 {Stage::OutputDelay, c},
                 {Stage::GainPolarity, c},
                 {Stage::AmplifierGain, c}}};
    case Crossover:
        // Uses the target in place of the FIR, so this curve is not held up while a FIR is being
        // designed.
        return {{{Stage::Iir, c}, {Stage::Target, c}}};
    default:
        return {};
    }
}

// Invalidation.

QList<FullCurveId> SignalFlowSimPrivate::curvesUsing(const StageKey &key) const
{
    QList<FullCurveId> ids;
    for (auto it = m_curves.cbegin(); it != m_curves.cend(); ++it) {
        // The recipes are the only record of what depends on what. The Iir stage of output 2
        // yields that output's Iir, Net, NetFilter and Crossover curves, plus Net and Sum of each
        // input that feeds it unmuted.
        const bool uses = std::any_of(it->recipe.cbegin(), it->recipe.cend(), [&key](const std::vector<StageKey> &term) {
            return std::find(term.cbegin(), term.cend(), key) != term.cend();
        });
        if (uses)
            ids.append(it.key());
    }
    return ids;
}

// The stage is only marked dirty here, not built again, so several edits in a row cost little.
void SignalFlowSimPrivate::invalidateStage(const StageKey &key)
{
    const auto slot = m_stages.find(key);
    if (slot != m_stages.end())
        slot->dirty = true;
    invalidateCurves(curvesUsing(key));
    // These three are what a design works from, so the FIR has to follow them. For a bypassed or
    // stored FIR redesignFir returns without doing anything.
    if (key.stage == Stage::Measurement || key.stage == Stage::Feed || key.stage == Stage::Target)
        redesignFir(key.channel);
}

void SignalFlowSimPrivate::invalidateCurves(const QList<FullCurveId> &ids)
{
    QList<FullCurveId> announce;
    bool schedule = false;
    for (const FullCurveId &id : ids) {
        const auto it = m_curves.find(id);
        if (it == m_curves.end())
            continue;
        // A curve that is already invalid and that nobody asked for is not announced again.
        if (it->result || it->requested)
            announce.append(id);
        it->result.reset();
        // The new generation disowns a computation still under way, and clearing running lets
        // launchPending start another. The request flag is left as it was: a pending curve is
        // launched again, while a finished one waits for the next recompute.
        it->generation = ++m_lastGeneration;
        it->running = 0;
        // FIR curves are wanted at all times: the preset's write-back waits for them.
        if (id.kind == Fir) {
            it->requested = true;
            m_firsReported = false;
        }
        schedule = schedule || it->requested;
    }
    if (schedule)
        scheduleLaunch();
    // Emitted after all the curves are updated, so a listener that queries or calls recompute from
    // its slot meets no half-invalidated set.
    for (const FullCurveId &id : announce)
        emit q->resultInvalidated(id);
}

// Computation.

void SignalFlowSimPrivate::recompute(const FullCurveId &id)
{
    const auto it = m_curves.find(id);
    if (it == m_curves.end()) {
        qCDebug(lcSignalFlow) << "Signal flow: no curve" << id.toString() << "to recompute";
        return;
    }
    if (it->result) {
        const quint64 generation = it->generation;
        // Queued, so that the answer arrives after recompute has returned, just as for a curve
        // that still has to be computed. If an edit comes first, the generation differs and
        // nothing is emitted.
        QMetaObject::invokeMethod(
            q,
            [this, id, generation] {
                const auto still = m_curves.constFind(id);
                if (still != m_curves.constEnd() && still->generation == generation && still->result)
                    emit q->resultCompleted(id);
            },
            Qt::QueuedConnection);
        return;
    }
    it->requested = true;
    scheduleLaunch();
}

void SignalFlowSimPrivate::scheduleLaunch()
{
    // A running timer is not restarted. With 50 ms, edits at 0, 20 and 40 ms launch at 50 ms, not
    // at 90, so a steady stream of edits cannot put off the computation forever.
    if (!m_launchTimer.isActive())
        m_launchTimer.start();
}

void SignalFlowSimPrivate::launchPending()
{
    // FIR curves first: their designs take longest.
    QList<FullCurveId> ids = m_curves.keys();
    std::stable_partition(ids.begin(), ids.end(), [](const FullCurveId &id) { return id.kind == Fir; });
    // Goes through a copy of the keys and looks each id up again, so it holds no iterator into the
    // map during a launch. A curve whose running equals its generation is already being computed
    // in its present state and is skipped.
    for (const FullCurveId &id : ids) {
        const auto it = m_curves.constFind(id);
        if (it != m_curves.constEnd() && it->requested && !it->result && it->running != it->generation)
            tryLaunch(id);
    }
}

// Gathers the stages on the GUI thread and gives the worker shared pointers to them. If one is not
// ready, it returns before setting running, so the curve remains eligible for the next
// launchPending.
void SignalFlowSimPrivate::tryLaunch(const FullCurveId &id)
{
    FlowTerms terms;
    for (const std::vector<StageKey> &keys : m_curves.value(id).recipe) {
        FlowTerm term;
        for (const StageKey &key : keys) {
            std::shared_ptr<const FlowStage> stage = ensureStage(key);
            if (!stage)
                return; // launched again when the FIR design is done
            term.push_back(std::move(stage));
        }
        terms.push_back(std::move(term));
    }
    const auto it = m_curves.find(id);
    if (it == m_curves.end())
        return;
    const quint64 generation = it->generation;
    it->running = generation;
    std::shared_ptr<const Zan::FirFilter> fir = id.kind == Fir ? m_firs.value(id.channel).fir : nullptr;
    const std::shared_ptr<const FlowGrids> grids = m_grids;
    const TaskGate gate = m_gate;
    // Everything is captured by value and the object itself is not, so the worker touches no
    // member that an edit could be changing.
    const QFuture<std::shared_ptr<const Result>> future = QtConcurrent::run([id, terms, fir, grids, gate] {
        if (gate)
            gate(id);
        auto result = std::make_shared<Result>();
        result->terms = terms;
        result->grids = grids;
        // An invalid result is delivered too. The curve then becomes complete without values
        // instead of staying pending, and allFirsComplete can still become true.
        result->valid = allStagesValid(terms);
        if (result->valid) {
            const QList<CurveCalculator::ResultFormat> formats = formatsOf(id.kind);
            if (formats.contains(CurveCalculator::ComplexSpectrum))
                result->linear = linearValuesOf(terms, *grids);
            if (formats.contains(CurveCalculator::IrregularSpectrum))
                result->log = logValuesOf(terms, *grids);
            result->fir = fir;
        }
        return std::shared_ptr<const Result>(std::move(result));
    });
    AsyncFuture::observeFuture(future, q, [this, id, generation](std::shared_ptr<const Result> result) {
        onCurveComputed(id, generation, std::move(result));
    });
}

void SignalFlowSimPrivate::onCurveComputed(const FullCurveId &id, quint64 generation, std::shared_ptr<const Result> result)
{
    const auto it = m_curves.find(id);
    // Launched as generation 12 and edited to 13, a curve refuses the result for 12; its request
    // is still set, so the launch scheduled by that edit serves it.
    if (it == m_curves.end() || it->generation != generation || it->result)
        return; // overtaken by an edit
    it->result = std::move(result);
    it->running = 0;
    it->requested = false;
    // The state is final before the signal, and the iterator is not used after it, since a
    // listener may change the map.
    emit q->resultCompleted(id);
    if (id.kind == Fir)
        checkAllFirs();
}

} // namespace Qel
