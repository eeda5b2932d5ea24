/*
 * Keeps one auto-EQ subsystem's stored settings, EQ bands and curves in step with each other and
 * with the devices, listener and speaker library they depend on. Changes end in restart() or
 * restartForSources(), which start one shared timer; when it fires, actuallyUpdateModelCurve()
 * either asks the curve source for both curves or reshapes the model curve from the source curve
 * it holds. m_srcCurvesDirty picks between the two, and m_interestCount decides whether anything
 * is computed. The bands live in a table of their own, are read on first need, and are written by
 * save() only after setBiquads() has replaced them.
 */
#include "qel/autoeq/autoeqobject.h"

#include "qel/autoeq/autoeqcurvesource.h"
#include "qel/autoeq/autoeqsmodel.h"
#include "qel/errors.h"
#include "qel/listeners/listenerobject.h"
#include "qel/listeners/listenerobjectsmodel.h"
#include "qel/logging.h"
#include "qel/scenario/deviceobject.h"
#include "qel/scenario/devicesmodel.h"
#include "qel/scenario/fieldkeys.h"
#include "qel/scenario/loudspeakersystemobject.h"
#include "qel/speakers/speakerlibrarymodel.h"
#include "qel/store/fieldspec.h"
#include "qel/store/sqlfunctions.h"
#include "qel/stylehooks.h"
#include "zan/filters/autoeqconfig.h"
#include "zan/filters/autoeqranges.h"

#include <QMutex>
#include <QPainter>
#include <QPixmap>
#include <QSet>
#include <QSqlQuery>
#include <QTimer>

#include <vector>

