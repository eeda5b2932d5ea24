/*
 * Serves a table of loudspeaker systems with the arrival time and level of each at a reference
 * point, shown relative to a reference source. rows, delayFutures and splFutures run in parallel,
 * one slot per row and kind. A cancelled future in a slot means that its value is to be asked for:
 * the mark methods put it there, and triggerRecomputeMarked() replaces it with a future from the
 * signal source. watch() reports the end of a computation to the views, and the getters read the
 * slots without waiting for unfinished ones. A mark without a later trigger computes nothing.
 */
#include "app/system/views/delayalignmentmodel.h"

#include "app/system/views/cancelledfuture.h"
#include "app/system/views/simulationsignalsource.h"

#include "qel/listeners/listenerposition.h"
#include "qel/scenario/devicesmodel.h"
#include "qel/scenario/loudspeakersystemobject.h"
#include "qel/simulation/simulation.h"
#include "qel/store/audiochangeinfo.h"
#include "qel/store/scenariodbmanager.h"
#include "qel/store/scenariosignalfilter.h"
#include "zangui/scaling/widgethelpers.h"
#include "zangui/style/globalstyleparams.h"

#include <QException>
#include <QFont>
#include <QFutureWatcher>
#include <QLocale>

#include <cmath>

namespace {

constexpr int ColumnCount = 3;
constexpr int DelayColumn = 1;
constexpr int SplColumn = 2;
// Measured against the reference source; both ends of the contributing window belong to it.
constexpr double IrrelevantBelowDb = -20.0;
constexpr double ContributingUpToDb = 10.0;
constexpr double ContributingFromMs = 10.0;
constexpr double ContributingToMs = 20.0;
constexpr double NoLevelDb = -101.0;

// A NaN result counts as missing, so relative() answers it with a dash instead of carrying it into
// a difference.
bool isNumber(const DelayAlignmentModel::Value &v)
{
    return std::holds_alternative<double>(v) && !std::isnan(std::get<double>(v));
}

bool isComputing(const DelayAlignmentModel::Value &v)
{
    return std::holds_alternative<DelayAlignmentModel::NoValue>(v) && std::get<DelayAlignmentModel::NoValue>(v).computing;
}

// The future ended with an error (not by a cancel): reading it rethrows what the task reported.
bool hasFailed(QFuture<double> future)
{
    try {
        future.waitForFinished();
    } catch (const QException &) {
        return true;
    }
    return false;
}

// Whether a row's value is to be asked for: its slot was marked (a cancelled future), but not by a failure. A failure
// cancels its future before its watcher reports it, and a trigger in between must not ask again.
bool isMarked(const QFuture<double> &future)
{
    // hasFailed() is asked only about a finished future, because waitForFinished() in it would
    // block on a running one.
    return future.isCanceled() && !(future.isFinished() && hasFailed(future));
}

QString print(const DelayAlignmentModel::Value &value, const QString &suffix)
{
    if (const auto *none = std::get_if<DelayAlignmentModel::NoValue>(&value))
        return none->computing ? QObject::tr("...") : QObject::tr("-");
    return QLocale().toString(std::get<double>(value), 'f', 1) + suffix;
}

} // namespace

// The default signal source is built from the simulation member, so the class must declare that
// member ahead of source; the order in this list does not decide it.
DelayAlignmentModel::DelayAlignmentModel(const Qel::ScenarioDbManager *manager, QObject *parent,
                                         std::shared_ptr<SpeakerSignalSource> source)
    : QAbstractTableModel(parent)
    , devices(manager->part<Qel::DevicesModel>())
    , simulation(manager->part<Qel::Simulation>())
    , source(source ? std::move(source) : std::make_shared<SimulationSignalSource>(simulation))
{
    if (devices) {
        connect(devices, &QAbstractItemModel::modelReset, this, &DelayAlignmentModel::reloadDevices);
        connect(devices, &QAbstractItemModel::rowsRemoved, this, &DelayAlignmentModel::reloadDevices);
        connect(devices, &QAbstractItemModel::rowsInserted, this, &DelayAlignmentModel::reloadDevices);
        connect(devices, &Qel::AbstractPersistentObjectsModel::objectChanged, this,
                &DelayAlignmentModel::onDeviceObjectChanged);
    }
    if (auto *filter = manager->part<Qel::ScenarioSignalFilter>())
        connect(filter, &Qel::ScenarioSignalFilter::audioRelevantChange, this, &DelayAlignmentModel::onAudioRelevantChange);
    if (simulation) {
        // A new band touches the levels alone: they are marked and asked for at once, while the
        // delays keep their futures.
        connect(simulation, &Qel::Simulation::frequencyBandChanged, this, [this] {
            markRecomputeAllSpls();
            triggerRecomputeMarked();
        });
        // An input change marks the levels without asking for them; audioSystemChanged below is
        // one trigger that does.
        connect(simulation, &Qel::Simulation::inputSignalChanged, this, &DelayAlignmentModel::markRecomputeAllSpls);
        connect(simulation, &Qel::AudioSystemStatus::audioSystemChanged, this, &DelayAlignmentModel::triggerRecomputeMarked);
    }
    reloadDevices();
}

