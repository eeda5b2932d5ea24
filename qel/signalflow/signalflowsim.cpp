#include "qel/signalflow/signalflowsim.h"

#include "qel/preset/devinputtypes.h"
#include "qel/preset/devoutputs.h"
#include "qel/preset/firtiming.h"
#include "qel/project/measurementlistmodel.h"
#include "qel/signalflow/crossovertargets.h"
#include "qel/signalflow/flowstage.h"
#include "zan/common/decibel.h"
#include "zan/filters/biquadfilter.h"
#include "zan/filters/crossoverconfig.h"
#include "zan/filters/firfilter.h"
#include "zan/filters/iirfilter.h"
#include "zan/futures/futurehelpers.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/presetdescription.h"
#include "zan/preset/presetfilters.h"
#include "zan/preset/tiaddr.h"
#include "zan/preset/treefunctions.h"
#include "zan/preset/treeitem.h"
#include "zan/response/gaindelayphasefilter.h"
#include "zan/response/serialfilter.h"

#include <QDebug>
#include <QSet>
#include <QtConcurrent>

#include <algorithm>
#include <cmath>

namespace Qel {

namespace {

const QString DeviceTag = QStringLiteral("device");
const QString InputTag = QStringLiteral("input");
const QString OutputTag = QStringLiteral("output");
const QString FilterTag = QStringLiteral("filter");
const QString ActiveTag = QStringLiteral("active");
const QString IsSpecialTag = QStringLiteral("is-special");
const QString CrossoverFirTag = QStringLiteral("crossover-fir");
const QString InputtypeTag = QStringLiteral("inputtype");
const QString MuteTag = QStringLiteral("mute");
const QString OutputMapTag = QStringLiteral("output-map");

// The crossover-fir children that shape the target; the others only steer the FIR design.
const QSet<QString> &targetTags()
{
    static const QSet<QString> tags = {QStringLiteral("characteristic"), QStringLiteral("order"),
                                       QStringLiteral("frequency"), QStringLiteral("low-pass-only")};
    return tags;
}

const Zan::TreeItem *childOf(const Zan::TreeItem *item, const QString &tag, int index = 0)
{
    return item ? item->childOrNull(tag, index) : nullptr;
}

double numberOr(const Zan::TreeItem *item, const QString &tag, double fallback)
{
    const Zan::TreeItem *child = childOf(item, tag);
    if (!child)
        return fallback;
    bool ok = false;
    const double value = child->data().toDouble(&ok);
    return ok && std::isfinite(value) ? value : fallback;
}

bool flagOf(const Zan::TreeItem *item, const QString &tag)
{
    const Zan::TreeItem *child = childOf(item, tag);
    return child && child->data().toBool();
}

// Whether an edit at relative (a band step of the channel, then the band's child) can change the
// chain of the channel's active bands: not for a value of an inactive band.
bool bandEditMatters(const Zan::TreeItem *channel, const Zan::TIAddr &relative)
{
    if (relative.level() < 2)
        return true;
    const Zan::TreeItem *band = childOf(channel, relative.first().first, relative.first().second);
    return !band || relative.at(1).first == ActiveTag || flagOf(band, ActiveTag);
}

QList<CurveCalculator::ResultFormat> formatsOf(int kind)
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

const QList<int> &inputKinds()
{
    static const QList<int> kinds = {Iir, Net, Sum, MasterEq, RoomEq};
    return kinds;
}

const QList<int> &outputKinds()
{
    static const QList<int> kinds = {Measurement, PreFir, Iir, Fir, Net, NetFilter, Crossover};
    return kinds;
}

} // namespace

struct SignalFlowSim::Result
{
    FlowTerms terms;
    std::shared_ptr<const FlowGrids> grids;
    bool valid = false;
    QVector<std::complex<float>> linear;
    QVector<std::complex<double>> log;
    std::shared_ptr<const Zan::FirFilter> fir;
};

SignalFlowSim::SignalFlowSim(Zan::DPreset *preset, MeasurementListModel *measurements, QObject *parent)
    : QObject(parent)
    , m_preset(preset)
    , m_measurements(measurements)
{
    Q_ASSERT(preset);
    registerFullCurveIdMetaType();
    m_launchTimer.setSingleShot(true);
    m_launchTimer.setInterval(50);
    connect(&m_launchTimer, &QTimer::timeout, this, &SignalFlowSim::launchPending);

    connect(preset, &Zan::DPreset::valueChanged, this, &SignalFlowSim::onValueChanged);
    connect(preset, &Zan::DPreset::structureChanged, this, &SignalFlowSim::onStructureChanged);
    connect(preset, &Zan::DPreset::presetAboutToChange, this, [this] { m_presetChanging = true; });
    connect(preset, &Zan::DPreset::presetChanged, this, [this] {
        m_presetChanging = false;
        const double before = m_sampleRateHz;
        rebuild(true);
        if (m_sampleRateHz != before)
            emit samplerateChanged();
    });
    if (measurements) {
        connect(measurements, &QAbstractItemModel::modelReset, this, &SignalFlowSim::onMeasurementsChanged);
        connect(measurements, &QAbstractItemModel::rowsInserted, this, &SignalFlowSim::onMeasurementsChanged);
        connect(measurements, &QAbstractItemModel::rowsRemoved, this, &SignalFlowSim::onMeasurementsChanged);
        connect(measurements, &QAbstractItemModel::dataChanged, this, &SignalFlowSim::onMeasurementsChanged);
    }
    rebuild(true);
}

SignalFlowSim::~SignalFlowSim() = default;

// Queries.

QList<int> SignalFlowSim::outputsForInput(int input) const
{
    return input >= 0 && input < m_outputsForInput.size() ? m_outputsForInput.at(input) : QList<int>();
}

bool SignalFlowSim::hasCurve(const FullCurveId &id) const
{
    return m_curves.contains(id);
}

bool SignalFlowSim::isComplete(const FullCurveId &id) const
{
    return bool(completeResult(id));
}

QList<CurveCalculator::ResultFormat> SignalFlowSim::resultFormats(const FullCurveId &id) const
{
    return hasCurve(id) ? formatsOf(id.kind) : QList<CurveCalculator::ResultFormat>();
}

std::shared_ptr<const SignalFlowSim::Result> SignalFlowSim::completeResult(const FullCurveId &id) const
{
    const auto it = m_curves.constFind(id);
    return it == m_curves.constEnd() ? nullptr : it->result;
}

QPair<QVector<std::complex<float>>, Zan::SamplingMetaData> SignalFlowSim::getCurve(const FullCurveId &id) const
{
    const auto result = completeResult(id);
    if (!result)
        return {};
    return {result->linear, result->grids->linear};
}

QPair<QVector<std::complex<double>>, QVector<double>> SignalFlowSim::getIrregularCurve(const FullCurveId &id) const
{
    const auto result = completeResult(id);
    if (!result || result->log.isEmpty())
        return {};
    return {result->log, result->grids->logHz};
}

QVector<std::complex<float>> SignalFlowSim::getCustomCurve(const FullCurveId &id, const Zan::SamplingMetaData &grid) const
{
    const auto result = completeResult(id);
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
    const auto result = completeResult(id);
    return result ? result->fir : nullptr;
}

bool SignalFlowSim::allFirsComplete() const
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
    return fir ? int(std::lround(fir->estimateDelay_smp())) : 0;
}