namespace Qel {

namespace {

constexpr char AutoEqTableName[] = "auto_eq";
// The settings of a subsystem change its EQ, never what the simulation computes of the room.
constexpr FieldSpec Fields[] = {
    {"id", AutoEqTableName, FieldType::Int, "", 0, NoFieldFlag, nullptr},
    {"name", AutoEqTableName, FieldType::Text, "", 0, NoFieldFlag, nullptr},
    {"listener_object_id", AutoEqTableName, FieldType::Int, "", 0, NoFieldFlag, nullptr},
    fieldRow(AutoEqField::LowCutOffFilterChar, AutoEqTableName, "", 0, NoFieldFlag),
    fieldRow(AutoEqField::LowCutOffFreq, AutoEqTableName, "Hz", 0, NoFieldFlag, nullptr,
             Zan::autoEqRange(Zan::AutoEqValue::LowCutOffFreq).min, Zan::autoEqRange(Zan::AutoEqValue::LowCutOffFreq).max),
    fieldRow(AutoEqField::LowCutOffOrder, AutoEqTableName, "", 0, NoFieldFlag),
    fieldRow(AutoEqField::HighCutOffFilterChar, AutoEqTableName, "", 0, NoFieldFlag),
    fieldRow(AutoEqField::HighCutOffFreq, AutoEqTableName, "Hz", 0, NoFieldFlag, nullptr,
             Zan::autoEqRange(Zan::AutoEqValue::HighCutOffFreq).min, Zan::autoEqRange(Zan::AutoEqValue::HighCutOffFreq).max),
    fieldRow(AutoEqField::HighCutOffOrder, AutoEqTableName, "", 0, NoFieldFlag),
    fieldRow(AutoEqField::SlopeDbOctave, AutoEqTableName, "dB/oct", 0, NoFieldFlag, nullptr,
             Zan::autoEqRange(Zan::AutoEqValue::Slope).min, Zan::autoEqRange(Zan::AutoEqValue::Slope).max),
    fieldRow(AutoEqField::LogSmoothBwOctFraction, AutoEqTableName, "", 0, NoFieldFlag, nullptr,
             Zan::autoEqRange(Zan::AutoEqValue::Smoothing).min, Zan::autoEqRange(Zan::AutoEqValue::Smoothing).max),
    fieldRow(AutoEqField::MaxBoostDb, AutoEqTableName, "dB", 0, NoFieldFlag, nullptr,
             Zan::autoEqRange(Zan::AutoEqValue::MaxBoost).min, Zan::autoEqRange(Zan::AutoEqValue::MaxBoost).max),
    {"colour", AutoEqTableName, FieldType::Colour, "", 3, NoFieldFlag, nullptr},
};

constexpr int IconSizePx = 26;

// A stored number outside what the boxes and the device's EQ items hold (a working copy of an older
// version, a file read before its door checked) would be thrown at by the preset tree later: it is
// brought into its range here, with a warning that names it.
double readInRange(Zan::AutoEqValue value, double stored, int band, const QString &subsystem)
{
    // A value in range passes through untouched, so only numbers that need it are altered or
    // reported.
    if (Zan::isInAutoEqRange(value, stored))
        return stored;
    const double clamped = Zan::clampedToAutoEqRange(value, stored);
    const QString warning = QStringLiteral("Auto EQ subsystem \"%1\": %2 It is read as %3.")
                                .arg(subsystem, Zan::autoEqRangeRefusal(value, stored, band))
                                .arg(clamped);
    // Once per value and run: the configuration is read at every recomputation.
    static QMutex mutex;
    // The whole warning text is the key, so the same subsystem, band and value are told once,
    // while another value, or the same one after a rename, is told again. The mutex guards the set
    // because it is shared by every caller in the process.
    static QSet<QString> told;
    const QMutexLocker lock(&mutex);
    if (!told.contains(warning)) {
        told.insert(warning);
        qCWarning(lcScenario).noquote() << warning;
    }
    return clamped;
}


// A null device counts as no speaker system, so callers can pass on what a row lookup gave them.
bool isSpeakerSystem(const DeviceObject *device)
{
    return device && device->category() == int(Kep::DeviceCategory::SpeakerSystem);
}

} // namespace

FieldTable AutoEqObject::fields()
{
    return Fields;
}

const FieldSpec *AutoEqObject::fieldSpec(const QString &key) const
{
    return fields().find(key);
}

// The column list must match the file, since selectRecord() puts it straight into its query. A
// file of version 2 is read without "colour", one of version 3 with it; the 3 in the colour row of
// Fields is the same limit.
QStringList AutoEqObject::columns(int fileVersion)
{
    static const QStringList withoutColour = fields().columns(AutoEqTableName, 2);
    static const QStringList withColour = fields().columns(AutoEqTableName, 3);
    return fileVersion > 2 ? withColour : withoutColour;
}

bool AutoEqObject::affectsTargetResponse(const QString &key)
{
    // Smoothing, maximum boost and the listener object are left out because they do not move the
    // target. Changing them still schedules a recomputation, through finishSetting().
    static const QSet<QString> keys = {
        AutoEqField::LowCutOffFilterChar, AutoEqField::LowCutOffFreq,
        AutoEqField::LowCutOffOrder,      AutoEqField::HighCutOffFilterChar,
        AutoEqField::HighCutOffFreq,      AutoEqField::HighCutOffOrder,
        AutoEqField::SlopeDbOctave,       CalcField::Biquads,
    };
    return keys.contains(key);
}

AutoEqObject::AutoEqObject(AutoEqsModel *model, const QSqlRecord &record)
    : AbstractPersistentObject(model, record)
    , m_model(model)
    , m_modelCurveTimer(new QTimer(this))
{
    // Single shot, so one request gives one run; restart() arms it again for the next.
    m_modelCurveTimer->setSingleShot(true);
    m_modelCurveTimer->setInterval(RecomputeDelayMs);
    connect(m_modelCurveTimer, &QTimer::timeout, this, &AutoEqObject::actuallyUpdateModelCurve);
    connect(&m_curvesWatcher, &QFutureWatcherBase::finished, this, &AutoEqObject::onModelCurveCalculationFinished);
    connectDevicesModel();
    // A reset of the library may change the data behind the predicted response, so the curves are
    // asked for anew rather than reshaped locally.
    if (const SpeakerLibraryModel *library = m_model->speakerLibModel())
        connect(library, &QAbstractItemModel::modelReset, this, &AutoEqObject::triggerSrcCurveUpdate);
    updateSrcCurveConnection();
}

AutoEqObject::~AutoEqObject()
{
    // Nobody is left to take the result, so the computation is told to stop.
    m_curvesWatcher.future().cancel();
}

void AutoEqObject::connectDevicesModel()
{
    const DevicesModel *devices = m_model->devicesModel();
    if (!devices)
        return;
    connect(devices, &QAbstractItemModel::modelReset, this, &AutoEqObject::onDevicesModelSpeakersChanged);
    connect(devices, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &, int first, int last) {
        if (anySpeakerSystemIn(first, last))
            onDevicesModelSpeakersChanged();
    });
    // Whether a speaker system goes can only be seen while the rows still exist, but the curves
    // may only be asked for once they are gone. The flag carries the answer from this signal to
    // rowsRemoved.
    connect(devices, &QAbstractItemModel::rowsAboutToBeRemoved, this, [this](const QModelIndex &, int first, int last) {
        if (anySpeakerSystemIn(first, last))
            m_speakerRemovalPending = true;
    });
    connect(devices, &QAbstractItemModel::rowsRemoved, this, [this] {
        if (!m_speakerRemovalPending)
            return;
        // Cleared before the handler runs, so a later removal of other devices does not find it
        // still set.
        m_speakerRemovalPending = false;
        onDevicesModelSpeakersChanged();
    });
    // Sorts a device change by what it can reach: a name reaches nothing, an assignment to a
    // subsystem is announced even without viewers, and the rest matters only while someone watches
    // the curves.
    connect(devices, &AbstractPersistentObjectsModel::objectChanged, this, [this](int row, const QString &key) {
        if (key == QLatin1String("name"))
            return;
        // The key does not tell which subsystem the speaker left, so each subsystem treats the
        // change as its own: both the old and the new one must recompute and refresh their speaker
        // lists.
        if (key == LsField::AutoEqId) {
            if (m_interestCount > 0)
                restartForSources();
            emit somethingChanged(CalcField::Speakers);
            return;
        }
        if (m_interestCount == 0)
            return;
        const DeviceObject *device = m_model->devicesModel()->deviceObject(row);
        // A speaker system counts only when it is assigned here, whereas a change to any other
        // kind of device restarts the computation for every watched subsystem.
        if (!isSpeakerSystem(device) || associatedSpeakerIds().contains(device->myId()))
            restartForSources();
    });
}

