/*
 * Runs an optimisation and then a FIR conversion in the background, and reports their outcome
 * through a state and signals. Each task receives the problem when it is started and returns its
 * result through a QFutureWatcher, whose finished handler takes it over; the handler of the first
 * task starts the second. The setters cancel both futures before they change an input. updateState
 * derives the state from the watchers and the stored data, so it has to follow every change to
 * either.
 */
#include "qel/beam/beamsteeringalgomom.h"

#include "qel/beam/beamerror.h"
#include "qel/beam/beamsteeringarray.h"
#include "qel/beam/channelfilterstack.h"
#include "qel/beam/filterfirizer.h"
#include "qel/beam/multifreqoptimizer.h"
#include "qel/beam/singlefreqoptimizer.h"
#include "qel/logging.h"
#include "zan/filters/beamsteeringmultibeamfilter.h"
#include "zan/filters/beamsteeringpatchedmodulationfilter.h"
#include "zan/filters/firfilter.h"
#include "zan/filters/multigaindelayphasefilter.h"
#include "zan/response/gaindelayphasefilter.h"
#include "zan/response/samplingmetadata.h"

#include <QDebug>
#include <QtConcurrent>

#include <cmath>
#include <optional>
#include <stdexcept>

namespace Qel {

namespace {

constexpr double Pi = 3.141592653589793;
constexpr int FirTaps = 512;

// Only our own errors cross a future: anything else is carried with its text.
template <typename Task>
auto guarded(Task task)
{
    // The wrapper is mutable because a task may change its own state when called, as the
    // optimizer's lambda does.
    return [task = std::move(task)]() mutable {
        try {
            return task();
        } catch (const Zan::Exception &) {
            throw;
        } catch (const std::exception &e) {
            // Qt carries a foreign exception across a future as QUnhandledException, whose own
            // text does not tell the cause, so the text is moved into a BeamArrayError here.
            throw BeamArrayError(QString::fromUtf8(e.what()));
        }
    };
}

// The text of the error a finished task ended with, if any; taking its result would rethrow it.
template <typename T>
std::optional<QString> taskFailure(const QFuture<T> &future)
{
    try {
        // Waits on a copy because waitForFinished is not const; the copy refers to the same task.
        // A task that was merely cancelled throws nothing and gives nullopt, so callers have to
        // test for cancellation themselves.
        QFuture<T>(future).waitForFinished();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
    return std::nullopt;
}

// A beam filter with the same nodes and other interpolation settings. The nodes are read back through
// a private linear copy of each beam, which answers a node's own values.
std::shared_ptr<Zan::BeamsteeringMultiBeamFilter> withInterpolation(const Zan::BeamsteeringMultiBeamFilter &source,
                                                                    Zan::Interpolation itp, bool tightenUlf)
{
    auto copy = std::make_shared<Zan::BeamsteeringMultiBeamFilter>(itp, source.nBeams(), Zan::StandardGrid);
    std::vector<Zan::BeamsteeringPatchedModulationFilter> beams;
    for (int b = 0; b < source.nBeams(); ++b) {
        // Copied by value, since the next two calls change settings and the source may be in use
        // by a running conversion.
        beams.push_back(*source.patchedModulationFilter(b));
        beams.back().setTightenUlf(false);
        beams.back().setItpStrategy(Zan::Interpolation::Linear);
    }
    // The first beam's nodes serve for all beams, so the source needs at least one beam.
    for (double logOmega : beams.front().logOmgs()) {
        Zan::MultiGainDelayPhaseFilter node(Zan::StandardGrid);
        for (const auto &beam : beams)
            node.addGainDelayPhaseFilter(std::make_shared<Zan::GainDelayPhaseFilter>(
                Zan::StandardGrid, beam.delayForLogOmg(logOmega), beam.gainForLogOmg(logOmega),
                beam.phi0ForLogOmg(logOmega)));
        // Nodes are kept as the natural logarithm of the angular frequency and are added in Hz:
        // 8.7456 gives exp(8.7456) = 6283 rad/s, divided by 2 pi 1000 Hz.
        copy->addFilterForFreq(std::exp(logOmega) / (2.0 * Pi), &node);
    }
    copy->setTightenUlf(tightenUlf);
    return copy;
}

} // namespace

// The flag and the progress value exist from the start, so cancel() and progress() work before the
// first run; progress then reads 1.0.
BeamsteeringAlgoMom::BeamsteeringAlgoMom(QObject *parent)
    : QObject(parent)
    , m_optimizerWatcher(new QFutureWatcher<OptimizerResult>(this))
    , m_firWatcher(new QFutureWatcher<FirResult>(this))
    , m_cancelFlag(std::make_shared<std::atomic<bool>>(false))
    , m_progress(std::make_shared<std::atomic<double>>(1.0))
{
    connect(m_optimizerWatcher, &QFutureWatcherBase::finished, this, &BeamsteeringAlgoMom::onOptimizationFinished);
    connect(m_firWatcher, &QFutureWatcherBase::finished, this, &BeamsteeringAlgoMom::onFirizationFinished);
}

BeamsteeringAlgoMom::~BeamsteeringAlgoMom() = default;

// Marks both futures so that the finished handlers drop their results. A task that
// QtConcurrent::run has already started is not interrupted by this; only cancel() also raises the
// flag the optimizer was given.
void BeamsteeringAlgoMom::cancelFutures()
{
    m_optimizerWatcher->future().cancel();
    m_firWatcher->future().cancel();
}

Mom::OptimizationProblem BeamsteeringAlgoMom::problem() const
{
    return {m_soundAreas, m_silentAreas, m_params, m_array};
}

void BeamsteeringAlgoMom::setAreas(std::vector<Mom::SoundAreaDefinition> soundAreas,
                                   std::vector<Mom::SilentAreaDefinition> silentAreas)
{
    cancelFutures();
    m_soundAreas = std::move(soundAreas);
    m_silentAreas = std::move(silentAreas);
    updateState();
}

void BeamsteeringAlgoMom::setOptimizerParams(Mom::OptimizerParams params)
{
    cancelFutures();
    // A FIR conversion may still be sampling the present filters (a cancel only marks its future), so
    // the new settings go to new filters.
    for (auto &filter : m_optimizerResult.beamFilters)
        filter = withInterpolation(*filter, static_cast<Zan::Interpolation>(params.itpStrategy), params.tightenUlf);
    m_params = params;
    updateState();
}

void BeamsteeringAlgoMom::setBeamsteeringArray(std::unique_ptr<BeamsteeringArray> array)
{
    // Checked first, so a null array leaves the running tasks and the present array untouched.
    if (!array)
        throw BeamArrayError(QStringLiteral("No beam-steering array given"));
    cancelFutures();
    // Puts the channels back to their base stacks before the array is taken over. If this throws,
    // m_array keeps its former value, though the futures are already cancelled.
    array->replaceFilters(Mom::toCfsConstVector(array->baseStacks()));
    m_array = std::move(array);
    updateState();
}

void BeamsteeringAlgoMom::runOptimizer()
{
    qCDebug(Qel::lcBeam) << "MOM Run optimizer...";
    // Each run gets a flag and a progress value of its own. An earlier optimizer may still hold
    // the old ones: clearing a shared flag would take back its cancellation, and both runs would
    // write one progress value.
    m_cancelFlag = std::make_shared<std::atomic<bool>>(false);
    m_progress = std::make_shared<std::atomic<double>>(0.0);
    Mom::MultiFreqOptimizer optimizer(problem(), m_cancelFlag, m_progress);
    // The watcher lets go of its former future here, so the end of an earlier run no longer
    // reaches onOptimizationFinished.
    m_optimizerWatcher->setFuture(QtConcurrent::run(guarded([optimizer]() mutable { return optimizer(); })));
    updateState();
}

void BeamsteeringAlgoMom::runFirComputation()
{
    const Mom::FilterFirizer firizer(problem(), std::vector<std::shared_ptr<const Zan::Filter>>(
                                                    m_optimizerResult.beamFilters.begin(),
                                                    m_optimizerResult.beamFilters.end()));
    m_firWatcher->setFuture(QtConcurrent::run(guarded([firizer]() { return firizer(); })));
    updateState();
}

void BeamsteeringAlgoMom::cancel()
{
    // A cancelled future alone does not reach the optimizer's code; the flag does.
    // computationCancelled is not emitted here but by the finished handlers, once the task has
    // ended.
    m_cancelFlag->store(true);
    cancelFutures();
    qCDebug(Qel::lcBeam) << "MOM cancelled";
}

void BeamsteeringAlgoMom::onOptimizationFinished()
{
    const QFuture<OptimizerResult> future = m_optimizerWatcher->future();
    // Has to come before isCanceled(): Qt also marks a future that ended with an exception as
    // cancelled, so the other order would report a failure as a cancellation.
    if (const std::optional<QString> failure = taskFailure(future)) {
        qCWarning(lcBeam) << "MOM optimization failed:" << *failure;
        // Updated before the signal, so that a listener already reads the settled state.
        updateState();
        emit computationFailed(*failure);
        return;
    }
    if (future.isCanceled()) {
        qCDebug(Qel::lcBeam) << "MOM optimization cancelled";
        updateState();
        emit computationCancelled();
        return;
    }
    qCDebug(Qel::lcBeam) << "MOM optimization finished. Triggering FIRization...";
    // Taken only after both tests, because a failed or cancelled future may hold no result.
    // runFirComputation then updates the state.
    m_optimizerResult = future.result();
    runFirComputation();
}

void BeamsteeringAlgoMom::onFirizationFinished()
{
    const QFuture<FirResult> future = m_firWatcher->future();
    qCDebug(Qel::lcBeam) << "MOM FIRization finished";
    // stateChanged may go out here while m_firResult still holds the former taps;
    // computationFinished is the signal that the new ones are in place.
    updateState();
    if (const std::optional<QString> failure = taskFailure(future)) {
        qCWarning(lcBeam) << "MOM FIRization failed:" << *failure;
        emit computationFailed(*failure);
        return;
    }
    if (future.isCanceled()) {
        emit computationCancelled();
        return;
    }
    m_firResult = future.result();
    qCDebug(Qel::lcBeam) << "I've just got" << m_firResult.first.size() << "filters";
    emit computationFinished();
}

std::vector<double> BeamsteeringAlgoMom::firCoeffsForElement(int element) const
{
    if (!m_array || m_soundAreas.empty())
        return {};
    std::vector<double> taps(FirTaps, 0.0);
    const Mom::StackVector &stacks = m_firResult.first;
    if (element < 0 || element >= static_cast<int>(stacks.size()))
        return taps;
    const std::shared_ptr<Zan::FirFilter> &fir = stacks[static_cast<std::size_t>(element)]->firFilter();
    if (!fir)
        return taps;
    const std::vector<float> &coeffs = fir->getFirCoeffs();
    // Cuts a longer FIR at 512 taps and leaves the rest of a shorter one at zero: with 300
    // coefficients, taps 300 to 511 stay 0.
    for (std::size_t i = 0; i < taps.size() && i < coeffs.size(); ++i)
        taps[i] = static_cast<double>(coeffs[i]);
    return taps;
}

bool BeamsteeringAlgoMom::isProblemWellFormed() const
{
    if (!m_array || m_soundAreas.empty())
        return false;
    try {
        // Called only for the exception it throws on an unsuitable array; the positions are
        // discarded.
        Mom::SingleFreqOptimizer::channelPositions(*m_array);
        return true;
    } catch (const BeamArrayError &) {
        return false;
    }
}

void BeamsteeringAlgoMom::updateState()
{
    // A running task outranks the condition of the problem, so the state stays Optimizing or
    // Firizing until it ends. Otherwise the number of stored beam filters decides: 16 filters
    // count as Optimized for an array with 16 steering channels, but as Ready for one with 12.
    if (m_optimizerWatcher->isRunning())
        setState(Optimizing);
    else if (m_firWatcher->isRunning())
        setState(Firizing);
    else if (isProblemWellFormed())
        setState(static_cast<int>(m_optimizerResult.beamFilters.size()) == m_array->nChannelsBeamsteering() ? Optimized
                                                                                                           : Ready);
    else
        setState(NotReady);
}

void BeamsteeringAlgoMom::setState(State state)
{
    // updateState is called freely, often without any change; this keeps such calls from emitting
    // stateChanged.
    if (state == m_state)
        return;
    m_state = state;
    emit stateChanged();
}

} // namespace Qel