Zan::DelayTime SignalFlowSim::getPreFirDelay(int output) const
{
    // Converted with the preset's rate, which the value carries along.
    return Zan::DelayTime::fromValue(numberOr(outputItem(output), QStringLiteral("pre-fir-delay"), 0.0),
                                     Zan::DelayUnit::Samples, m_sampleRateHz, 20.0);
}

double SignalFlowSim::targetLatency(int output) const
{
    return numberOr(childOf(outputItem(output), CrossoverFirTag), QStringLiteral("target-delay"), 0.0);
}

bool SignalFlowSim::hasEqs() const
{
    return m_preset->presetDescription()->nMaxChildren(InputTag, Zan::EqTag) > 0;
}

bool SignalFlowSim::isSpeakerDataValid() const
{
    for (const QList<int> &outputs : m_outputsForInput) {
        for (const int output : outputs) {
            const int id = int(numberOr(outputItem(output), QStringLiteral("measurement-id"), 0.0));
            if (id == 0 || !m_measurements || m_measurements->rowById(id) < 0)
                return false;
        }
    }
    return true;
}

bool SignalFlowSim::isMute(int output) const
{
    return flagOf(outputItem(output), MuteTag);
}

QString SignalFlowSim::nameForOutput(int output) const
{
    return Dev::nameForOutput(m_preset, output);
}