// Both ends of the range are included, as in the model signals that supply them.
bool AutoEqObject::anySpeakerSystemIn(int first, int last) const
{
    const DevicesModel *devices = m_model->devicesModel();
    for (int row = first; row <= last; ++row)
        if (isSpeakerSystem(devices->deviceObject(row)))
            return true;
    return false;
}

QString AutoEqObject::name() const
{
    return get(CommonField::Name);
}

QColor AutoEqObject::colour() const
{
    return QColor(get(CommonField::Colour));
}

void AutoEqObject::setColour(const QColor &colour)
{
    set(CommonField::Colour, colour.name());
}

QIcon AutoEqObject::icon() const
{
    QPixmap pixmap(IconSizePx, IconSizePx);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setBrush(colour());
    painter.setPen(QPen(styleHooks().drawOnButtonColour(), 1));
    // A one-pixel outline is drawn one pixel beyond the rectangle's width and height. The 26 x 26
    // area is therefore reduced to 25 x 25, or the right and bottom edges would fall outside the
    // pixmap.
    painter.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
    // The painter has to let go of the pixmap before the icon takes its copy.
    painter.end();
    return QIcon(pixmap);
}

ListenerObject *AutoEqObject::listenerObject() const
{
    const QVariant id = variant(AutoEqField::ListenerObjectId);
    const ListenerObjectsModel *listeners = m_model->listenerObjectsModel();
    if (!listeners || id.isNull() || !id.isValid())
        return nullptr;
    return listeners->listenerObject(listeners->rowById(id.toInt()));
}

// Worked out afresh at each call from the id every speaker system holds, so there is no list here
// to keep up to date when assignments change.
QVector<LoudspeakerSystemObject *> AutoEqObject::associatedSpeakers() const
{
    QVector<LoudspeakerSystemObject *> speakers;
    if (const DevicesModel *devices = m_model->devicesModel())
        for (LoudspeakerSystemObject *system : devices->speakerSystems())
            if (system->autoEqId() == myId())
                speakers.append(system);
    return speakers;
}

QVector<int> AutoEqObject::associatedSpeakerIds() const
{
    QVector<int> ids;
    for (const LoudspeakerSystemObject *system : associatedSpeakers())
        ids.append(system->myId());
    return ids;
}

int AutoEqObject::vmOutNumber() const
{
    return m_model->rowById(myId());
}

