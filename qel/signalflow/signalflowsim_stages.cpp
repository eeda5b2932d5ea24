// Building the stages of SignalFlowSim's curves from the preset and the measurements.

#include "qel/logging.h"
#include "qel/project/measurementlistmodel.h"
#include "qel/signalflow/crossovertargets.h"
#include "qel/signalflow/flowitems_p.h"
#include "qel/signalflow/signalflowsim_p.h"
#include "zan/common/decibel.h"
#include "zan/preset/presetfilters.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treetags.h"
#include "zan/response/gaindelayphasefilter.h"
#include "zan/response/serialfilter.h"

#include <cmath>
#include <functional>

namespace Qel {

std::shared_ptr<const FlowStage> SignalFlowSimPrivate::ensureStage(const StageKey &key)
{
    if (key.stage == Stage::Fir) {
        // An output without a FIR slot gets a stage with no filter, not a null pointer, which
        // would make the curve wait.
        if (!m_firs.contains(key.channel))
            return std::make_shared<const FlowStage>(nullptr, m_grids);
        if (m_firs.value(key.channel).needsDesign)
            startDesign(key.channel);
        // value() returns a copy, so the slot is fetched again to see what startDesign changed in
        // it.
        const FirSlot slot = m_firs.value(key.channel);
        // While a design runs, a stage still held from an earlier FIR is not handed out.
        if (slot.designing)
            return nullptr;
        return slot.stage ? slot.stage : std::make_shared<const FlowStage>(nullptr, m_grids);
    }
    // The first request for a key creates its slot, which starts out dirty and so is built at
    // once. The reference stays valid during the build because buildStage is const and cannot
    // insert into m_stages.
    StageSlot &slot = m_stages[key];
    if (slot.dirty || !slot.stage) {
        slot.stage = buildStage(key, slot);
        // Cleared after a failed build as well: the stage is not tried again until an edit marks
        // it dirty.
        slot.dirty = false;
    }
    return slot.stage;
}

std::shared_ptr<const FlowStage> SignalFlowSimPrivate::buildStage(const StageKey &key, StageSlot &slot) const
{
    const Zan::SamplingMetaData &grid = m_grids->linear;
    const auto stageOf = [this](std::shared_ptr<const Zan::Filter> filter) {
        return std::make_shared<const FlowStage>(std::move(filter), m_grids);
    };
    // Active bands of one tag, in their order.
    const auto chainOf = [&](const Zan::TreeItem *channel, const QString &tag, const std::function<bool(const Zan::TreeItem *)> &wanted) {
        // A missing channel or one without active bands gives an empty chain, not an error.
        auto chain = std::make_shared<Zan::SerialFilter>(grid);
        for (const Zan::TreeItem *band : channel ? channel->childrenByXmlTag(tag) : QList<Zan::TreeItem *>()) {
            if (flagOf(band, Zan::ActiveTag) && wanted(band))
                chain->addFilter(Zan::buildFilterFromItem(band, m_sampleRateHz));
        }
        return stageOf(std::move(chain));
    };
    const auto gainDelayPolarity = [&](const Zan::TreeItem *channel, const QString &gainTag, const QString &delayTag,
                                       bool withPolarity) {
        const double gain = gainTag.isEmpty() ? 1.0 : Zan::gainFactorFor_dB(numberOr(channel, gainTag, 0.0));
        // Delays are held in samples: 48 at 48000 Hz become 0.001 s. An empty tag leaves its part
        // neutral, with gain 1 or delay 0.
        const double delayS = delayTag.isEmpty() ? 0.0 : numberOr(channel, delayTag, 0.0) / m_sampleRateHz;
        // A phase of pi multiplies the response by -1, which is the polarity inversion.
        const double phase = withPolarity && flagOf(channel, Zan::PhaseInversionTag) ? M_PI : 0.0;
        return stageOf(std::make_shared<Zan::GainDelayPhaseFilter>(grid, delayS, gain, phase));
    };
    const int c = key.channel;
    try {
        switch (key.stage) {
        case Stage::MasterEq:
        case Stage::RoomEq: {
            // Both stages read the same EQ bands and the special flag decides between them, so
            // each active band enters exactly one.
            const bool room = key.stage == Stage::RoomEq;
            return chainOf(inputItem(c), Zan::EqTag, [room](const Zan::TreeItem *band) { return flagOf(band, Zan::IsSpecialTag) == room; });
        }
        case Stage::InputChain:
            // A muted input passes nothing on to the outputs it feeds.
            if (flagOf(inputItem(c), Zan::MuteTag))
                return stageOf(std::make_shared<Zan::GainDelayPhaseFilter>(grid, 0.0, 0.0, 0.0));
            return gainDelayPolarity(inputItem(c), Zan::GainTag, Zan::DelayTag, true);
        case Stage::Iir:
            return chainOf(outputItem(c), Zan::FilterTag, [](const Zan::TreeItem *) { return true; });
        case Stage::ChannelEq:
            return chainOf(outputItem(c), Zan::EqTag, [](const Zan::TreeItem *) { return true; });
        case Stage::OutputDelay:
            return gainDelayPolarity(outputItem(c), QString(), Zan::DelayTag, false);
        case Stage::GainPolarity:
            return gainDelayPolarity(outputItem(c), Zan::GainTag, QString(), true);
        case Stage::Feed:
            return gainDelayPolarity(outputItem(c), Zan::ExtGainTag, Zan::PreFirDelayTag, false);
        case Stage::AmplifierGain:
            // The gain of Feed without its pre-FIR delay; an edit of the external gain must
            // therefore invalidate both stages.
            return gainDelayPolarity(outputItem(c), Zan::ExtGainTag, QString(), false);
        case Stage::Measurement: {
            const int id = int(numberOr(outputItem(c), Zan::MeasurementIdTag, 0.0));
            // Emptied first, so that an output whose measurement was taken away does not keep the
            // old curve.
            slot.measurement.clear();
            if (id != 0 && m_measurements) {
                const MeasurementCurve curve = m_measurements->curveForId(id);
                // Recorded even when the curve is empty, because onMeasurementsChanged compares
                // the model with these two fields to decide whether the stage is out of date.
                slot.measurement = curve.first;
                slot.measurementGrid = curve.second;
                if (!curve.first.isEmpty())
                    return stageOf(measuredStageFilter(curve.first, curve.second, grid));
                qCDebug(lcSignalFlow) << "Signal flow: measurement" << id << "of output" << c << "has no values; taken as flat";
            }
            return stageOf(unityStageFilter(grid));
        }
        case Stage::Target: {
            // The target is built and kept in the slot even while the crossover FIR is inactive;
            // only the stage made from it is then unity.
            slot.target = std::make_shared<const Zan::ChannelCrossoverTarget>(Dev::buildChannelCrossoverTarget(m_preset, c));
            if (flagOf(childOf(outputItem(c), Zan::CrossoverFirTag), Zan::ActiveTag))
                return stageOf(targetStageFilter(slot.target, grid));
            return stageOf(unityStageFilter(grid));
        }
        // ensureStage answers for the FIR before it gets here.
        case Stage::Fir:
            break;
        }
    } catch (const Zan::Exception &e) {
        qCWarning(lcSignalFlow) << "Signal flow: a filter of channel" << c << "cannot be built:" << e.message();
        // A target from an earlier build must not outlive a failed one.
        slot.target.reset();
    }
    // The result is a stage without a filter, since a null pointer from ensureStage means waiting
    // for a design.
    return stageOf(nullptr);
}

} // namespace Qel
