#pragma once

#include "qel/store/fieldspec.h"

#include <QMap>
#include <QObject>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

class QTimer;

namespace Qel {

class AbstractPersistentObjectsModel;
class ScenarioDbManager;

// One row of a scenario table (and the rows joined to it), read and written through dotted keys:
//   "column"               a column of the object's own row
//   "table.column"         a column of a joined row the class selects under that table key
//   "m2m.relation"         the ids of the rows linked through a many-to-many relation
//   "m2m.relation.i.col"   a column of the i-th linked record (reads answer the id list)
//   "calc.name"            a calculated value, never stored by the base
// Reads come from a cache filled on first use; writes go into the cache at once, are reported
// through somethingChanged and are saved a short delay after the last one, in one transaction.
// Code reads and writes through typed keys (FieldKey<T>), so that a value of another type does not compile.
// A key as text (with an untyped value) is the text path of the binders and the file reader (FieldTextPath):
// there, and on every write, a stored field's value is checked against its row (checkFieldValue), a value
// not of its type refused and a number outside its range clamped, both with a warning.
// Created and dropped only by its model, which is its parent.
class AbstractPersistentObject : public QObject
{
    Q_OBJECT

public:
    using Deleter = void (*)(AbstractPersistentObject *);
    using UP = std::unique_ptr<AbstractPersistentObject, Deleter>;

    // When a change reaches the file: Deferred saves a quiet period (saveDelayMs) after the last change,
    // so that a burst of changes makes one transaction; Immediate saves on the next turn of the event
    // loop. Objects follow the policy in force when a change starts their timer.
    enum class SavePolicy { Immediate, Deferred };
    static constexpr int DefaultSaveDelayMs = 100;

    AbstractPersistentObject(AbstractPersistentObjectsModel *model, const QSqlRecord &record);
    ~AbstractPersistentObject() override;

    // The owning pointer of a new object of class T: its deleter saves a change still waiting for
    // the timer (when the object was not removed), marks the object removed and deletes it later on
    // the event loop.
    template <class T, class... Args>
    static std::unique_ptr<T, Deleter> makeUP(Args &&...args)
    {
        return std::unique_ptr<T, Deleter>(new T(std::forward<Args>(args)...), &release);
    }

    static SavePolicy savePolicy();
    static void setSavePolicy(SavePolicy policy);
    // The quiet period of the Deferred policy (DefaultSaveDelayMs unless set); tests shorten it.
    static int saveDelayMs();
    static void setSaveDelayMs(int ms);

    // The stored field behind key, from the class's field table; null for keys no table holds
    // (calculated and relation keys, or a class without table).
    virtual const FieldSpec *fieldSpec(const QString &key) const;
    // The stored field a widget bound to key edits, for its unit and range: fieldSpec(key), or where the
    // key reports another object's field (a speaker group's member keys), that field's row. Never read for
    // what a change means: that is the object's own table's.
    virtual const FieldSpec *editedField(const QString &key) const;

    // Reading.
    int myId() const;
    // A field in its type; a null field reads as T's default value. A calculated value of no one type
    // (FieldKey<QVariant>) reads as it is.
    template <class T>
    T get(FieldKey<T> key) const
    {
        return fieldValueAs<T>(get(QString(key)));
    }
    // A field as it is held, null where it has none (a group's members that differ).
    QVariant variant(FieldName key) const { return get(QString(key)); }
    QVariant getByColId(int position) const;
    // The stored field as get(field.key) gives it, read at position when the record holds the field's
    // column there (a build reads a few fields of every object; get() searches the record by name).
    QVariant getAt(const FieldSpec &field, int position) const;
    QSqlRecord &recordForTable(const QString &table);
    QVector<QSqlRecord> &m2mRecords(const QString &relation);
    QVector<int> idsForM2mRelation(const QString &relation) const;
    AbstractPersistentObjectsModel *model() const { return m_model; }
    ScenarioDbManager *dbManager() const;

    // Writing: the value must be of the field's type (a text to a position does not compile). Answers
    // what the object stored, which differs from value where the object corrected or refused it.
    template <class T, class V>
    QVariant set(FieldKey<T> key, const V &value)
    {
        static_assert(fieldValueFits<T, V>(), "the value is not of the field's type");
        // A real is stored as one whatever number it is given as (a float would round on the way back).
        if constexpr (std::is_same_v<T, double>)
            return set(QString(key), QVariant(double(value)));
        else
            return set(QString(key), QVariant(value));
    }
    // Clears a field (a device without unique id).
    template <class T>
    QVariant setNull(FieldKey<T> key)
    {
        return set(QString(key), QVariant());
    }
    // Reading the relation first: a list never read counts as the stored one, never as empty.
    void addM2mRecord(const QString &relation, const QSqlRecord &record);
    void removeM2mRecord(const QString &relation, int position);
    void clearM2mCache(const QString &relation);