// Gathers the settings from the record and the bands from m_biquads. The numeric settings pass
// through readInRange(), so a stored value out of range is corrected in the returned configuration
// only and the record keeps what it had.
Zan::AutoEqConfig AutoEqObject::autoEqConfig() const
{
    // The bands are read only in this state. Reading them again after setBiquads() would replace
    // unsaved bands with the stored ones.
    if (m_biquadsState == BiquadsState::NotRead)
        selectBiquads();
    Zan::AutoEqConfig config;
    config.lowCutOffFilterChar = get(AutoEqField::LowCutOffFilterChar);
    const QString subsystem = name();
    const auto number = [&](const QString &key, Zan::AutoEqValue value) {
        // Band 0 stands for a setting of the whole subsystem; real bands count from 1.
        return readInRange(value, get(key).toDouble(), 0, subsystem);
    };
    config.lowCutOffFreq = number(AutoEqField::LowCutOffFreq, Zan::AutoEqValue::LowCutOffFreq);
    config.lowCutOffOrder = get(AutoEqField::LowCutOffOrder);
    config.highCutOffFilterChar = get(AutoEqField::HighCutOffFilterChar);
    config.highCutOffFreq = number(AutoEqField::HighCutOffFreq, Zan::AutoEqValue::HighCutOffFreq);
    config.highCutOffOrder = get(AutoEqField::HighCutOffOrder);
    config.slopeDbOctave = number(AutoEqField::SlopeDbOctave, Zan::AutoEqValue::Slope);
    config.logSmoothBWOctFraction = number(AutoEqField::LogSmoothBwOctFraction, Zan::AutoEqValue::Smoothing);
    config.maxBoost_dB = number(AutoEqField::MaxBoostDb, Zan::AutoEqValue::MaxBoost);
    config.biquads = m_biquads;
    return config;
}

void AutoEqObject::setAutoEqConfig(const Zan::AutoEqConfig &config)
{
    set(AutoEqField::LowCutOffFilterChar, config.lowCutOffFilterChar);
    set(AutoEqField::LowCutOffFreq, config.lowCutOffFreq);
    set(AutoEqField::LowCutOffOrder, config.lowCutOffOrder);
    set(AutoEqField::HighCutOffFilterChar, config.highCutOffFilterChar);
    set(AutoEqField::HighCutOffFreq, config.highCutOffFreq);
    set(AutoEqField::HighCutOffOrder, config.highCutOffOrder);
    set(AutoEqField::SlopeDbOctave, config.slopeDbOctave);
    set(AutoEqField::LogSmoothBwOctFraction, config.logSmoothBWOctFraction);
    set(AutoEqField::MaxBoostDb, config.maxBoost_dB);
    // The bands are no field of the record, so they do not go through set(); setBiquads() marks
    // them for saving and schedules the recomputation itself.
    setBiquads(config.biquads);
}

// Replaces the bands held in memory with the stored ones, dropping any change not yet saved. It is
// const because it fills a mutable cache.
void AutoEqObject::selectBiquads() const
{
    // An earlier attempt may have thrown halfway and left some bands behind.
    m_biquads.clear();
    QSqlQuery query(db());
    // save() inserts the bands in list order, and ordering by id brings them back in that order.
    query.prepare(QStringLiteral("\n\t\t\tSELECT freq, type, q, gain, is_active\n\t\t\tFROM auto_eq_biquad\n\t\t\t"
                                 "WHERE auto_eq_id=?\n\t\t\tORDER BY id;\n\t"));
    query.addBindValue(myId());
    execOrThrow(query);
    while (query.next()) {
        Zan::BiquadParam param;
        param.freq = query.value(0).toDouble();
        const int type = query.value(1).toInt();
        param.q = query.value(2).toDouble();
        param.gain = query.value(3).toDouble();
        const bool active = query.value(4).toBool();
        // These checks come before the range correction on purpose: a frequency or quality of 0 is
        // refused as no band at all, while a positive one outside the limits is merely moved to
        // the nearest limit.
        if (param.freq <= 0.0)
            throw ScenarioDataInconsistency(QStringLiteral("Illegal EQ freq %1").arg(param.freq, 0, 'g'));
        if (param.q <= 0.0)
            throw ScenarioDataInconsistency(QStringLiteral("Illegal EQ quality %1").arg(param.q, 0, 'g'));
        // Checked as a plain integer, before the cast makes an enumeration value of it.
        if (type < Zan::FirstEqType || type > Zan::LastEqType)
            throw ScenarioDataInconsistency(QStringLiteral("Unexpected EQ type %1").arg(type));
        param.type = Zan::Eqtype(type);
        // The number the band will have once appended: with two bands read, the next is reported
        // as band 3.
        const int band = m_biquads.size() + 1;
        param.freq = readInRange(Zan::AutoEqValue::BandFreq, param.freq, band, name());
        param.q = readInRange(Zan::AutoEqValue::BandQuality, param.q, band, name());
        param.gain = readInRange(Zan::AutoEqValue::BandGain, param.gain, band, name());
        m_biquads.append({param, active});
    }
    // Reached only when every row was accepted. After a throw the state stays as it was, so a
    // first read that failed is tried again at the next autoEqConfig().
    m_biquadsState = BiquadsState::InStep;
}