void SignalFlowSim::setDebounceInterval(int ms)
{
    m_launchTimer.setInterval(ms);
}

void SignalFlowSim::setTaskGate(TaskGate gate)
{
    m_gate = std::move(gate);
}

const Zan::TreeItem *SignalFlowSim::inputItem(int input) const
{
    return childOf(childOf(m_preset->rootItem(), DeviceTag), InputTag, input);
}

const Zan::TreeItem *SignalFlowSim::outputItem(int output) const
{
    return childOf(childOf(m_preset->rootItem(), DeviceTag), OutputTag, output);
}

// The curve set.

void SignalFlowSim::rebuild(bool routingMayChange)
{
    QList<FullCurveId> announce;
    QSet<FullCurveId> waiting;
    for (auto it = m_curves.cbegin(); it != m_curves.cend(); ++it) {
        if (it->result || it->requested)
            announce.append(it.key());
        if (it->requested && !it->result)
            waiting.insert(it.key());
    }

    m_sampleRateHz = Zan::readSamplerate(m_preset);
    m_grids = std::make_shared<const FlowGrids>(m_sampleRateHz);
    const Zan::TreeItem *device = childOf(m_preset->rootItem(), DeviceTag);
    const int nIn = device ? device->childCountByXmlTag(InputTag) : 0;
    const int nOut = device ? device->childCountByXmlTag(OutputTag) : 0;
    m_outputsForInput = QVector<QList<int>>(nIn);
    QSet<int> simulated;
    for (int o = 0; o < nOut; ++o) {
        for (int i = 0; i < nIn; ++i) {
            if (Dev::areConnected(m_preset, Zan::TIAddr{DeviceTag, InputTag, i}, Zan::TIAddr{DeviceTag, OutputTag, o})) {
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
        m_firs.insert(o, FirSlot());
        refreshFir(o);
        for (const int kind : outputKinds())
            m_curves.insert(FullCurveId(kind, OutputSide, o), CurveState());
    }
    for (auto it = m_curves.begin(); it != m_curves.end(); ++it) {
        it->recipe = recipeFor(it.key());
        it->generation = ++m_lastGeneration;
        it->requested = it.key().kind == Fir || waiting.contains(it.key());
    }
    for (const FullCurveId &id : announce)
        emit resultInvalidated(id);
    if (routingMayChange) {
        emit routingChanged();
        for (int o = 0; o < nOut; ++o)
            emit latencyChanged(o, targetLatency(o));
    }
    m_firsReported = false;
    scheduleLaunch();
    checkAllFirs();
}

SignalFlowSim::Recipe SignalFlowSim::recipeFor(const FullCurveId &id) const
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
            for (const int o : outputsForInput(c)) {
                if (isMute(o))
                    continue;
                std::vector<StageKey> term;
                if (id.kind == Net)
                    term.push_back({Stage::MasterEq, c});
                term.insert(term.end(), {{Stage::RoomEq, c},
                                         {Stage::InputChain, c},
                                         {Stage::Measurement, o},
                                         {Stage::Iir, o},
                                         {Stage::ChannelEq, o},
                                         {Stage::Fir, o},
                                         {Stage::OutputDelay, o},
                                         {Stage::GainPolarity, o}});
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
                 {Stage::GainPolarity, c}}};
    case Crossover:
        return {{{Stage::Iir, c}, {Stage::Target, c}}};
    default:
        return {};
    }
}

// Changes of the preset and of the measurements.

void SignalFlowSim::onValueChanged(const Zan::TIAddr &address)
{
    if (!m_presetChanging)
        onAddressChanged(address, false);
}

void SignalFlowSim::onStructureChanged(const Zan::TIAddr &parent, Zan::ChangeType, const Zan::TIAddr &child)
{
    if (m_presetChanging || child.isEmpty())
        return;
    onAddressChanged(parent.child(child.last().first, child.last().second), true);
}

