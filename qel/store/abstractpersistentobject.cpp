/*
 * Keeps one stored object in memory: its own row, rows of further tables and its relation records,
 * all read and written through dotted keys. A write is checked against the field, cleaned, put
 * into the cache and announced, and it starts a timer whose end saves the object in a transaction.
 * Tables and relations are selected when first needed. The dirty and removed flags decide whether
 * a save does anything, and the unsaved column names protect fresh values when a row is read
 * again. Subclasses supply the SQL and override the hooks, whose defaults here do nothing.
 */
#include "qel/store/abstractpersistentobject.h"

#include "qel/logging.h"
#include "qel/store/abstractpersistentobjectsmodel.h"
#include "qel/store/fieldspec.h"
#include "qel/store/forcedsaverecord.h"
#include "qel/store/scenariodbmanager.h"
#include "zan/common/exception.h"

#include <QMetaType>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlField>
#include <QTimer>

namespace Qel {

namespace {

const QString CalcPart = QStringLiteral("calc");
const QString CalcPrefix = QStringLiteral("calc.");
const QString M2mPart = QStringLiteral("m2m");
const QString M2mPrefix = QStringLiteral("m2m.");
// Has to equal the length of CalcPrefix: "calc.area" cut at 5 leaves "area".
constexpr int CalcPrefixLength = 5;

struct SaveSettings
{
    AbstractPersistentObject::SavePolicy policy = AbstractPersistentObject::SavePolicy::Deferred;
    int deferredDelayMs = AbstractPersistentObject::DefaultSaveDelayMs;