DelayAlignmentModel::~DelayAlignmentModel() = default;

int DelayAlignmentModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : rows.size();
}

int DelayAlignmentModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant DelayAlignmentModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    switch (section) {
    case 0:
        return tr("Source");
    case 1:
        return tr("Δt (rel)");
    case 2:
        return tr("SPL (rel)");
    default:
        return QVariant();
    }
}

QVariant DelayAlignmentModel::data(const QModelIndex &index, int role) const
{
    // An invalid index has row -1 and so ends here with an empty variant, as does a row whose
    // pointer reads null.
    Qel::LoudspeakerSystemObject *lss = lssForRow(index.row());
    if (!lss)
        return QVariant();
    const int column = index.column();
    const bool isReference = lss == referenceSource.data();
    switch (role) {
    case Qt::DisplayRole:
        if (column == 0)
            return lss->name();
        if (column == DelayColumn)
            return printPhpsDelay_ms(delayRel_ms(index.row()));
        if (column == SplColumn)
            return printPhpsSpl_dB(splRel_dB(index.row()));
        return QVariant();
    case Qt::ToolTipRole:
        if (column != 0 && !m_referencePoint)
            return tr("No reference position: choose a listener position to compare the sources at.");
        return QVariant();
    case Qt::FontRole: {
        static const QFont bold = [] {
            QFont font;
            font.setWeight(75);
            return font;
        }();
        return isReference ? QVariant(bold) : QVariant();
    }
    case Qt::TextAlignmentRole:
        return int((column == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
    case Qt::ForegroundRole: {
        const ZanGui::GlobalStyleParams *style = ZanGui::GlobalStyleParams::instance();
        switch (isReference ? Reference : relevanceForSpeaker(lss)) {
        case Reference:
            return style->delayAlignColourReference();
        case Contributing:
            return style->delayAlignColourContributing();
        case Incorrect:
            return style->delayAlignColourIncorrect();
        default:
            return style->delayAlignColourIrrelevant();
        }
    }
    case Qt::SizeHintRole:
        if (column == 0)
            return ZanGui::tableCellSizeForTextOfLength(17);
        if (column == 1)
            return ZanGui::tableCellSizeForTextOfLength(8);
        return QVariant();
    case ObjectRole:
        return QVariant::fromValue(static_cast<Qel::AbstractPersistentObject *>(lss));
    case RelevanceRole:
        return int(relevanceForSpeaker(lss));
    case SharesSubsystemRole:
        return sharesSubsystemOfReference(lss);
    case SplAbsRole: {
        // A missing, pending, failed or NaN level becomes NoLevelDb, so this role gives a number
        // whatever the state of the computation.
        const Value level = splAbs_dB(index.row());
        return isNumber(level) ? std::get<double>(level) : NoLevelDb;
    }
    case SourceRole:
        return QVariant::fromValue(lss);
    default:
        return QVariant();
    }
}

void DelayAlignmentModel::setReferencePoint(const Qel::ListenerPosition *point)
{
    if (point == m_referencePoint.data())
        return;
    // Without this the former point would go on marking all rows whenever it moves.
    if (m_referencePoint)
        disconnect(m_referencePoint, nullptr, this, nullptr);
    m_referencePoint = point;
    if (point)
        connect(point, &Qel::AbstractPersistentObject::somethingChanged, this, [this](const QString &key) {
            if (!key.startsWith(QLatin1String("pos_")))
                return;
            markRecomputeAll();
            triggerRecomputeMarked();
        });
    // With a null point this still cancels what runs, and the trigger after it returns at once.
    markRecomputeAll();
    triggerRecomputeMarked();
}

void DelayAlignmentModel::setReferenceSource(const Qel::LoudspeakerSystemObject *lss)
{
    // The slots hold absolute values, so a new reference source needs no computation, only fresh
    // cells: differences, fonts and colours all depend on it.
    referenceSource = lss;
    if (!rows.isEmpty())
        emit dataChanged(index(0, 0), index(rows.size() - 1, ColumnCount - 1));
}

const Qel::ListenerPosition *DelayAlignmentModel::referencePoint() const
{
    return m_referencePoint.data();
}

Qel::LoudspeakerSystemObject *DelayAlignmentModel::lssForRow(int row) const
{
    return row >= 0 && row < rows.size() ? rows[row].data() : nullptr;
}

int DelayAlignmentModel::rowForLss(const Qel::LoudspeakerSystemObject *lss) const
{
    // If a row's pointer reads null, a null argument would match that row without this test.
    if (!lss)
        return -1;
    for (int row = 0; row < rows.size(); ++row)
        if (rows[row].data() == lss)
            return row;
    return -1;
}

DelayAlignmentModel::Value DelayAlignmentModel::absolute(int row, Kind kind) const
{
    // Without a reference position nothing is ever asked for: no value, not one on its way.
    if (!simulation || !simulation->isActive() || !m_referencePoint)
        return NoValue{false};
    const QVector<QFuture<double>> &futures = kind == Level ? splFutures : delayFutures;
    // Asked before the slot, since a failed future is also cancelled and would otherwise read as
    // still computing.
    if (failed[kind].contains(lssForRow(row)))
        return NoValue{false};
    const QFuture<double> future = row >= 0 && row < futures.size() ? futures[row] : cancelledFuture<double>();
    // A marked slot reads as computing too, before any task exists; the result count guards
    // result() against a future that finished empty.
    if (future.isCanceled() || future.isRunning() || !future.isFinished() || future.resultCount() == 0)
        return NoValue{true};
    // Arrivals are kept in seconds: 0.0125 becomes 12.5 ms. Levels pass unchanged.
    return kind == Delay ? future.result() * 1000.0 : future.result();
}

// Subtracts the reference's value from the row's: 93.5 dB against 96 dB gives -2.5. The dots
// appear only while both sides are computing; one pending side alone gives a dash.
DelayAlignmentModel::Value DelayAlignmentModel::relative(const Qel::LoudspeakerSystemObject *lss, Kind kind) const
{
    const int row = rowForLss(lss);
    const int reference = rowForLss(referenceSource.data());
    const Value a = row >= 0 ? absolute(row, kind) : Value(NoValue{false});
    const Value b = reference >= 0 ? absolute(reference, kind) : Value(NoValue{false});
    if (isNumber(a) && isNumber(b))
        return std::get<double>(a) - std::get<double>(b);
    return NoValue{isComputing(a) && isComputing(b)};
}

DelayAlignmentModel::Value DelayAlignmentModel::delay_ms(int row) const
{
    return absolute(row, Delay);
}

DelayAlignmentModel::Value DelayAlignmentModel::splAbs_dB(int row) const
{
    return absolute(row, Level);
}

DelayAlignmentModel::Value DelayAlignmentModel::delayRel_ms(int row) const
{
    return relative(lssForRow(row), Delay);
}

DelayAlignmentModel::Value DelayAlignmentModel::splRel_dB(int row) const
{
    return relative(lssForRow(row), Level);
}

// Unlike the row getters, the speaker getters look the row up first and give a dash for a system
// that is not in the table.
DelayAlignmentModel::Value DelayAlignmentModel::phpsDelayForSpeaker_ms(const Qel::LoudspeakerSystemObject *lss) const
{
    const int row = rowForLss(lss);
    return row >= 0 ? absolute(row, Delay) : Value(NoValue{false});
}

DelayAlignmentModel::Value DelayAlignmentModel::phpsSplForSpeaker_dB(const Qel::LoudspeakerSystemObject *lss) const
{
    const int row = rowForLss(lss);
    return row >= 0 ? absolute(row, Level) : Value(NoValue{false});
}

DelayAlignmentModel::Value DelayAlignmentModel::phpsDelayRelForSpeaker_ms(const Qel::LoudspeakerSystemObject *lss) const
{
    return relative(lss, Delay);
}

DelayAlignmentModel::Value DelayAlignmentModel::phpsSplRelForSpeaker_dB(const Qel::LoudspeakerSystemObject *lss) const
{
    return relative(lss, Level);
}

// At 5 dB and 15 ms a source is Contributing; at 5 dB and 25 ms, or 12 dB and 15 ms, it is
// Incorrect; at -25 dB it is Irrelevant whatever its delay. Exactly -20 dB is not yet Irrelevant.
DelayAlignmentModel::Relevance DelayAlignmentModel::relevanceOf(const Value &splRel_dB, const Value &delayRel_ms)
{
    if (!isNumber(splRel_dB) || !isNumber(delayRel_ms))
        return Undetermined;
    const double level = std::get<double>(splRel_dB);
    const double delay = std::get<double>(delayRel_ms);
    if (level < IrrelevantBelowDb)
        return Irrelevant;
    if (level <= ContributingUpToDb && delay >= ContributingFromMs && delay <= ContributingToMs)
        return Contributing;
    return Incorrect;
}

DelayAlignmentModel::Relevance DelayAlignmentModel::relevanceForSpeaker(const Qel::LoudspeakerSystemObject *lss) const
{
    // Tested first, because the reference against itself gives 0 dB and 0 ms, which relevanceOf()
    // would call Incorrect.
    if (lss == referenceSource.data())
        return Reference;
    return relevanceOf(relative(lss, Level), relative(lss, Delay));
}

bool DelayAlignmentModel::sharesSubsystemOfReference(const Qel::LoudspeakerSystemObject *lss) const
{
    // Without a reference source nothing is set apart: each system counts as sharing.
    if (!referenceSource || !lss)
        return true;
    return referenceSource->autoEqId() == lss->autoEqId();
}

QString DelayAlignmentModel::printPhpsDelay_ms(const Value &value)
{
    static const QString suffix = QStringLiteral(" ms");
    return print(value, suffix);
}

QString DelayAlignmentModel::printPhpsSpl_dB(const Value &value)
{
    static const QString suffix = QStringLiteral(" dB");
    return print(value, suffix);
}

void DelayAlignmentModel::reportValues(int firstRow, int lastRow)
{
    if (firstRow <= lastRow)
        emit dataChanged(index(firstRow, DelayColumn), index(lastRow, SplColumn));
}

void DelayAlignmentModel::markAll(Kind kind)
{
    QVector<QFuture<double>> &futures = kind == Level ? splFutures : delayFutures;
    // Cancelling tells tasks still running that their result is unwanted; watch() ignores their
    // end, as the slots no longer hold their futures.
    for (QFuture<double> &future : futures)
        future.cancel();
    // Also brings the slot count in line with rows, which reloadDevices() relies on. The copies
    // share one cancelled state, which does not matter because a trigger replaces slots and does
    // not alter them.
    futures = QVector<QFuture<double>>(rows.size(), cancelledFuture<double>());
    failed[kind].clear();
    if (!rows.isEmpty()) {
        const int column = kind == Level ? SplColumn : DelayColumn;
        emit dataChanged(index(0, column), index(rows.size() - 1, column));
    }
}

void DelayAlignmentModel::markRecomputeAllDelays()
{
    markAll(Delay);
}

void DelayAlignmentModel::markRecomputeAllSpls()
{
    markAll(Level);
}

void DelayAlignmentModel::markRecomputeAll()
{
    markRecomputeAllDelays();
    markRecomputeAllSpls();
}

void DelayAlignmentModel::markRecomputeForLss(const Qel::LoudspeakerSystemObject *lss)
{
    const int row = rowForLss(lss);
    if (row < 0 || splFutures.isEmpty())
        return;
    for (Kind kind : {Level, Delay}) {
        QVector<QFuture<double>> &futures = kind == Level ? splFutures : delayFutures;
        if (row < futures.size()) {
            // The old future is cancelled and its slot marked, so a late end of its task no longer
            // matches in watch().
            futures[row].cancel();
            futures[row] = cancelledFuture<double>();
        }
        failed[kind].remove(lss);
    }
    reportValues(row, row);
}

void DelayAlignmentModel::triggerRecomputeMarked()
{
    // The marks stay in place, and setReferencePoint() triggers again once there is a point to
    // compute at.
    if (!m_referencePoint)
        return;
    for (int row = 0; row < rows.size(); ++row) {
        Qel::LoudspeakerSystemObject *lss = rows[row].data();
        // A failed computation stays failed until its row is marked again.
        if (row < splFutures.size() && isMarked(splFutures[row]) && !failed[Level].contains(lss))
            splFutures[row] = buildSplFutureForLss(lss);
        if (row < delayFutures.size() && isMarked(delayFutures[row]) && !failed[Delay].contains(lss))
            delayFutures[row] = buildDelayFutureForLss(lss);
    }
    reportValues(0, rows.size() - 1);
}

// Each watcher is a child of the model and deletes itself when its future ends. The system is held
// by a guarded pointer, as it may be destroyed before then, in which case the row lookup gives -1
// and the end is dropped.
QFuture<double> DelayAlignmentModel::watch(QFuture<double> future, Qel::LoudspeakerSystemObject *lss, Kind kind)
{
    auto *watcher = new QFutureWatcher<double>(this);
    const QPointer<Qel::LoudspeakerSystemObject> guarded(lss);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, guarded, kind] {
        const QFuture<double> done = watcher->future();
        watcher->deleteLater();
        const QVector<QFuture<double>> &futures = kind == Level ? splFutures : delayFutures;
        const int row = rowForLss(guarded.data());
        // Only the future still in its slot speaks for the row.
        if (row < 0 || row >= futures.size() || futures[row] != done)
            return;
        // A plain cancel leaves the slot merely marked, so there is nothing to show; a failure is
        // kept in failed, so that triggers do not repeat it.
        if (done.isCanceled()) {
            if (!hasFailed(done))
                return;
            failed[kind].insert(guarded.data());
        }
        const int column = kind == Level ? SplColumn : DelayColumn;
        emit dataChanged(index(row, column), index(row, column));
    });
    // Set after the connection, so that a future already finished still delivers its signal.
    watcher->setFuture(future);
    return future;
}