void SignalFlowSim::onAddressChanged(const Zan::TIAddr &address, bool structural)
{
    if (address.level() < 2 || address.first().first != DeviceTag)
        return; // context values and routing cells do not enter the curves
    const QString tag = address.at(1).first;
    const int index = address.at(1).second;
    const Zan::TIAddr below = address.relativeFromLevel(2);
    if (tag == QLatin1String("samplerate")) {
        checkSampleRate();
    } else if (tag == InputTag || tag == OutputTag) {
        if (below.isEmpty()) {
            if (structural)
                rebuild(true);
        } else if (tag == InputTag) {
            onInputChanged(index, below, structural);
        } else {
            onOutputChanged(index, below, structural);
        }
    } else if (tag == QLatin1String("xover-lock")) {
        onLockChanged(address.relativeFromLevel(1), structural);
    }
}

void SignalFlowSim::onInputChanged(int input, const Zan::TIAddr &relative, bool)
{
    const QString tag = relative.first().first;
    if (tag == Zan::EqTag) {
        const Zan::TreeItem *channel = inputItem(input);
        if (!bandEditMatters(channel, relative))
            return;
        const Zan::TreeItem *band = childOf(channel, tag, relative.first().second);
        if (band && relative.level() >= 2 && relative.at(1).first != IsSpecialTag) {
            invalidateStage({flagOf(band, IsSpecialTag) ? Stage::RoomEq : Stage::MasterEq, input});
        } else {
            invalidateStage({Stage::MasterEq, input});
            invalidateStage({Stage::RoomEq, input});
        }
    } else if (tag == QLatin1String("gain") || tag == QLatin1String("delay") || tag == QLatin1String("phase-inversion")) {
        invalidateStage({Stage::InputChain, input});
    } else if (tag == InputtypeTag) {
        rebuild(true);
    }
}

void SignalFlowSim::onOutputChanged(int output, const Zan::TIAddr &relative, bool structural)
{
    const QString tag = relative.first().first;
    if (tag == Zan::EqTag || tag == FilterTag) {
        if (bandEditMatters(outputItem(output), relative))
            invalidateStage({tag == FilterTag ? Stage::Iir : Stage::ChannelEq, output});
    } else if (tag == QLatin1String("measurement-id")) {
        invalidateStage({Stage::Measurement, output});
    } else if (tag == QLatin1String("extgain") || tag == QLatin1String("pre-fir-delay")) {
        invalidateStage({Stage::Feed, output});
    } else if (tag == QLatin1String("delay")) {
        invalidateStage({Stage::OutputDelay, output});
    } else if (tag == QLatin1String("gain") || tag == QLatin1String("phase-inversion")) {
        invalidateStage({Stage::GainPolarity, output});
    } else if (tag == MuteTag) {
        // Muted outputs leave the sums of the inputs that feed them.
        QList<FullCurveId> sums;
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
    } else if (tag == InputtypeTag) {
        rebuild(true);
    } else if (tag == QLatin1String("fir")) {
        if (firMode(output) == FirMode::Stored)
            refreshFir(output);
    } else if (tag == CrossoverFirTag) {
        onCrossoverFirChanged(output, relative.relativeFromLevel(1), structural);
    }
}

void SignalFlowSim::onCrossoverFirChanged(int output, const Zan::TIAddr &relative, bool)
{
    if (relative.isEmpty()) {
        invalidateTargets(QList<int>{output} + overlapNeighbours(output));
        refreshFir(output);
        return;
    }
    const QString tag = relative.first().first;
    if (tag == ActiveTag) {
        invalidateStage({Stage::Target, output});
        refreshFir(output);
    } else if (tag == QLatin1String("algorithm-id")) {
        refreshFir(output);
    } else if (targetTags().contains(tag)
               || (tag == Zan::EqTag && bandEditMatters(childOf(outputItem(output), CrossoverFirTag), relative))) {
        invalidateTargets(QList<int>{output} + overlapNeighbours(output));
    } else if (tag != Zan::EqTag) {
        if (tag == QLatin1String("target-delay"))
            emit latencyChanged(output, targetLatency(output));
        redesignFir(output);
    }
}