void AutoEqObject::setBiquads(Biquads biquads)
{
    m_biquads = std::move(biquads);
    // Set even when the stored bands were never read, which keeps autoEqConfig() from reading them
    // over the new ones and tells save() to write.
    m_biquadsState = BiquadsState::Changed;
    triggerSaveTimer();
    if (m_interestCount > 0)
        restart();
    emit somethingChanged(CalcField::Biquads);
}

// The first viewer needs a full recomputation because changes are not followed while nobody
// watches, so the held curves may be out of date. Further viewers share what is there or under
// way. Each call needs its own unregisterInterest().
void AutoEqObject::registerInterest()
{
    if (m_interestCount++ == 0)
        restartForSources();
}

void AutoEqObject::unregisterInterest()
{
    // The count stops at 0, since a negative one would make the next registration pass without
    // starting a computation. Work already scheduled or running is not cancelled here.
    if (m_interestCount > 0)
        --m_interestCount;
}

void AutoEqObject::triggerModelCurveUpdate()
{
    if (m_interestCount > 0)
        restart();
}

void AutoEqObject::triggerSrcCurveUpdate()
{
    if (m_interestCount > 0)
        restartForSources();
}

void AutoEqObject::cancelOngoingModelCurveCalculation()
{
    m_curvesWatcher.future().cancel();
}

bool AutoEqObject::isModelCurveCalculating() const
{
    // The timer counts too: during the delay the curves are already out of date although nothing
    // runs yet.
    return m_modelCurveTimer->isActive() || m_curvesWatcher.isRunning();
}

bool AutoEqObject::isModelCurveValid() const
{
    // Without a viewer changes go unnoticed, so held curves cannot be vouched for even when
    // nothing is running.
    return m_interestCount >= 1 && !isModelCurveCalculating();
}

// Starting a running timer begins its delay again, so a burst of changes leads to one computation.
// Changes at 0, 4 and 9 ms give a single run about 19 ms after the first.
void AutoEqObject::restart()
{
    // Asked before the timer starts, as from then on the answer would be yes and the signal would
    // never be sent.
    if (!isModelCurveCalculating())
        emit modelCurveComputationStarted();
    m_curvesWatcher.future().cancel();
    m_modelCurveTimer->start();
}

void AutoEqObject::restartForSources()
{
    // Stays set until a result arrives, so a settings change that follows within the delay cannot
    // turn this request into a local one.
    m_srcCurvesDirty = true;
    restart();
}

void AutoEqObject::actuallyUpdateModelCurve()
{
    // What fails here fails on the event loop, which no caller would see: the curves stay as they were.
    try {
        if (m_srcCurvesDirty) {
            AutoEqCurveSource *source = m_model->curveSource();
            if (!source) {
                qCWarning(lcScenario) << "No simulation gives the curves of subsystem" << name();
                return;
            }
            const QFuture<Kep::AutoEqCurves> future = source->computeAutoEqCurves(this);
            // A source may hand back the future already being watched, which needs no second
            // setup.
            if (future != m_curvesWatcher.future())
                m_curvesWatcher.setFuture(future);
            // The model curve comes with the result, in onModelCurveCalculationFinished(). The
            // dirty flag is still set here, so if this request is cancelled the next run asks the
            // source again.
            return;
        }
        if (m_curves.srcCurve.isEmpty()) {
            // Nothing to shape a model curve from; the simulation delivered no response.
            m_curves.modelCurve.clear();
        } else {
            // The settings are taken now and not when the change was made, so the run uses the
            // latest of them.
            const Zan::AutoEqConfig config = autoEqConfig();
            // The curve is held in double precision, while computeModelCurve() is given floats.
            const std::vector<float> response(m_curves.srcCurve.cbegin(), m_curves.srcCurve.cend());
            const std::vector<double> model = config.computeModelCurve(
                response, m_curves.samplingMetaData, m_curves.samplingMetaData.sampleRate());
            m_curves.modelCurve = QVector<double>(model.cbegin(), model.cend());
        }
        emit somethingChanged(CalcField::ModelCurve);
    } catch (const Zan::Exception &e) {
        qCWarning(lcScenario) << "The curves of subsystem" << name() << "could not be computed:" << e.what();
    }
}

