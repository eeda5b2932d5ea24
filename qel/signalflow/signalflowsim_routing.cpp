// Which edits of the preset and of the measurements invalidate which stages and curves of
// SignalFlowSim: exactly those that depend on what changed.

#include "qel/project/measurementlistmodel.h"
#include "qel/signalflow/flowitems_p.h"
#include "qel/signalflow/signalflowsim_p.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/presetfilters.h"
#include "zan/preset/tiaddr.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treetags.h"

#include <QSet>

namespace Qel {

namespace {

// The crossover-fir children that shape the target; the others only steer the FIR design.
const QSet<QString> &targetTags()
{
    // Built on the first call and shared afterwards. A tag listed here sends an edit to the Target
    // stages of the output and its overlap neighbours; one that is not falls through to the other
    // branches of onCrossoverFirChanged.
    static const QSet<QString> tags = {Zan::CharacteristicTag, Zan::OrderTag, Zan::FrequencyTag, Zan::LowPassOnlyTag};
    return tags;
}

// Whether an edit at relative (a band step of the channel, then the band's child) can change the
// chain of the channel's active bands: not for a value of an inactive band.
bool bandEditMatters(const Zan::TreeItem *channel, const Zan::TIAddr &relative)
{
    // With a single step the edit names the band itself, as when it is added or removed, and that
    // counts whatever the band's state is.
    if (relative.level() < 2)
        return true;
    const Zan::TreeItem *band = childOf(channel, relative.first().first, relative.first().second);
    // The active flag counts on its own because the band is looked at after the edit: a band just
    // switched off already reads as inactive, yet its chain has to lose it. A band that can no
    // longer be found counts as changed too.
    return !band || relative.at(1).first == Zan::ActiveTag || flagOf(band, Zan::ActiveTag);
}

} // namespace

void SignalFlowSimPrivate::onValueChanged(const Zan::TIAddr &address)
{
    // While m_presetChanging is set, single edits are dropped here and in onStructureChanged.
    if (!m_presetChanging)
        onAddressChanged(address, false);
}

void SignalFlowSimPrivate::onStructureChanged(const Zan::TIAddr &parent, Zan::ChangeType, const Zan::TIAddr &child)
{
    if (m_presetChanging || child.isEmpty())
        return;
    // Only the last step of child is appended to parent: a child address of three steps is cut
    // from level 2 on, which leaves one. The result names the added or removed item in the same
    // form as a value edit, so both share onAddressChanged.
    onAddressChanged(parent.descendant(child.relativeFromLevel(child.level() - 1)), true);
}

void SignalFlowSimPrivate::onAddressChanged(const Zan::TIAddr &address, bool structural)
{
    if (address.level() < 2 || address.first().first != Zan::DeviceTag)
        return; // context values and routing cells do not enter the curves
    const QString tag = address.at(1).first;
    const int index = address.at(1).second;
    const Zan::TIAddr below = address.relativeFromLevel(2);
    if (tag == Zan::SampleRateTag) {
        checkSampleRate();
    } else if (tag == Zan::InputTag || tag == Zan::OutputTag) {
        // Nothing below the channel means that the channel itself was addressed. Its coming or
        // going can alter the routing and takes a full rebuild; a plain value edit there does
        // nothing.
        if (below.isEmpty()) {
            if (structural)
                rebuild(true);
        } else if (tag == Zan::InputTag) {
            onInputChanged(index, below, structural);
        } else {
            onOutputChanged(index, below, structural);
        }
    } else if (tag == Zan::XoverLockTag) {
        // The cut is made at level 1, not 2, so that the lock's own step stays in front and
        // onLockChanged can find the lock by it.
        onLockChanged(address.relativeFromLevel(1), structural);
    } else if (tag == Zan::MeasurementMicDistanceTag) {
        // The designs take the microphone's travel time out of their measurements.
        const QList<int> outputs = m_firs.keys();
        for (const int output : outputs)
            redesignFir(output);
    }
}

void SignalFlowSimPrivate::onInputChanged(int input, const Zan::TIAddr &relative, bool)
{
    const QString tag = relative.first().first;
    if (tag == Zan::EqTag) {
        const Zan::TreeItem *channel = inputItem(input);
        if (!bandEditMatters(channel, relative))
            return;
        const Zan::TreeItem *band = childOf(channel, tag, relative.first().second);
        // An ordinary edit touches just the chain that holds the band. When IsSpecialTag itself
        // changed, the flag tells only where the band is now and not which chain it left, and a
        // removed band cannot be asked at all, so both chains are invalidated.
        if (band && relative.level() >= 2 && relative.at(1).first != Zan::IsSpecialTag) {
            invalidateStage({flagOf(band, Zan::IsSpecialTag) ? Stage::RoomEq : Stage::MasterEq, input});
        } else {
            invalidateStage({Stage::MasterEq, input});
            invalidateStage({Stage::RoomEq, input});
        }
    } else if (tag == Zan::GainTag || tag == Zan::DelayTag || tag == Zan::PhaseInversionTag || tag == Zan::MuteTag) {
        invalidateStage({Stage::InputChain, input});
    } else if (tag == Zan::InputTypeTag) {
        rebuild(true);
    }
}

void SignalFlowSimPrivate::onOutputChanged(int output, const Zan::TIAddr &relative, bool structural)
{
    const QString tag = relative.first().first;
    if (tag == Zan::EqTag || tag == Zan::FilterTag) {
        if (bandEditMatters(outputItem(output), relative))
            invalidateStage({tag == Zan::FilterTag ? Stage::Iir : Stage::ChannelEq, output});
    } else if (tag == Zan::MeasurementIdTag) {
        invalidateStage({Stage::Measurement, output});
        checkSpeakerData();
    } else if (tag == Zan::ExtGainTag || tag == Zan::PreFirDelayTag) {
        // The external gain enters two stages, Feed and AmplifierGain, while the pre-FIR delay
        // enters Feed alone.
        invalidateStage({Stage::Feed, output});
        if (tag == Zan::ExtGainTag)
            invalidateStage({Stage::AmplifierGain, output});
    } else if (tag == Zan::DelayTag) {
        invalidateStage({Stage::OutputDelay, output});
    } else if (tag == Zan::GainTag || tag == Zan::PhaseInversionTag) {
        invalidateStage({Stage::GainPolarity, output});
    } else if (tag == Zan::MuteTag) {
        // Muted outputs leave the sums of the inputs that feed them.
        QList<FullCurveId> sums;
        // Muting changes which terms a sum has, not the value of a stage, so the recipes are made
        // anew. They have to be in place before invalidateCurves, or the curves would be computed
        // from the old terms.
        for (int i = 0; i < m_outputsForInput.size(); ++i) {
            if (!m_outputsForInput.at(i).contains(output))
                continue;
            for (const int kind : {int(Net), int(Sum)}) {
                const FullCurveId id(kind, InputSide, i);
                m_curves[id].recipe = recipeFor(id);
                sums.append(id);
            }
        }
        invalidateCurves(sums);
    } else if (tag == Zan::InputTypeTag) {
        rebuild(true);
    } else if (tag == Zan::FirTag) {
        // An edit below FirTag counts only while the output runs on stored taps; in the Bypass and
        // Design modes it is ignored.
        if (firMode(output) == FirMode::Stored)
            refreshFir(output);
    } else if (tag == Zan::CrossoverFirTag) {
        onCrossoverFirChanged(output, relative.relativeFromLevel(1), structural);
    }
}

void SignalFlowSimPrivate::onCrossoverFirChanged(int output, const Zan::TIAddr &relative, bool)
{
    if (relative.isEmpty()) {
        invalidateTargets(QList<int>{output} + overlapNeighbours(output));
        refreshFir(output);
        return;
    }
    const QString tag = relative.first().first;
    if (tag == Zan::ActiveTag) {
        // The flag only switches this output's stage between its target and unity, so the
        // neighbours' targets are left alone.
        invalidateStage({Stage::Target, output});
        refreshFir(output);
    } else if (tag == Zan::AlgorithmIdTag) {
        refreshFir(output);
    } else if (targetTags().contains(tag)
               || (tag == Zan::EqTag && bandEditMatters(childOf(outputItem(output), Zan::CrossoverFirTag), relative))) {
        invalidateTargets(QList<int>{output} + overlapNeighbours(output));
    } else if (tag != Zan::EqTag) {
        // What remains steers the design without shaping the target. An EQ edit that gets past the
        // branch above belongs to an inactive band and needs no work, hence the exclusion of
        // EqTag.
        if (tag == Zan::TargetDelayTag)
            emit q->latencyChanged(output, targetLatency(output));
        redesignFir(output);
    }
}

void SignalFlowSimPrivate::onLockChanged(const Zan::TIAddr &relative, bool structural)
{
    // The tag stays empty when the edit addresses the lock itself, so a lock that is added or
    // removed ends in the structural branch below.
    const QString tag = relative.level() >= 2 ? relative.at(1).first : QString();
    if (tag == Zan::OverlapActiveTag || tag == Zan::OverlapRatioTag) {
        const Zan::TreeItem *lock =
            childOf(childOf(m_preset->rootItem(), Zan::DeviceTag), relative.first().first, relative.first().second);
        QList<int> outputs;
        // The two outputs are read from the lock directly. overlapNeighbours would not do, since
        // it skips a lock whose overlap was just switched off, and those two targets are the ones
        // that change.
        for (const int side : {0, 1}) {
            if (const Zan::TreeItem *entry = childOf(lock, Zan::OutputMapTag, side))
                outputs.append(entry->data().toInt());
        }
        invalidateTargets(outputs);
    } else if (structural || tag == Zan::OutputMapTag) {
        // After a remapping or the removal of a lock, the preset no longer tells which outputs
        // were tied before, so the target of every output in m_firs is invalidated.
        invalidateTargets(m_firs.keys());
    }
}

// Changes of the measurements and of the sample rate.

void SignalFlowSimPrivate::onMeasurementsChanged()
{
    if (!m_measurements)
        return;
    QList<StageKey> changed;
    for (auto it = m_stages.cbegin(); it != m_stages.cend(); ++it) {
        // A dirty stage reads the measurement afresh when it is next built, so comparing it is
        // needless.
        if (it.key().stage != Stage::Measurement || it->dirty)
            continue;
        const int id = int(numberOr(outputItem(it.key().channel), Zan::MeasurementIdTag, 0.0));
        // Id 0 stands for no measurement; such a stage is flat and does not depend on the model.
        if (id == 0)
            continue;
        // The model's curve is compared with the copy buildStage left in the slot. A measurement
        // without values is kept as an empty curve, so the stage is found changed once values
        // arrive.
        const MeasurementCurve curve = m_measurements->curveForId(id);
        if (curve.first != it->measurement || curve.second.sampleRate() != it->measurementGrid.sampleRate()
            || curve.second.nSamples() != it->measurementGrid.nSamples())
            changed.append(it.key());
    }
    // The keys are gathered first so that no stage is invalidated while m_stages is being
    // iterated.
    for (const StageKey &key : changed)
        invalidateStage(key);
    checkSpeakerData();
}

void SignalFlowSimPrivate::checkSpeakerData()
{
    const bool valid = q->isSpeakerDataValid();
    if (valid == m_speakerDataValid)
        return;
    // Stored before the signal goes out, so that a receiver whose reaction leads back here does
    // not cause a second report.
    m_speakerDataValid = valid;
    emit q->speakerDataValidityChanged(valid);
}

void SignalFlowSimPrivate::checkSampleRate()
{
    // Writing the same rate again costs no rebuild. The signal follows the rebuild, so receivers
    // that query in response meet the new state.
    if (Zan::readSamplerate(m_preset) == m_sampleRateHz)
        return;
    rebuild(false);
    emit q->samplerateChanged();
}

// Crossover targets, which overlap compensation ties across outputs.

void SignalFlowSimPrivate::invalidateTargets(const QList<int> &outputs)
{
    // The set drops duplicates, which arise when two locks tie the same pair of outputs.
    for (const int output : QSet<int>(outputs.cbegin(), outputs.cend()))
        invalidateStage({Stage::Target, output});
}

QList<int> SignalFlowSimPrivate::overlapNeighbours(int output) const
{
    QList<int> neighbours;
    const Zan::TreeItem *device = childOf(m_preset->rootItem(), Zan::DeviceTag);
    for (const Zan::TreeItem *lock : device ? device->childrenByXmlTag(Zan::XoverLockTag) : QList<Zan::TreeItem *>()) {
        if (!flagOf(lock, Zan::OverlapActiveTag))
            continue;
        const Zan::TreeItem *lower = childOf(lock, Zan::OutputMapTag, 0);
        const Zan::TreeItem *upper = childOf(lock, Zan::OutputMapTag, 1);
        if (!lower || !upper)
            continue;
        // With locks 2-3 and 3-4, output 3 yields 2 and 4, while output 2 yields only 3: ties are
        // followed one step, not along the chain.
        if (lower->data().toInt() == output)
            neighbours.append(upper->data().toInt());
        else if (upper->data().toInt() == output)
            neighbours.append(lower->data().toInt());
    }
    return neighbours;
}

} // namespace Qel
