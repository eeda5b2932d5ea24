// The FIRs of SignalFlowSim's outputs: bypassed, read from the preset's taps, or designed on the
// thread pool for the output's crossover target from its measurement.

#include "qel/logging.h"
#include "qel/preset/firtiming.h"
#include "qel/signalflow/flowitems_p.h"
#include "qel/signalflow/signalflowsim_p.h"
#include "zan/filters/channelcrossovertarget.h"
#include "zan/filters/crossoverconfig.h"
#include "zan/filters/firfilter.h"
#include "zan/futures/futurehelpers.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/presetfilters.h"
#include "zan/preset/tiaddr.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treetags.h"

#include <QtConcurrent>

namespace Qel {

// The active flag comes first: an inactive crossover FIR is bypassed whatever else is stored. When
// active, a missing or invalid algorithm id means the FIR is to be designed here, and any other id
// that the preset's taps are to be used.
SignalFlowSimPrivate::FirMode SignalFlowSimPrivate::firMode(int output) const
{
    const Zan::TreeItem *crossoverFir = childOf(outputItem(output), Zan::CrossoverFirTag);
    if (!flagOf(crossoverFir, Zan::ActiveTag))
        return FirMode::Bypass;
    const int algorithmId = int(numberOr(crossoverFir, Zan::AlgorithmIdTag, FirInvalid));
    return algorithmId == FirInvalid ? FirMode::Design : FirMode::Stored;
}

// Marks the FIR as out of date without designing anything. The FIR curve is always requested, so
// invalidating it also schedules the launch that leads to the design.
void SignalFlowSimPrivate::redesignFir(int output)
{
    const auto slot = m_firs.find(output);
    if (slot == m_firs.end() || firMode(output) != FirMode::Design)
        return;
    slot->needsDesign = true;
    // From here on onDesignFinished refuses the result of a design still running for the earlier
    // settings.
    slot->generation = ++m_lastGeneration;
    slot->designing = 0;
    slot->fir.reset();
    // A null stage means not ready yet and makes tryLaunch wait. A FIR that could not be made has
    // a stage without a filter instead, which lets the curves finish as invalid.
    slot->stage.reset();
    invalidateCurves(curvesUsing({Stage::Fir, output}));
}

// Brings the slot in line with the output's present settings. Bypass and stored taps are built at
// once on the calling thread; a design is only marked as needed.
void SignalFlowSimPrivate::refreshFir(int output)
{
    const auto slot = m_firs.find(output);
    if (slot == m_firs.end())
        return;
    const FirMode mode = firMode(output);
    if (mode == FirMode::Design) {
        redesignFir(output);
        return;
    }
    std::shared_ptr<const Zan::FirFilter> fir;
    try {
        const Zan::TreeItem *taps = childOf(outputItem(output), Zan::FirTag);
        // A stored FIR whose taps item is missing falls to the other branch and becomes a bypass.
        if (mode == FirMode::Stored && taps) {
            const Zan::TreeItem *crossoverFir = childOf(outputItem(output), Zan::CrossoverFirTag);
            qCDebug(lcSignalFlow) << "FIR has AlgorithmId:" << int(numberOr(crossoverFir, Zan::AlgorithmIdTag, 0.0));
            fir = Zan::buildFirFilterFromCoeffsItem(taps, m_grids->linear, Zan::FirFilter::LinearPhase);
        } else {
            fir = Zan::FirFilter::buildBypass(1, m_grids->linear);
        }
    } catch (const std::exception &e) {
        qCWarning(lcSignalFlow) << "Signal flow: the FIR of output" << output << "cannot be built:" << e.what();
    }
    // Storing a computed FIR leaves its response as it was: nothing to invalidate.
    if (slot->stage && slot->fir && fir && !slot->needsDesign && !slot->designing
        && slot->fir->getFirCoeffs() == fir->getFirCoeffs())
        return;
    // Reached when the coefficients differ, when there was no usable FIR before or after, or when
    // a design was wanted or running. The new generation and the two resets below call off such a
    // design.
    slot->fir = fir;
    slot->stage = std::make_shared<const FlowStage>(fir ? firStageFilter(fir) : nullptr, m_grids);
    slot->generation = ++m_lastGeneration;
    slot->designing = 0;
    slot->needsDesign = false;
    invalidateCurves(curvesUsing({Stage::Fir, output}));
}

// Designs.

void SignalFlowSimPrivate::startDesign(int output)
{
    const std::shared_ptr<const FlowStage> measurement = ensureStage({Stage::Measurement, output});
    const std::shared_ptr<const FlowStage> feed = ensureStage({Stage::Feed, output});
    // Called for the slot in m_stages: the design needs the target object kept there, not the
    // stage.
    ensureStage({Stage::Target, output});
    const std::shared_ptr<const Zan::ChannelCrossoverTarget> target = m_stages.value({Stage::Target, output}).target;
    FirSlot &slot = m_firs[output];
    // Cleared before the outcome is known, so settings that cannot be designed are not tried over
    // and over; the next redesignFir sets it again.
    slot.needsDesign = false;
    const quint64 generation = slot.generation;

    Zan::CrossoverConfig config;
    bool designable = target && measurement->isValid() && feed->isValid();
    try {
        config = Zan::crossoverConfigFromItem(childOf(outputItem(output), Zan::CrossoverFirTag));
        // The same travel time as the automatic pre-FIR delay takes off the measured delay, and like it only
        // from a stored measurement: the flat stand-in of an output without one carries no air.
        const Zan::TIAddr micDistance{Zan::DeviceTag, Zan::MeasurementMicDistanceTag};
        // An empty measurement in the slot marks an output without a stored one. The distance
        // divided by the speed of sound is the travel time: at 344 m/s, 1.72 m would take 0.005 s.
        const auto measurementSlot = m_stages.constFind({Stage::Measurement, output});
        const bool measured = measurementSlot != m_stages.cend() && !measurementSlot->measurement.isEmpty();
        if (measured && m_preset->hasAddress(micDistance))
            config.measurementTravelTime = m_preset->readValue(micDistance).toDouble() / SpeedOfSoundMPerS;
    } catch (const Zan::Exception &e) {
        qCWarning(lcSignalFlow) << "Signal flow: the crossover FIR settings of output" << output << "are not usable:" << e.message();
        designable = false;
    }
    if (!designable) {
        qCWarning(lcSignalFlow) << "Signal flow: the FIR of output" << output << "cannot be designed";
        slot.fir.reset();
        // Not left null: the curves waiting for this FIR would otherwise never be launched to
        // completion.
        slot.stage = std::make_shared<const FlowStage>(nullptr, m_grids);
        return;
    }
    // Holds the generation being designed, 0 when none is. onDesignFinished accepts a result only
    // if both this and the slot's generation still match.
    slot.designing = generation;
    const std::shared_ptr<const FlowGrids> grids = m_grids;
    const TaskGate gate = m_gate;
    const QFuture<std::shared_ptr<const Zan::FirFilter>> future =
        QtConcurrent::run([output, measurement, feed, target, config, grids, gate]() -> std::shared_ptr<const Zan::FirFilter> {
            if (gate)
                gate(FullCurveId(Fir, OutputSide, output));
            // A failure is caught on the worker and comes back as null, so that onDesignFinished
            // still runs and gives the waiting curves an invalid stage.
            try {
                // The source is the FIR's own curve: the measurement with amplifier gain and pre-FIR delay.
                std::vector<std::complex<float>> source = measurement->linearValues();
                const std::vector<std::complex<float>> &gainAndDelay = feed->linearValues();
                // Multiplies bin by bin up to the shorter of the two. The source is a copy,
                // because the stage's own values are shared with other computations: a bin of 0.5
                // with a feed of 2 becomes 1 here and stays 0.5 there.
                for (std::size_t k = 0; k < source.size() && k < gainAndDelay.size(); ++k)
                    source[k] *= gainAndDelay[k];
                return Zan::FirFilter::buildCrossover(source, grids->linear, config, *target, grids->linear);
            } catch (const std::exception &e) {
                qCWarning(lcSignalFlow) << "Signal flow: the FIR design of output" << output << "failed:" << e.what();
            } catch (...) {
                qCWarning(lcSignalFlow) << "Signal flow: the FIR design of output" << output << "failed";
            }
            return nullptr;
        });
    AsyncFuture::observeFuture(future, q, [this, output, generation](std::shared_ptr<const Zan::FirFilter> fir) {
        onDesignFinished(output, generation, std::move(fir));
    });
}

void SignalFlowSimPrivate::onDesignFinished(int output, quint64 generation, std::shared_ptr<const Zan::FirFilter> fir)
{
    const auto slot = m_firs.find(output);
    // After an edit or a rebuild the slot has a newer generation or is gone, and the late FIR is
    // discarded.
    if (slot == m_firs.end() || slot->generation != generation || slot->designing != generation)
        return; // overtaken by an edit
    slot->designing = 0;
    slot->fir = fir;
    slot->stage = std::make_shared<const FlowStage>(fir ? firStageFilter(std::move(fir)) : nullptr, m_grids);
    // Launches directly, without the timer: the curves that tryLaunch gave up on are still
    // requested and have waited long enough. They need no invalidation, since redesignFir did that
    // when the design became necessary.
    launchPending();
}

// Reports once per round. With three FIR curves, the first two completions find the set incomplete
// and the third emits; further calls stay silent until an invalidated FIR curve or a rebuild
// clears the flag.
void SignalFlowSimPrivate::checkAllFirs()
{
    if (!allFirsComplete()) {
        m_firsReported = false;
    } else if (!m_firsReported) {
        m_firsReported = true;
        emit q->allFirsCompleted();
    }
}

} // namespace Qel