// The position is read when the task is asked for; a later move marks the slot again through the
// connection made in setReferencePoint().
QFuture<double> DelayAlignmentModel::buildSplFutureForLss(Qel::LoudspeakerSystemObject *lss)
{
    if (!m_referencePoint)
        return cancelledFuture<double>();
    return watch(source->level_dB(m_referencePoint->pos(), lss), lss, Level);
}

QFuture<double> DelayAlignmentModel::buildDelayFutureForLss(Qel::LoudspeakerSystemObject *lss)
{
    if (!m_referencePoint)
        return cancelledFuture<double>();
    return watch(source->arrival_s(m_referencePoint->pos(), lss), lss, Delay);
}

void DelayAlignmentModel::reloadDevices()
{
    beginResetModel();
    rows.clear();
    if (devices)
        for (Qel::LoudspeakerSystemObject *lss : devices->speakerSystems())
            rows.append(lss);
    endResetModel();
    // New slots for the new rows, all marked; they are asked for at the next trigger, not here.
    markRecomputeAllDelays();
    markRecomputeAllSpls();
}

void DelayAlignmentModel::onDeviceObjectChanged(int row, const QString &key)
{
    // The row given is one of the devices model, so it is translated through the object; a device
    // of another kind casts to null and gets -1.
    auto *lss = qobject_cast<Qel::LoudspeakerSystemObject *>(devices->object(row));
    const int own = rowForLss(lss);
    if (own < 0)
        return;
    if (key == QLatin1String("name"))
        emit dataChanged(index(own, 0), index(own, 0));
    if (m_referencePoint && Qel::LoudspeakerSystemObject::affectsGeometry(key))
        emit dataChanged(index(own, DelayColumn), index(own, DelayColumn));
}

void DelayAlignmentModel::onAudioRelevantChange(const Qel::AudioChangeInfo &info)
{
    // Left to the inputSignalChanged connection, which marks the levels and spares the delays.
    if (info.inputSignalOnly)
        return;
    // A change with no speaker, or with an object of another type, cannot be tied to a row and
    // marks every row.
    if (const auto *lss = qobject_cast<const Qel::LoudspeakerSystemObject *>(info.speaker))
        markRecomputeForLss(lss);
    else
        markRecomputeAll();
}
