/*
 * Connects a preset and its list of measurements to the state of the simulation and answers the
 * questions callers ask of it. Change signals of both are passed to the private object, which
 * marks curves as out of date, gathers the work behind a single-shot timer and launches the
 * computations when it fires. The curve getters read a finished result and launch nothing, so a
 * caller asks with recompute and reads after resultCompleted. Sample rate and routing are values
 * stored by the last rebuild, whereas output settings such as mute and delays are read from the
 * preset tree at each call.
 */
#include "qel/signalflow/signalflowsim.h"

#include "qel/preset/devoutputs.h"
#include "qel/project/measurementlistmodel.h"
#include "qel/signalflow/flowitems_p.h"
#include "qel/signalflow/signalflowsim_p.h"
#include "zan/filters/firfilter.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/presetdescription.h"
#include "zan/preset/tiaddr.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treetags.h"

#include <cmath>

namespace Qel {

SignalFlowSimPrivate::SignalFlowSimPrivate(SignalFlowSim *q, Zan::DPreset *preset, MeasurementListModel *measurements)
    : q(q)
    , m_preset(preset)
    , m_measurements(measurements)
{
}

SignalFlowSimPrivate::~SignalFlowSimPrivate() = default;

SignalFlowSim::SignalFlowSim(Zan::DPreset *preset, MeasurementListModel *measurements, QObject *parent)
    : QObject(parent)
    , d(std::make_unique<SignalFlowSimPrivate>(this, preset, measurements))
{
    Q_ASSERT(preset);
    registerFullCurveIdMetaType();
    // One launch per batch of edits: the timer stays stopped after firing until scheduleLaunch
    // starts it for the next batch.
    d->m_launchTimer.setSingleShot(true);
    d->m_launchTimer.setInterval(50);
    connect(&d->m_launchTimer, &QTimer::timeout, this, [this] { d->launchPending(); });

    connect(preset, &Zan::DPreset::valueChanged, this,
            [this](const Zan::TIAddr &address) { d->onValueChanged(address); });
    connect(preset, &Zan::DPreset::structureChanged, this,
            [this](const Zan::TIAddr &parent, Zan::ChangeType change, const Zan::TIAddr &child) {
                d->onStructureChanged(parent, change, child);
            });
    // Set until presetChanged arrives, whose rebuild replaces every curve, stage and FIR slot.
    connect(preset, &Zan::DPreset::presetAboutToChange, this, [this] { d->m_presetChanging = true; });
    connect(preset, &Zan::DPreset::presetChanged, this, [this] {
        d->m_presetChanging = false;
        // Kept because rebuild overwrites the rate. The signal follows the rebuild, so a listener
        // that calls samplerate() gets the new value, and going from one 48000 Hz preset to
        // another emits nothing.
        const double before = d->m_sampleRateHz;
        d->rebuild(true);
        if (d->m_sampleRateHz != before)
            emit samplerateChanged();
    });
    // All four signals lead to the same handler, which is not told which rows are concerned.
    if (measurements) {
        const auto changed = [this] { d->onMeasurementsChanged(); };
        connect(measurements, &QAbstractItemModel::modelReset, this, changed);
        connect(measurements, &QAbstractItemModel::rowsInserted, this, changed);
        connect(measurements, &QAbstractItemModel::rowsRemoved, this, changed);
        connect(measurements, &QAbstractItemModel::dataChanged, this, changed);
    }
    // Must run here and not in the private constructor: rebuild calls back into
    // isSpeakerDataValid, which reads d, and d is set only after that constructor has returned.
    d->rebuild(true);
}

// Defaulted here, where SignalFlowSimPrivate is a complete type; the unique_ptr could not delete
// it from the header.
SignalFlowSim::~SignalFlowSim() = default;

// Queries.

Zan::DPreset *SignalFlowSim::preset() const
{
    return d->m_preset;
}

double SignalFlowSim::samplerate() const
{
    return d->m_sampleRateHz;
}

int SignalFlowSim::nInputs() const
{
    return d->m_outputsForInput.size();
}

QList<int> SignalFlowSim::outputsForInput(int input) const
{
    return d->outputsForInput(input);
}

QList<int> SignalFlowSimPrivate::outputsForInput(int input) const
{
    // With two inputs, 0 and 1 give their lists, while -1 and 2 give an empty one instead of
    // reaching the vector.
    return input >= 0 && input < m_outputsForInput.size() ? m_outputsForInput.at(input) : QList<int>();
}

bool SignalFlowSim::hasCurve(const FullCurveId &id) const
{
    return d->m_curves.contains(id);
}

bool SignalFlowSim::isComplete(const FullCurveId &id) const
{
    // A result counts even when its stages could not be built: such a curve is complete but holds
    // no values.
    return bool(d->completeResult(id));
}

QList<CurveCalculator::ResultFormat> SignalFlowSim::resultFormats(const FullCurveId &id) const
{
    return hasCurve(id) ? SignalFlowSimPrivate::formatsOf(id.kind) : QList<CurveCalculator::ResultFormat>();
}

// Decides more than what callers are told: tryLaunch computes the linear values only for kinds
// with ComplexSpectrum and the logarithmic ones only for kinds with IrregularSpectrum. The side
// plays no part, so an input's Iir curve and an output's have the same formats.
QList<CurveCalculator::ResultFormat> SignalFlowSimPrivate::formatsOf(int kind)
{
    using F = CurveCalculator;
    switch (kind) {
    case Measurement:
        return {F::ComplexSpectrum};
    case PreFir:
    case Net:
    case Sum:
        return {F::ComplexSpectrum, F::FilterResult};
    case Iir:
    case NetFilter:
    case MasterEq:
    case RoomEq:
        return {F::IrregularSpectrum, F::FilterResult};
    case Fir:
        return {F::IrregularSpectrum, F::FirResult, F::FilterResult};
    case Crossover:
        return {F::IrregularSpectrum};
    default:
        return {};
    }
}

void SignalFlowSim::recompute(const FullCurveId &id)
{
    d->recompute(id);
}

// Results.

std::shared_ptr<const SignalFlowSimPrivate::Result> SignalFlowSimPrivate::completeResult(const FullCurveId &id) const
{
    const auto it = m_curves.constFind(id);
    // The caller shares ownership, so the result it holds survives an edit that resets the curve's
    // own pointer.
    return it == m_curves.constEnd() ? nullptr : it->result;
}

QPair<QVector<std::complex<float>>, Zan::SamplingMetaData> SignalFlowSim::getCurve(const FullCurveId &id) const
{
    const auto result = d->completeResult(id);
    if (!result)
        return {};
    // The grid comes from the result and not from the simulation, so values and grid belong
    // together. A complete curve without a complex spectrum gives empty values beside a filled-in
    // grid, so test the values.
    return {result->linear, result->grids->linear};
}

QPair<QVector<std::complex<double>>, QVector<double>> SignalFlowSim::getIrregularCurve(const FullCurveId &id) const
{
    const auto result = d->completeResult(id);
    if (!result || result->log.isEmpty())
        return {};
    return {result->log, result->grids->logHz};
}

// Works for each kind of curve, also those without a linear spectrum of their own, because a
// result keeps the terms it was made from. On a grid other than the simulation's, the product is
// worked out on the calling thread; the stages remember their values per grid, which makes a
// second call on that grid cheaper.
QVector<std::complex<float>> SignalFlowSim::getCustomCurve(const FullCurveId &id, const Zan::SamplingMetaData &grid) const
{
    const auto result = d->completeResult(id);
    if (!result || !result->valid)
        return {};
    const Zan::SamplingMetaData &own = result->grids->linear;
    if (!result->linear.isEmpty() && grid.sampleRate() == own.sampleRate() && grid.nSamples() == own.nSamples())
        return result->linear;
    return valuesOf(result->terms, grid);
}

std::shared_ptr<const Zan::FirFilter> SignalFlowSim::getFirFilter(const FullCurveId &id) const
{
    if (id.kind != Fir)
        return nullptr;
    const auto result = d->completeResult(id);
    return result ? result->fir : nullptr;
}

bool SignalFlowSim::allFirsComplete() const
{
    return d->allFirsComplete();
}

// True when there are no FIR curves at all. A FIR that could not be made also counts as complete
// once its empty result has arrived.
bool SignalFlowSimPrivate::allFirsComplete() const
{
    for (auto it = m_curves.cbegin(); it != m_curves.cend(); ++it) {
        if (it.key().kind == Fir && !it->result)
            return false;
    }
    return true;
}

int SignalFlowSim::getEstimatedLatency_smp(const FullCurveId &id) const
{
    const auto fir = getFirFilter(id);
    // Rounds to the nearest sample, halves away from zero: 127.5 gives 128.
    return fir ? int(std::lround(fir->estimateDelay_smp())) : 0;
}

// The output's settings.

Zan::DelayTime SignalFlowSim::getPreFirDelay(int output) const
{
    // Converted with the preset's rate, which the value carries along.
    return Zan::DelayTime::fromValue(numberOr(d->outputItem(output), Zan::PreFirDelayTag, 0.0),
                                     Zan::DelayUnit::Samples, d->m_sampleRateHz, 20.0);
}

double SignalFlowSim::targetLatency(int output) const
{
    return d->targetLatency(output);
}

double SignalFlowSimPrivate::targetLatency(int output) const
{
    return numberOr(childOf(outputItem(output), Zan::CrossoverFirTag), Zan::TargetDelayTag, 0.0);
}

bool SignalFlowSim::hasEqs() const
{
    // Asks what the description permits, not what the tree holds, so it is true even while no
    // input has an EQ item.
    return d->m_preset->presetDescription()->nMaxChildren(Zan::InputTag, Zan::EqTag) > 0;
}

// Looks only at outputs that some input feeds, so a preset without any routing passes. Id 0 is the
// flat measurement and also what a missing setting reads as. Without a measurement list, a single
// fed output is enough for false.
bool SignalFlowSim::isSpeakerDataValid() const
{
    for (const QList<int> &outputs : d->m_outputsForInput) {
        for (const int output : outputs) {
            const int id = int(numberOr(d->outputItem(output), Zan::MeasurementIdTag, 0.0));
            if (id == 0 || !d->m_measurements || d->m_measurements->rowById(id) < 0)
                return false;
        }
    }
    return true;
}

bool SignalFlowSim::isMute(int output) const
{
    return d->isMute(output);
}

bool SignalFlowSimPrivate::isMute(int output) const
{
    // A muted output is left out of the Net and Sum recipes of its inputs, while its own curves
    // are still computed.
    return flagOf(outputItem(output), Zan::MuteTag);
}

QString SignalFlowSim::nameForOutput(int output) const
{
    return Dev::nameForOutput(d->m_preset, output);
}

const Zan::TreeItem *SignalFlowSimPrivate::inputItem(int input) const
{
    return childOf(childOf(m_preset->rootItem(), Zan::DeviceTag), Zan::InputTag, input);
}

const Zan::TreeItem *SignalFlowSimPrivate::outputItem(int output) const
{
    return childOf(childOf(m_preset->rootItem(), Zan::DeviceTag), Zan::OutputTag, output);
}

// Settings.

void SignalFlowSim::setDebounceInterval(int ms)
{
    d->m_launchTimer.setInterval(ms);
}

void SignalFlowSim::setTaskGate(TaskGate gate)
{
    // Each launch copies the gate, so computations already started keep the previous one.
    d->m_gate = std::move(gate);
}

} // namespace Qel