    // Persistence.
    void triggerSaveTimer();
    // True while a change waits to be saved (the timer runs, or the last save failed).
    bool hasPendingChanges() const { return m_dirty; }
    // Saves pending changes now, inside the caller's transaction.
    void forceSave();
    // Pending changes and the work in one transaction; false (rolled back) when either fails.
    bool carryOutSqlNow(const std::function<void()> &work);
    // Deletes the rows in a transaction and updates the model.
    void remove();
    // Forgets unsaved changes without writing them: for callers that replace the data under the
    // object (reading or clearing a project). The cached values stay until the next read. Objects
    // that own further objects drop theirs too.
    virtual void discardPendingChanges();

    bool isRemoved() const { return m_removed; }
    // Whether the user may rename the object, and remove it (the object editors ask).
    virtual bool isLocked() const;
    virtual bool isRemovable() const;

public slots:
    void saveTransaction();

signals:
    void somethingChanged(const QString &column);

protected:
    // The text path: what FieldTextPath hands on, and what an object reads and writes of its own by a key
    // it makes (a relation's record).
    QVariant get(const QString &key) const;
    QVariant set(const QString &key, const QVariant &value);

    // 1 to 16 (with the two queries above): the operations a class overrides, as QSqlTableModel's
    // subclasses override its statements. Called by this base and the class itself; others go through the public functions.
    virtual void prepareForSaving();
    virtual void removeFromDb() = 0;
    virtual void save() = 0;
    virtual QSqlRecord selectRecord(const QString &table) const = 0;
    virtual QSqlQuery selectM2m(const QString &relation) const;
    virtual QStringList fieldsAffectedBy(const QString &key) const = 0;
    virtual QStringList m2mFieldNames(const QString &relation) const;
    virtual void clean(const QString &key, QVariant &value);
    virtual void prepareSetting(const QString &key, const QVariant &value);
    virtual void finishSetting(const QString &key, const QVariant &value);
    virtual void finishRemove();
    virtual QVariant getCalculated(const QString &name) const;
    virtual QSet<QString> setCalculated(const QString &name, const QVariant &value);
    virtual std::pair<QSet<QString>, QVariant> cleanAndSetCalculated(const QString &name, const QVariant &value);

    // Steps of set() that calculated setters build on. setInternal writes a stored value and starts
    // the save without reporting: the changed keys (key and what fieldsAffectedBy names) are the
    // caller's to report.
    QSet<QString> setInternal(const QString &key, const QVariant &value);
    // Writes into the cache alone: no report, no save started.
    void setInCache(const QString &key, const QVariant &value);

    // A key "m2m.relation.i.col" taken apart; nothing for any other key. Exactly four parts, and the
    // position in its one spelling (decimal digits without sign, blank or leading zero): what a class's
    // clean() checks is then the very record setInCache writes.
    struct M2mRecordKey
    {
        QString relation;
        int position;
        QString column;
    };
    static std::optional<M2mRecordKey> m2mRecordKey(const QString &key);

    QSqlDatabase db() const;
    int fileVersion() const;
    QString tableName() const;

private:
    // The model hands in fresh rows (updateMainRecord).
    friend class AbstractPersistentObjectsModel;
    // The tests' window on the internal steps (tests/support/persistentobjectaccess.h).
    friend struct PersistentObjectTestAccess;
    friend class FieldTextPath;

    struct Entry
    {
        QSqlRecord record;
        bool complete = false;
    };

    static void release(AbstractPersistentObject *object);
    // The deleter's work but the deletion: saves what waits for the timer and marks the object removed.
    // The model's destructor retires its objects this way, and its children's deletion takes them.
    static void retire(AbstractPersistentObject *object);
    // Holds a value written to a stored field to the field's row (checkFieldValue): false, with a warning,
    // for one to refuse; a number outside the range is clamped, with a warning too.
    bool fitsField(const QString &key, QVariant &value) const;
    // The same for a calculated key that answers a number: a text must spell one (and is taken as it).
    bool fitsCalculated(const QString &key, QVariant &value) const;
    // Whether the record the key names holds its column: a write of any other key is stored nowhere.
    bool holdsColumn(const QString &key) const;
    std::pair<QSet<QString>, QVariant> cleanAndSetValue(const QString &key, QVariant value);
    // Takes the values of a fresh row of the main table; values set here and not saved yet stay.
    void updateMainRecord(const QSqlRecord &record);
    // A full-row read that keeps the values set since the last save.
    void refill(Entry &entry, const QString &table) const;
    void markSaved();
    void reportSaveFailed();

    AbstractPersistentObjectsModel *m_model;
    QTimer *m_saveTimer;
    mutable QMap<QString, Entry> m_records;
    mutable QMap<QString, QVector<QSqlRecord>> m_m2m;
    bool m_removed = false;
    bool m_dirty = false;
    // Columns written into the cache since the last save, by table key.
    QHash<QString, QSet<QString>> m_unsaved;
};

namespace ApoHelper {
// True for an object that is neither null nor removed (a removed object lives on until its deferred
// deletion).
bool isAlive(const AbstractPersistentObject *object);
} // namespace ApoHelper

// The persistent object a variant holds as a QObject pointer (a model's object role, an action's
// data); null for an empty variant, a null pointer, any other QObject and any other value.
AbstractPersistentObject *persistentObjectFromVariant(const QVariant &variant);

} // namespace Qel

Q_DECLARE_METATYPE(const Qel::AbstractPersistentObject *)