void SignalFlowSim::onLockChanged(const Zan::TIAddr &relative, bool structural)
{
    const QString tag = relative.level() >= 2 ? relative.at(1).first : QString();
    if (tag == QLatin1String("overlap-active") || tag == QLatin1String("overlap-ratio")) {
        const Zan::TreeItem *lock =
            childOf(childOf(m_preset->rootItem(), DeviceTag), relative.first().first, relative.first().second);
        QList<int> outputs;
        for (const int side : {0, 1}) {
            if (const Zan::TreeItem *entry = childOf(lock, OutputMapTag, side))
                outputs.append(entry->data().toInt());
        }
        invalidateTargets(outputs);
    } else if (structural || tag == OutputMapTag) {
        invalidateTargets(m_firs.keys());
    }
}

void SignalFlowSim::onMeasurementsChanged()
{
    if (!m_measurements)
        return;
    QList<StageKey> changed;
    for (auto it = m_stages.cbegin(); it != m_stages.cend(); ++it) {
        if (it.key().stage != Stage::Measurement || it->dirty)
            continue;
        const int id = int(numberOr(outputItem(it.key().channel), QStringLiteral("measurement-id"), 0.0));
        if (id == 0)
            continue;
        const MeasurementCurve curve = m_measurements->curveForId(id);
        if (curve.first != it->measurement || curve.second.sampleRate() != it->measurementGrid.sampleRate()
            || curve.second.nSamples() != it->measurementGrid.nSamples())
            changed.append(it.key());
    }
    for (const StageKey &key : changed)
        invalidateStage(key);
}

void SignalFlowSim::checkSampleRate()
{
    if (Zan::readSamplerate(m_preset) == m_sampleRateHz)
        return;
    rebuild(false);
    emit samplerateChanged();
}

// Invalidation.

QList<FullCurveId> SignalFlowSim::curvesUsing(const StageKey &key) const
{
    QList<FullCurveId> ids;
    for (auto it = m_curves.cbegin(); it != m_curves.cend(); ++it) {
        const bool uses = std::any_of(it->recipe.cbegin(), it->recipe.cend(), [&key](const std::vector<StageKey> &term) {
            return std::find(term.cbegin(), term.cend(), key) != term.cend();
        });
        if (uses)
            ids.append(it.key());
    }
    return ids;
}

void SignalFlowSim::invalidateStage(const StageKey &key)
{
    const auto slot = m_stages.find(key);
    if (slot != m_stages.end())
        slot->dirty = true;
    invalidateCurves(curvesUsing(key));
    if (key.stage == Stage::Measurement || key.stage == Stage::Feed || key.stage == Stage::Target)
        redesignFir(key.channel);
}

void SignalFlowSim::invalidateTargets(const QList<int> &outputs)
{
    for (const int output : QSet<int>(outputs.cbegin(), outputs.cend()))
        invalidateStage({Stage::Target, output});
}

QList<int> SignalFlowSim::overlapNeighbours(int output) const
{
    QList<int> neighbours;
    const Zan::TreeItem *device = childOf(m_preset->rootItem(), DeviceTag);
    for (const Zan::TreeItem *lock : device ? device->childrenByXmlTag(QStringLiteral("xover-lock")) : QList<Zan::TreeItem *>()) {
        if (!flagOf(lock, QStringLiteral("overlap-active")))
            continue;
        const Zan::TreeItem *lower = childOf(lock, OutputMapTag, 0);
        const Zan::TreeItem *upper = childOf(lock, OutputMapTag, 1);
        if (!lower || !upper)
            continue;
        if (lower->data().toInt() == output)
            neighbours.append(upper->data().toInt());
        else if (upper->data().toInt() == output)
            neighbours.append(lower->data().toInt());
    }
    return neighbours;
}

SignalFlowSim::FirMode SignalFlowSim::firMode(int output) const
{
    const Zan::TreeItem *crossoverFir = childOf(outputItem(output), CrossoverFirTag);
    if (!flagOf(crossoverFir, ActiveTag))
        return FirMode::Bypass;
    return int(numberOr(crossoverFir, QStringLiteral("algorithm-id"), FirInvalid)) == FirInvalid ? FirMode::Design
                                                                                               : FirMode::Stored;
}