    // A delay of 0 still goes through the timer, so the save runs when control is back in the
    // event loop, and several writes in a row share one save.
    int delayMs() const { return policy == AbstractPersistentObject::SavePolicy::Immediate ? 0 : deferredDelayMs; }
};

// One set of settings for all objects of the process, made on first use.
SaveSettings &saveSettings()
{
    static SaveSettings settings;
    return settings;
}

// The table key and column of a plain key: "column" or "table.column[.ignored...]".
std::pair<QString, QString> tableAndColumn(const QString &key, const QStringList &parts)
{
    if (parts.size() >= 2)
        return {parts[0], parts[1]};
    // The empty table name stands for the object's own row, under which the constructor files its
    // record.
    return {QString(), key};
}

} // namespace

AbstractPersistentObject::AbstractPersistentObject(AbstractPersistentObjectsModel *model, const QSqlRecord &record)
    : QObject(model)
    , m_model(model)
    , m_saveTimer(new QTimer(this))
{
    // Id lists travel in QVariants and are compared to see whether a write changes anything; without
    // a comparator QVariant compares two equal lists by their addresses.
    static const bool idListsCompare = QMetaType::hasRegisteredComparators<QVector<int>>()
                                       || QMetaType::registerEqualsComparator<QVector<int>>();
    Q_UNUSED(idListsCompare)
    m_saveTimer->setSingleShot(true);
    m_saveTimer->setInterval(saveSettings().delayMs());
    connect(m_saveTimer, &QTimer::timeout, this, &AbstractPersistentObject::saveTransaction);
    // Marked incomplete because the given record may hold only some columns; the first read of a
    // column it lacks selects the whole row.
    m_records.insert(QString(), Entry{record, false});
}

AbstractPersistentObject::~AbstractPersistentObject()
{
    // The deleter saves what it can; a change that still could not be saved is at least not lost
    // without a word.
    if (m_dirty && !m_removed)
        qCCritical(lcScenario) << "Discarding unsaved changes of #" << m_records.value(QString()).record.value(0)
                               << "in" << (m_model ? m_model->tableName() : QString());
}

// Saving happens at once, deletion only when the event loop gets to it, so code still running in
// one of the object's signals can finish.
void AbstractPersistentObject::release(AbstractPersistentObject *object)
{
    retire(object);
    object->deleteLater();
}

void AbstractPersistentObject::retire(AbstractPersistentObject *object)
{
    // The save has to come before the flag is set: saveTransaction() returns at once for a removed
    // object.
    if (!object->m_removed && object->m_dirty)
        object->saveTransaction();
    object->m_removed = true;
}

AbstractPersistentObject::SavePolicy AbstractPersistentObject::savePolicy()
{
    return saveSettings().policy;
}

void AbstractPersistentObject::setSavePolicy(SavePolicy policy)
{
    saveSettings().policy = policy;
}

int AbstractPersistentObject::saveDelayMs()
{
    return saveSettings().deferredDelayMs;
}

void AbstractPersistentObject::setSaveDelayMs(int ms)
{
    // Kept under the Immediate policy too, which merely ignores it. A timer already running keeps
    // its old delay; the new one counts from the next change.
    saveSettings().deferredDelayMs = ms;
}

// Without a specification fitsField() can only check that the key names something the object has,
// not the value's type or range.
const FieldSpec *AbstractPersistentObject::fieldSpec(const QString &) const
{
    return nullptr;
}

const FieldSpec *AbstractPersistentObject::editedField(const QString &key) const
{
    return fieldSpec(key);
}

bool AbstractPersistentObject::isLocked() const
{
    return false;
}

bool AbstractPersistentObject::isRemovable() const
{
    return !isLocked();
}

// Called by forceSave() and carryOutSqlNow() before they look at the dirty flag, so values an
// override sets here are part of that save. The timed save does not call it.
void AbstractPersistentObject::prepareForSaving() {}

QSqlQuery AbstractPersistentObject::selectM2m(const QString &) const
{
    // Never executed: no rows.
    return QSqlQuery(db());
}

QStringList AbstractPersistentObject::m2mFieldNames(const QString &) const
{
    // An empty list makes setInCache() turn down a write of the whole relation, as it has no name
    // for the id field.
    return {};
}

// An override may change the value in place; the changed value is what gets stored and what set()
// returns.
void AbstractPersistentObject::clean(const QString &, QVariant &) {}

void AbstractPersistentObject::prepareSetting(const QString &, const QVariant &) {}

void AbstractPersistentObject::finishSetting(const QString &, const QVariant &) {}

void AbstractPersistentObject::finishRemove() {}

QVariant AbstractPersistentObject::getCalculated(const QString &) const
{
    return QVariant();
}

QSet<QString> AbstractPersistentObject::setCalculated(const QString &, const QVariant &)
{
    return {};
}

std::pair<QSet<QString>, QVariant> AbstractPersistentObject::cleanAndSetCalculated(const QString &name,
                                                                                   const QVariant &value)
{
    // An equal value reports no changed key, so no signal follows. Otherwise the setter names the
    // other keys it touched and this key is added. The save timer is not started here: a setter
    // that alters stored data does that through its own writes.
    if (getCalculated(name) == value)
        return {{}, value};
    QSet<QString> changed = setCalculated(name, value);
    changed.insert(CalcPrefix + name);
    return {changed, value};
}

int AbstractPersistentObject::myId() const
{
    // Relies on the id being the first column of the object's row.
    return getByColId(0).toInt();
}

// "calc.area" asks getCalculated("area"), "m2m.rel" gives the ids of that relation, "name" reads
// the own row, and "rig.angle.x" reads column "angle" of table "rig", leaving out the rest.
QVariant AbstractPersistentObject::get(const QString &key) const
{
    // Every field a view or a build reads comes through here: the key's parts are cut out in place
    // and the record searched once, the same parts as split() would give.
    const int dot = key.indexOf(QLatin1Char('.'));
    const QStringRef head = dot < 0 ? QStringRef(&key) : key.leftRef(dot);
    if (head == CalcPart)
        return getCalculated(key.mid(CalcPrefixLength));
    const int end = dot < 0 ? -1 : key.indexOf(QLatin1Char('.'), dot + 1);
    const QString second = dot < 0 ? QString() : key.mid(dot + 1, end < 0 ? -1 : end - dot - 1);
    if (head == M2mPart)
        return QVariant::fromValue(idsForM2mRelation(second));
    const QString table = dot < 0 ? QString() : head.toString();
    const QString &column = dot < 0 ? key : second;
    // A table not met before gets an empty entry here, which the refill below loads. Once an entry
    // is complete, an unknown column gives an invalid value without another select.
    Entry &entry = m_records[table];
    int i = entry.record.indexOf(column);
    if (i < 0 && !entry.complete) {
        refill(entry, table);
        i = entry.record.indexOf(column);
    }
    return i < 0 ? QVariant() : entry.record.value(i);
}

QVariant AbstractPersistentObject::getByColId(int position) const
{
    Entry &main = m_records[QString()];
    if (position >= main.record.count() && !main.complete)
        refill(main, QString());
    // Checked after the refill, as the row may have grown by then. A position still outside it, or
    // a negative one, gives an invalid value.
    if (position < 0 || position >= main.record.count())
        return QVariant();
    return main.record.value(position);
}

QVariant AbstractPersistentObject::getAt(const FieldSpec &field, int position) const
{
    const char *column = field.column();
    // The column name lies inside the key's own characters, so the distance between the pointers
    // gives the table: in "rig.angle" the column starts at 4, and 4 - 1 leaves "rig". Equal
    // pointers mean a key without a table.
    const QString table = column == field.key ? QString() : QString::fromLatin1(field.key, int(column - field.key) - 1);
    const QSqlRecord &record = const_cast<AbstractPersistentObject *>(this)->recordForTable(table);
    // The position is only a hint that saves the search by name. It counts when the column there
    // has the expected name; otherwise get() finds the value by its key.
    if (position >= 0 && position < record.count() && record.fieldName(position) == QLatin1String(column))
        return record.value(position);
    return get(field.keyString());
}

void AbstractPersistentObject::refill(Entry &entry, const QString &table) const
{
    QSqlRecord fresh = selectRecord(table);
    if (fresh.isEmpty() && !entry.record.isEmpty()) {
        // A failed select: keep what is known and try again on the next read.
        return;
    }
    // Values set since the last save stay: the stored row does not hold them yet.
    for (const QString &column : m_unsaved.value(table)) {
        const int from = entry.record.indexOf(column);
        const int to = fresh.indexOf(column);
        if (from >= 0 && to >= 0)
            fresh.setValue(to, entry.record.value(from));
    }
    entry.record = fresh;
    // Also reached when nothing was known and the select gave nothing: the empty record then
    // counts as complete and is not selected again.
    entry.complete = true;
}

QSqlRecord &AbstractPersistentObject::recordForTable(const QString &table)
{
    auto it = m_records.find(table);
    // Selects only for a table without an entry. An entry that exists but is incomplete is
    // returned as it stands, unlike in get().
    if (it == m_records.end())
        it = m_records.insert(table, Entry{selectRecord(table), true});
    return it->record;
}

QVector<QSqlRecord> &AbstractPersistentObject::m2mRecords(const QString &relation)
{
    auto it = m_m2m.find(relation);
    // Selected once and then kept, even when empty, until clearM2mCache(). A query that was not
    // executed, such as the default of selectM2m(), is inactive and gives no records.
    if (it == m_m2m.end()) {
        it = m_m2m.insert(relation, {});
        QSqlQuery query = selectM2m(relation);
        while (query.isActive() && query.next())
            it->append(query.record());
    }
    return *it;
}

QVector<int> AbstractPersistentObject::idsForM2mRelation(const QString &relation) const
{
    QVector<int> ids;
    // The cast is needed because a read may first have to load the relation into the cache. The
    // first column of each record is taken as the id.
    for (const QSqlRecord &record : const_cast<AbstractPersistentObject *>(this)->m2mRecords(relation))
        ids.append(record.value(0).toInt());
    return ids;
}

ScenarioDbManager *AbstractPersistentObject::dbManager() const
{
    // The object can be without a model; this and the next three accessors then answer null, an
    // invalid connection, 0 and an empty name.
    return m_model ? m_model->dbManager() : nullptr;
}

QSqlDatabase AbstractPersistentObject::db() const
{
    return m_model ? m_model->db() : QSqlDatabase();
}

int AbstractPersistentObject::fileVersion() const
{
    return m_model ? m_model->fileVersion() : 0;
}

QString AbstractPersistentObject::tableName() const
{
    return m_model ? m_model->tableName() : QString();
}

QVariant AbstractPersistentObject::set(const QString &key, const QVariant &given)
{
    // A copy, since the check may convert or clamp it and clean() may change it again. The caller
    // gets back the value that was kept, or the present one when the write is refused.
    QVariant value = given;
    if (!fitsField(key, value))
        return get(key);
    prepareSetting(key, value);
    const auto [changed, cleaned] = cleanAndSetValue(key, value);
    // Sent only after the cache holds the new value, so a listener that reads the key sees it. An
    // unchanged value sends nothing, yet finishSetting() still runs.
    for (const QString &changedKey : changed)
        emit somethingChanged(changedKey);
    finishSetting(key, cleaned);
    return cleaned;
}

bool AbstractPersistentObject::fitsField(const QString &key, QVariant &value) const
{
    const FieldSpec *field = fieldSpec(key);
    if (!field && key.startsWith(CalcPrefix))
        return fitsCalculated(key, value);
    // A misspelt column has to stop here: setInCache() passes over an unknown column silently,
    // while setInternal() would still mark the object dirty and report the key as changed.
    if (!field && !key.startsWith(M2mPrefix) && !holdsColumn(key)) {
        qCWarning(lcScenario) << "Refused" << value << "for" << key << "of" << tableName() << "#" << myId()
                              << ": no field of the object";
        return false;
    }
    if (!field)
        return true;
    // Kept for the messages, because checkFieldValue() may overwrite the value.
    const QVariant given = value;
    switch (checkFieldValue(*field, value)) {
    case FieldValueCheck::Fits:
        return true;
    case FieldValueCheck::Clamped:
        qCWarning(lcScenario) << "Clamped" << given << "to" << value << "for" << key << "of" << tableName() << "#"
                              << myId() << ": outside" << field->minimum << "to" << field->maximum;
        return true;
    case FieldValueCheck::Refused:
        break;
    }
    qCWarning(lcScenario) << "Refused" << given << "for" << key << "of" << tableName() << "#" << myId()
                          << ": not of the field's type";
    return false;
}

bool AbstractPersistentObject::holdsColumn(const QString &key) const
{
    const int dot = key.indexOf(QLatin1Char('.'));
    const QString table = dot < 0 ? QString() : key.left(dot);
    // Only the part up to the next dot counts, as in get(): "rig.angle.x" asks for "angle" in
    // "rig".
    const QString column = dot < 0 ? key : key.mid(dot + 1).section(QLatin1Char('.'), 0, 0);
    Entry &entry = m_records[table];
    if (entry.record.indexOf(column) < 0 && !entry.complete)
        refill(entry, table);
    return entry.record.indexOf(column) >= 0;
}

bool AbstractPersistentObject::fitsCalculated(const QString &key, QVariant &value) const
{
    // A calculated key has no row: the number it answers says that a number is what it takes, and a
    // text that spells none would reach its setter as 0.
    const QVariant held = getCalculated(key.mid(CalcPrefixLength));
    const bool number = held.userType() == QMetaType::Double || held.userType() == QMetaType::Int
                        || held.userType() == QMetaType::LongLong;
    // Only texts need the check. Null, values of other types and keys that do not answer with a
    // number pass unchanged.
    if (!number || value.isNull() || (value.userType() != QMetaType::QString && value.userType() != QMetaType::QByteArray))
        return true;
    // A nameless specification made up on the spot, to borrow the number check of real fields. Any
    // answer other than Fits refuses the value.
    const FieldSpec asNumber{"", "", FieldType::Real, "", 0, NoFieldFlag};
    if (checkFieldValue(asNumber, value) == FieldValueCheck::Fits)
        return true;
    qCWarning(lcScenario) << "Refused" << value << "for" << key << "of" << tableName() << "#" << myId()
                          << ": no number";
    return false;
}

std::pair<QSet<QString>, QVariant> AbstractPersistentObject::cleanAndSetValue(const QString &key, QVariant value)
{
    // Calculated keys skip clean(); their value goes to the calculated setter as it came through
    // the check.
    if (key.startsWith(CalcPrefix))
        return cleanAndSetCalculated(key.mid(CalcPrefixLength), value);
    clean(key, value);
    return {setInternal(key, value), value};
}

QSet<QString> AbstractPersistentObject::setInternal(const QString &key, const QVariant &value)
{
    // Writing the present value must neither start a save nor send signals. Besides saving work,
    // this ends chains in which two listeners set each other's fields to the same values.
    if (get(key) == value)
        return {};
    setInCache(key, value);
    triggerSaveTimer();
    QSet<QString> changed;
    // Gathered in a set, so a key that is affected in several ways is announced once.
    for (const QString &affected : fieldsAffectedBy(key))
        changed.insert(affected);
    changed.insert(key);
    return changed;
}

// Takes three forms of key: a plain column, "m2m.rel" for a whole relation and "m2m.rel.2.angle"
// for one value in its third record. It changes the cache only; starting the timer and telling
// listeners is left to the caller.
void AbstractPersistentObject::setInCache(const QString &key, const QVariant &value)
{
    const QStringList parts = key.split(QLatin1Char('.'));
    if (parts.first() != M2mPart) {
        const auto [table, column] = tableAndColumn(key, parts);
        QSqlRecord &record = m_records[table].record;
        const int i = record.indexOf(column);
        if (i >= 0) {
            record.setValue(i, value);
            // Remembered until the save, so that refill() and updateMainRecord() do not put the
            // older stored value back.
            m_unsaved[table].insert(column);
        }
        return;
    }
    const QString relation = parts.value(1);
    if (parts.size() == 2) {
        const QStringList names = m2mFieldNames(relation);
        if (names.isEmpty()) {
            qCWarning(lcScenario) << "No fields known for the relation" << relation << "of" << tableName();
            return;
        }
        // The ids 4 and 7 become two records with a single field each; other columns of the former
        // records are not carried over. An empty list empties the relation.
        QVector<QSqlRecord> records;
        for (int id : value.value<QVector<int>>()) {
            QSqlField field(names.first(), QVariant::Int);
            field.setValue(id);
            QSqlRecord record;
            record.append(field);
            records.append(record);
        }
        m_m2m.insert(relation, records);
        return;
    }
    const std::optional<M2mRecordKey> recordKey = m2mRecordKey(key);
    if (!recordKey) {
        qCWarning(lcScenario) << "Relation key without one position and one column:" << key;
        return;
    }
    QVector<QSqlRecord> &records = m2mRecords(relation);
    // Only the upper end needs a check, as m2mRecordKey() lets no negative position through.
    if (recordKey->position >= records.size()) {
        qCWarning(lcScenario) << "No record" << recordKey->position << "in the relation" << relation << "of" << tableName();
        return;
    }
    QSqlRecord &record = records[recordKey->position];
    // QSqlRecord finds names in any case; the key names the column as the table spells it.
    const int i = record.indexOf(recordKey->column);
    if (i >= 0 && record.fieldName(i) == recordKey->column)
        record.setValue(i, value);
    else
        qCWarning(lcScenario) << "No column" << recordKey->column << "in the relation" << relation << "of" << tableName();
}

std::optional<AbstractPersistentObject::M2mRecordKey> AbstractPersistentObject::m2mRecordKey(const QString &key)
{
    const QStringList parts = key.split(QLatin1Char('.'));
    if (parts.size() != 4 || parts[0] != M2mPart)
        return std::nullopt;
    const QString &position = parts[2];
    // Anchored as a whole: "$" alone also matches before a final newline.
    static const QRegularExpression canonical(QRegularExpression::anchoredPattern(QStringLiteral("0|[1-9][0-9]{0,8}")));
    // Each position has one spelling: "0" and "12" pass, "01", "+1" and "-1" do not. At most nine
    // digits are allowed, so toInt() below cannot overflow.
    if (!canonical.match(position).hasMatch())
        return std::nullopt;
    return M2mRecordKey{parts[1], position.toInt(), parts[3]};
}

void AbstractPersistentObject::updateMainRecord(const QSqlRecord &record)
{
    if (record.count() < 2)
        return;
    QSqlRecord &main = m_records[QString()].record;
    const QSet<QString> unsaved = m_unsaved.value(QString());
    // Starts at 1 to leave the id alone. Columns are paired by position, so both records need the
    // same column order; the shorter one ends the loop.
    for (int i = 1; i < record.count() && i < main.count(); ++i) {
        const QString name = record.fieldName(i);
        // A value set here and not saved yet is newer than the stored one.
        if (record.value(i) == main.value(i) || unsaved.contains(name))
            continue;
        // Written straight into the record, without the save timer, because the value comes from
        // the store. Signals go out column by column, so a listener may see later columns still
        // old.
        main.setValue(i, record.value(i));
        emit somethingChanged(name);
        for (const QString &affected : fieldsAffectedBy(name))
            emit somethingChanged(affected);
        finishSetting(name, record.value(i));
    }
}

void AbstractPersistentObject::addM2mRecord(const QString &relation, const QSqlRecord &record)
{
    // Going through m2mRecords() loads the stored records first, so the new one joins them instead
    // of standing alone.
    m2mRecords(relation).append(record);
    triggerSaveTimer();
    emit somethingChanged(M2mPrefix + relation);
}

void AbstractPersistentObject::removeM2mRecord(const QString &relation, int position)
{
    QVector<QSqlRecord> &records = m2mRecords(relation);
    if (position < 0 || position >= records.size()) {
        qCWarning(lcScenario) << "No record" << position << "to remove from the relation" << relation;
        return;
    }
    // Later records move down: after removing position 1 of three, the former position 2 is
    // addressed as 1.
    records.remove(position);
    triggerSaveTimer();
    emit somethingChanged(M2mPrefix + relation);
}

void AbstractPersistentObject::clearM2mCache(const QString &relation)
{
    // The next access selects the relation again. Changes to it that are not saved yet are
    // dropped, since only plain columns are remembered as unsaved.
    m_m2m.remove(relation);
}

void AbstractPersistentObject::triggerSaveTimer()
{
    if (m_removed)
        return;
    m_dirty = true;
    // Each change starts the wait afresh. With a delay of 500 ms, changes at 0 and 300 ms lead to
    // one save at 800 ms.
    m_saveTimer->start(saveSettings().delayMs());
}

void AbstractPersistentObject::markSaved()
{
    // Both go together: once the row is stored, a refill may take its values from the database
    // again.
    m_dirty = false;
    m_unsaved.clear();
}

void AbstractPersistentObject::reportSaveFailed()
{
    // The object stays dirty: the next save (a forced one, or the one after the next change) retries.
    if (ScenarioDbManager *manager = dbManager())
        emit manager->saveFailed(tableName(), myId());
}

void AbstractPersistentObject::saveTransaction()
{
    if (m_removed || !m_dirty)
        return;
    // Needed when the call does not come from the timer, as from retire(); otherwise it would fire
    // later for nothing.
    m_saveTimer->stop();
    QSqlDatabase database = db();
    // Inside a transaction of the caller (a flush before a model update) the save joins it.
    const bool own = database.transaction();
    try {
        save();
    } catch (const Zan::Exception &e) {
        qCCritical(lcScenario) << e.what();
        // A joined transaction is left to the caller who opened it; only one begun here is rolled
        // back here.
        if (own)
            database.rollback();
        reportSaveFailed();
        return;
    }
    if (own && !database.commit()) {
        qCCritical(lcScenario) << "Failed saving" << myId() << "to db!" << database.lastError().text();
        database.rollback();
        reportSaveFailed();
        return;
    }
    // Comes last, so a failed save or commit leaves the object dirty and its columns marked
    // unsaved.
    markSaved();
}

// Opens no transaction and catches nothing: what save() throws reaches the caller, and the object
// then stays dirty. A caller that needs several saves to hold together has to provide the
// transaction.
void AbstractPersistentObject::forceSave()
{
    prepareForSaving();
    if (m_removed || !m_dirty)
        return;
    m_saveTimer->stop();
    // Noted before saving, so an object whose save throws has been noted as well.
    ForcedSaveRecord::note(this);
    save();
    markSaved();
}

// Puts the pending changes and the given work into one transaction, so that both are stored or
// neither. A failed database step or commit gives false; any other exception is passed on after
// the rollback.
bool AbstractPersistentObject::carryOutSqlNow(const std::function<void()> &work)
{
    QSqlDatabase database = db();
    const bool own = database.transaction();
    bool saved = false;
    try {
        prepareForSaving();
        if (m_dirty && !m_removed) {
            // Stopped so that a timer found running at the end means a value was set after this
            // point. The save precedes the work, whose SQL therefore sees the current values.
            m_saveTimer->stop();
            save();
            saved = true;
        }
        work();
    } catch (const Zan::DbTransactionFailed &e) {
        qCCritical(lcScenario) << e.what();
        if (own)
            database.rollback();
        return false;
    } catch (...) {
        if (own)
            database.rollback();
        throw;
    }
    if (own && !database.commit()) {
        qCCritical(lcScenario) << "Failed carrying out sql on" << metaObject()->className() << ":" << myId();
        database.rollback();
        return false;
    }
    // Work that set values again leaves them pending.
    if (saved && !m_saveTimer->isActive())
        markSaved();
    return true;
}

void AbstractPersistentObject::remove()
{
    const int id = myId();
    qCDebug(lcScenario) << "Removing #" << id << "from" << tableName() << "...";
    // Held until the method returns, thus also during finishRemove() and the model's update.
    ScenarioDbManager::TransitionLock lock(dbManager());
    QSqlDatabase database = db();
    const bool own = database.transaction();
    try {
        removeFromDb();
    } catch (const Zan::DbTransactionFailed &e) {
        qCCritical(lcScenario) << e.what();
        if (own)
            database.rollback();
        return;
    } catch (...) {
        if (own)
            database.rollback();
        throw;
    }
    // Inside a caller's transaction the object counts as removed right away, and the commit is the
    // caller's. The flag is set before finishRemove(), so changes made there start no save.
    if (!own || database.commit()) {
        m_removed = true;
        m_saveTimer->stop();
        m_dirty = false;
        finishRemove();
    } else {
        qCCritical(lcScenario) << "Failed removing" << id << "from db!";
        database.rollback();
    }
    // Also runs after a failed commit, but not when removeFromDb() threw.
    if (m_model)
        m_model->updateCache();
}

void AbstractPersistentObject::discardPendingChanges()
{
    m_saveTimer->stop();
    // Only the marks are cleared: the cache keeps the values that were set, but a later
    // updateMainRecord() may now overwrite them.
    markSaved();
}

namespace ApoHelper {

bool isAlive(const AbstractPersistentObject *object)
{
    // Null counts as not alive. The pointer must still be valid, since the flag is read from the
    // object itself.
    return object && !object->isRemoved();
}

} // namespace ApoHelper

AbstractPersistentObject *persistentObjectFromVariant(const QVariant &variant)
{
    // Only a pointer to a QObject is looked at: a plain cast would take any stored object for ours.
    if (!(QMetaType::typeFlags(variant.userType()) & QMetaType::PointerToQObject))
        return nullptr;
    // Gives null for a null pointer and for a QObject of another class.
    return qobject_cast<AbstractPersistentObject *>(variant.value<QObject *>());
}

} // namespace Qel