void AutoEqObject::onModelCurveCalculationFinished()
{
    const QFuture<Kep::AutoEqCurves> future = m_curvesWatcher.future();
    // The watcher also reports finished for a cancelled future, and one without a result has
    // nothing to fetch. Returning early keeps both the old curves and the dirty flag.
    if (future.isCanceled() || future.resultCount() == 0)
        return;
    // From here on a change of settings can be served locally from the new source curve.
    m_srcCurvesDirty = false;
    m_curves = future.result();
    emit somethingChanged(CalcField::ModelCurve);
}

void AutoEqObject::onDevicesModelSpeakersChanged()
{
    if (m_interestCount > 0)
        restartForSources();
    // Sent without viewers as well, because the list of speakers is shown independently of the
    // curves.
    emit somethingChanged(CalcField::Speakers);
}

void AutoEqObject::updateSrcCurveConnection()
{
    // The previous listener must be dropped first, or its changes would go on triggering
    // recomputations here. With no connection made yet this does nothing.
    disconnect(m_srcCurveConnection);
    if (ListenerObject *listener = listenerObject())
        m_srcCurveConnection = connect(listener, &AbstractPersistentObject::somethingChanged, this,
                                       &AutoEqObject::triggerSrcCurveUpdate);
}

// At least one subsystem has to remain, so with a single row the answer is no even when no speaker
// uses it.
bool AutoEqObject::isRemovable() const
{
    return m_model->rowCount() >= 2 && associatedSpeakers().isEmpty();
}

void AutoEqObject::removeFromDb()
{
    // Taken before anything is deleted, while the id still leads to the row whose output has to
    // go.
    const int row = m_model->rowById(myId());
    QSqlQuery query(db());
    query.prepare(QStringLiteral("DELETE FROM auto_eq_biquad WHERE auto_eq_id=?;"));
    query.addBindValue(myId());
    execOrThrow(query);
    query.prepare(QStringLiteral("DELETE FROM auto_eq WHERE id=?;"));
    query.addBindValue(myId());
    execOrThrow(query);
    // Last, inside the removal's transaction: a refused output throws before the preset changes and
    // the deletions roll back, so rows and outputs stay aligned either way.
    m_model->removeAutoEqOutput(row);
}

void AutoEqObject::save()
{
    sqlUpdateRecord(db(), recordForTable(QString()), tableName());
    // Bands never read must not be written: m_biquads is empty then, and the deletion below would
    // wipe the stored ones.
    if (m_biquadsState != BiquadsState::Changed)
        return;
    QSqlQuery query(db());
    // The whole list is replaced, as the bands in memory carry no row ids to update by.
    query.prepare(QStringLiteral("DELETE FROM auto_eq_biquad WHERE auto_eq_id=?;"));
    query.addBindValue(myId());
    execOrThrow(query);
    for (const auto &biquad : qAsConst(m_biquads)) {
        query.prepare(QStringLiteral("\n\t\tINSERT INTO auto_eq_biquad(auto_eq_id, freq, type, q, gain, is_active)\n\t\t"
                                     "VALUES(?, ?, ?, ?, ?, ?);\n\t"));
        query.addBindValue(myId());
        query.addBindValue(biquad.first.freq);
        query.addBindValue(int(biquad.first.type));
        query.addBindValue(biquad.first.q);
        query.addBindValue(biquad.first.gain);
        query.addBindValue(biquad.second ? 1 : 0);
        execOrThrow(query);
    }
    // Only after the last insert; if one throws, the bands stay marked as changed and the next
    // save writes them all again.
    m_biquadsState = BiquadsState::InStep;
}

QSqlRecord AutoEqObject::selectRecord(const QString &table) const
{
    // The record comes from the main table alone, which is asked for with an empty name. The bands
    // are read by selectBiquads().
    if (!table.isEmpty())
        return QSqlRecord();
    return sqlSelectRecord(db(), tableName(), columns(fileVersion()), myId());
}

QStringList AutoEqObject::fieldsAffectedBy(const QString &) const
{
    return {};
}

// Chooses the cheapest sufficient follow-up: none for name and colour, a new response for another
// listener, and only a new model curve for the remaining settings.
void AutoEqObject::finishSetting(const QString &key, const QVariant &)
{
    if (key == QLatin1String("name") || key == QLatin1String("colour"))
        return;
    if (key == AutoEqField::ListenerObjectId) {
        // The connection has to follow the new listener, or later changes to that object would go
        // unseen.
        updateSrcCurveConnection();
        triggerSrcCurveUpdate();
        return;
    }
    triggerModelCurveUpdate();
}

} // namespace Qel