void SignalFlowSim::redesignFir(int output)
{
    const auto slot = m_firs.find(output);
    if (slot == m_firs.end() || firMode(output) != FirMode::Design)
        return;
    slot->needsDesign = true;
    slot->generation = ++m_lastGeneration;
    slot->designing = 0;
    slot->fir.reset();
    slot->stage.reset();
    invalidateCurves(curvesUsing({Stage::Fir, output}));
}

void SignalFlowSim::refreshFir(int output)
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
        const Zan::TreeItem *taps = childOf(outputItem(output), QStringLiteral("fir"));
        if (mode == FirMode::Stored && taps) {
            qDebug() << "FIR has AlgorithmId:"
                     << int(numberOr(childOf(outputItem(output), CrossoverFirTag), QStringLiteral("algorithm-id"), 0.0));
            fir = Zan::buildFirFilterFromCoeffsItem(taps, m_grids->linear, Zan::FirFilter::LinearPhase);
        }
        else
            fir = Zan::FirFilter::buildBypass(1, m_grids->linear);
    } catch (const std::exception &e) {
        qWarning() << "Signal flow: the FIR of output" << output << "cannot be built:" << e.what();
    }
    // Storing a computed FIR leaves its response as it was: nothing to invalidate.
    if (slot->stage && slot->fir && fir && !slot->needsDesign && !slot->designing
        && slot->fir->getFirCoeffs() == fir->getFirCoeffs())
        return;
    slot->fir = fir;
    slot->stage = std::make_shared<const FlowStage>(fir ? firStageFilter(fir) : nullptr, m_grids);
    slot->generation = ++m_lastGeneration;
    slot->designing = 0;
    slot->needsDesign = false;
    invalidateCurves(curvesUsing({Stage::Fir, output}));
}

void SignalFlowSim::invalidateCurves(const QList<FullCurveId> &ids)
{
    QList<FullCurveId> announce;
    bool schedule = false;
    for (const FullCurveId &id : ids) {
        const auto it = m_curves.find(id);
        if (it == m_curves.end())
            continue;
        if (it->result || it->requested)
            announce.append(id);
        it->result.reset();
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
    for (const FullCurveId &id : announce)
        emit resultInvalidated(id);
}

// Computation.

void SignalFlowSim::recompute(const FullCurveId &id)
{
    const auto it = m_curves.find(id);
    if (it == m_curves.end()) {
        qDebug() << "Signal flow: no curve" << id.toString() << "to recompute";
        return;
    }
    if (it->result) {
        const quint64 generation = it->generation;
        QMetaObject::invokeMethod(
            this,
            [this, id, generation] {
                const auto still = m_curves.constFind(id);
                if (still != m_curves.constEnd() && still->generation == generation && still->result)
                    emit resultCompleted(id);
            },
            Qt::QueuedConnection);
        return;
    }
    it->requested = true;
    scheduleLaunch();
}

void SignalFlowSim::scheduleLaunch()
{
    if (!m_launchTimer.isActive())
        m_launchTimer.start();
}

void SignalFlowSim::launchPending()
{
    // FIR curves first: their designs take longest.
    QList<FullCurveId> ids = m_curves.keys();
    std::stable_partition(ids.begin(), ids.end(), [](const FullCurveId &id) { return id.kind == Fir; });
    for (const FullCurveId &id : ids) {
        const auto it = m_curves.constFind(id);
        if (it != m_curves.constEnd() && it->requested && !it->result && it->running != it->generation)
            tryLaunch(id);
    }
}

void SignalFlowSim::tryLaunch(const FullCurveId &id)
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
    const QFuture<std::shared_ptr<const Result>> future = QtConcurrent::run([id, terms, fir, grids, gate] {
        if (gate)
            gate(id);
        auto result = std::make_shared<Result>();
        result->terms = terms;
        result->grids = grids;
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
    AsyncFuture::observeFuture(future, this, [this, id, generation](std::shared_ptr<const Result> result) {
        onCurveComputed(id, generation, std::move(result));
    });
}

void SignalFlowSim::onCurveComputed(const FullCurveId &id, quint64 generation, std::shared_ptr<const Result> result)
{
    const auto it = m_curves.find(id);
    if (it == m_curves.end() || it->generation != generation || it->result)
        return; // overtaken by an edit
    it->result = std::move(result);
    it->running = 0;
    it->requested = false;
    emit resultCompleted(id);
    if (id.kind == Fir)
        checkAllFirs();
}

void SignalFlowSim::checkAllFirs()
{
    if (!allFirsComplete()) {
        m_firsReported = false;
    } else if (!m_firsReported) {
        m_firsReported = true;
        emit allFirsCompleted();
    }
}

std::shared_ptr<const FlowStage> SignalFlowSim::ensureStage(const StageKey &key)
{
    if (key.stage == Stage::Fir) {
        if (!m_firs.contains(key.channel))
            return std::make_shared<const FlowStage>(nullptr, m_grids);
        if (m_firs.value(key.channel).needsDesign)
            startDesign(key.channel);
        const FirSlot slot = m_firs.value(key.channel);
        if (slot.designing)
            return nullptr;
        return slot.stage ? slot.stage : std::make_shared<const FlowStage>(nullptr, m_grids);
    }
    StageSlot &slot = m_stages[key];
    if (slot.dirty || !slot.stage) {
        slot.stage = buildStage(key, slot);
        slot.dirty = false;
    }
    return slot.stage;
}

std::shared_ptr<const FlowStage> SignalFlowSim::buildStage(const StageKey &key, StageSlot &slot) const
{
    const Zan::SamplingMetaData &grid = m_grids->linear;
    const double fs = m_sampleRateHz;
    const auto stageOf = [this](std::shared_ptr<const Zan::Filter> filter) {
        return std::make_shared<const FlowStage>(std::move(filter), m_grids);
    };
    // Active bands of one tag, in their order.
    const auto chainOf = [&](const Zan::TreeItem *channel, const QString &tag, const std::function<bool(const Zan::TreeItem *)> &wanted) {
        auto chain = std::make_shared<Zan::SerialFilter>(grid);
        for (const Zan::TreeItem *band : channel ? channel->childrenByXmlTag(tag) : QList<Zan::TreeItem *>()) {
            if (flagOf(band, ActiveTag) && wanted(band))
                chain->addFilter(Zan::buildFilterFromItem(band, fs));
        }
        return stageOf(std::move(chain));
    };
    const auto gainDelayPolarity = [&](const Zan::TreeItem *channel, const QString &gainTag, const QString &delayTag,
                                       bool withPolarity) {
        const double gain = gainTag.isEmpty() ? 1.0 : Zan::gainFactorFor_dB(numberOr(channel, gainTag, 0.0));
        const double delayS = delayTag.isEmpty() ? 0.0 : numberOr(channel, delayTag, 0.0) / fs;
        const double phase = withPolarity && flagOf(channel, QStringLiteral("phase-inversion")) ? M_PI : 0.0;
        return stageOf(std::make_shared<Zan::GainDelayPhaseFilter>(grid, delayS, gain, phase));
    };
    const QString gainTag = QStringLiteral("gain");
    const QString delayTag = QStringLiteral("delay");
    const int c = key.channel;
    try {
        switch (key.stage) {
        case Stage::MasterEq:
        case Stage::RoomEq: {
            const bool room = key.stage == Stage::RoomEq;
            return chainOf(inputItem(c), Zan::EqTag, [room](const Zan::TreeItem *band) { return flagOf(band, IsSpecialTag) == room; });
        }
        case Stage::InputChain:
            return gainDelayPolarity(inputItem(c), gainTag, delayTag, true);
        case Stage::Iir:
            return chainOf(outputItem(c), FilterTag, [](const Zan::TreeItem *) { return true; });
        case Stage::ChannelEq:
            return chainOf(outputItem(c), Zan::EqTag, [](const Zan::TreeItem *) { return true; });
        case Stage::OutputDelay:
            return gainDelayPolarity(outputItem(c), QString(), delayTag, false);
        case Stage::GainPolarity:
            return gainDelayPolarity(outputItem(c), gainTag, QString(), true);
        case Stage::Feed:
            return gainDelayPolarity(outputItem(c), QStringLiteral("extgain"), QStringLiteral("pre-fir-delay"), false);
        case Stage::Measurement: {
            const int id = int(numberOr(outputItem(c), QStringLiteral("measurement-id"), 0.0));
            slot.measurement.clear();
            if (id != 0 && m_measurements) {
                const MeasurementCurve curve = m_measurements->curveForId(id);
                slot.measurement = curve.first;
                slot.measurementGrid = curve.second;
                if (!curve.first.isEmpty())
                    return stageOf(measuredStageFilter(curve.first, curve.second, grid));
                qDebug() << "Signal flow: measurement" << id << "of output" << c << "has no values; taken as flat";
            }
            return stageOf(unityStageFilter(grid));
        }
        case Stage::Target: {
            slot.target = std::make_shared<const Zan::ChannelCrossoverTarget>(Dev::buildChannelCrossoverTarget(m_preset, c));
            if (flagOf(childOf(outputItem(c), CrossoverFirTag), ActiveTag))
                return stageOf(targetStageFilter(slot.target, grid));
            return stageOf(unityStageFilter(grid));
        }
        case Stage::Fir:
            break;
        }
    } catch (const Zan::Exception &e) {
        qWarning() << "Signal flow: a filter of channel" << c << "cannot be built:" << e.message();
        slot.target.reset();
    }
    return stageOf(nullptr);
}

void SignalFlowSim::startDesign(int output)
{
    const std::shared_ptr<const FlowStage> measurement = ensureStage({Stage::Measurement, output});
    const std::shared_ptr<const FlowStage> feed = ensureStage({Stage::Feed, output});
    ensureStage({Stage::Target, output});
    const std::shared_ptr<const Zan::ChannelCrossoverTarget> target = m_stages.value({Stage::Target, output}).target;
    FirSlot &slot = m_firs[output];
    slot.needsDesign = false;
    const quint64 generation = slot.generation;

    Zan::CrossoverConfig config;
    bool designable = target && measurement->isValid() && feed->isValid();
    try {
        config = Zan::crossoverConfigFromItem(childOf(outputItem(output), CrossoverFirTag));
    } catch (const Zan::Exception &e) {
        qWarning() << "Signal flow: the crossover FIR settings of output" << output << "are not usable:" << e.message();
        designable = false;
    }
    if (!designable) {
        qWarning() << "Signal flow: the FIR of output" << output << "cannot be designed";
        slot.fir.reset();
        slot.stage = std::make_shared<const FlowStage>(nullptr, m_grids);
        return;
    }
    slot.designing = generation;
    const std::shared_ptr<const FlowGrids> grids = m_grids;
    const TaskGate gate = m_gate;
    const QFuture<std::shared_ptr<const Zan::FirFilter>> future =
        QtConcurrent::run([output, measurement, feed, target, config, grids, gate]() -> std::shared_ptr<const Zan::FirFilter> {
            if (gate)
                gate(FullCurveId(Fir, OutputSide, output));
            try {
                // The source is the FIR's own curve: the measurement with amplifier gain and pre-FIR delay.
                std::vector<std::complex<float>> source = measurement->linearValues();
                const std::vector<std::complex<float>> &gainAndDelay = feed->linearValues();
                for (std::size_t k = 0; k < source.size() && k < gainAndDelay.size(); ++k)
                    source[k] *= gainAndDelay[k];
                return Zan::FirFilter::buildCrossover(source, grids->linear, config, *target, grids->linear);
            } catch (const std::exception &e) {
                qWarning() << "Signal flow: the FIR design of output" << output << "failed:" << e.what();
            } catch (...) {
                qWarning() << "Signal flow: the FIR design of output" << output << "failed";
            }
            return nullptr;
        });
    AsyncFuture::observeFuture(future, this, [this, output, generation](std::shared_ptr<const Zan::FirFilter> fir) {
        onDesignFinished(output, generation, std::move(fir));
    });
}

void SignalFlowSim::onDesignFinished(int output, quint64 generation, std::shared_ptr<const Zan::FirFilter> fir)
{
    const auto slot = m_firs.find(output);
    if (slot == m_firs.end() || slot->generation != generation || slot->designing != generation)
        return; // overtaken by an edit
    slot->designing = 0;
    slot->fir = fir;
    slot->stage = std::make_shared<const FlowStage>(fir ? firStageFilter(std::move(fir)) : nullptr, m_grids);
    launchPending();
}

} // namespace Qel
