#pragma once

// A scenario-like database of its own for the tests of the persistent-object framework: a table of
// items, a joined table (each item may point at a dsp row) and a many-to-many table of members with
// a weight, plus an untyped table whose row order the tests choose freely.

#include "qel/store/abstractpersistentobject.h"
#include "qel/store/abstractpersistentobjectsmodel.h"
#include "qel/store/fieldspec.h"
#include "qel/store/scenariodbmanager.h"
#include "qel/store/sqlfunctions.h"
#include "support/persistentobjectaccess.h"
#include "zan/common/exception.h"

#include <QProcess>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace StoreTest {

// The item as a device: the fields the signal filter's tests name, flagged as a device's are.
constexpr Qel::FieldSpec ItemFields[] = {
    {"name", "item", Qel::FieldType::Text, "", 0, Qel::NoFieldFlag, nullptr},
    {"gain", "item", Qel::FieldType::Real, "dB", 0, Qel::AudioField, nullptr},
    {"dsp.unique_id", "dsp", Qel::FieldType::Int, "", 0, Qel::NoFieldFlag, nullptr},
    {"dsp.user_preset", "dsp", Qel::FieldType::Text, "", 0, Qel::NoFieldFlag, nullptr},
};

const QStringList ItemColumns = {"id", "name", "gain", "note", "dsp_id", "category", "is_mute"};
const QStringList DspColumns = {"id", "user_preset", "level"};

class ItemObject : public Qel::AbstractPersistentObject
{
    Q_OBJECT

public:
    using AbstractPersistentObject::AbstractPersistentObject;
    using AbstractPersistentObject::setInCache;

    const Qel::FieldSpec *fieldSpec(const QString &key) const override
    {
        return Qel::FieldTable(ItemFields).find(key);
    }

    // What the tests count and switch.
    int saves = 0;
    int selects = 0;
    int prepared = 0;
    int finished = 0;
    int preparedForSaving = 0;
    bool failRemoval = false;

    void removeFromDb() override
    {
        if (failRemoval)
            throw Zan::DbTransactionFailed("removal refused");
        QSqlQuery query(db());
        query.prepare("DELETE FROM item WHERE id=?;");
        query.addBindValue(myId());
        Qel::execOrThrow(query);
    }

    void save() override
    {
        ++saves;
        Qel::sqlUpdateRecord(db(), recordForTable(QString()), "item");
        if (get("dsp_id").toInt() > 0)
            Qel::sqlUpdateRecord(db(), recordForTable("dsp"), "dsp");
        QSqlQuery query(db());
        query.prepare("DELETE FROM item_member WHERE item_id=?;");
        query.addBindValue(myId());
        Qel::execOrThrow(query);
        for (QSqlRecord member : m2mRecords("members")) {
            QSqlRecord link;
            link.append(QSqlField("item_id", QVariant::Int));
            link.setValue(0, myId());
            for (int i = 0; i < member.count(); ++i)
                link.append(member.field(i));
            Qel::sqlInsertRecord(db(), link, "item_member");
        }
    }

    QSqlRecord selectRecord(const QString &table) const override
    {
        ++const_cast<ItemObject *>(this)->selects;
        if (table.isEmpty())
            return Qel::sqlSelectRecord(db(), "item", ItemColumns, myId());
        if (table == "dsp")
            return Qel::sqlSelectRecord(db(), "dsp", DspColumns, get("dsp_id").toInt());
        return QSqlRecord();
    }

    QSqlQuery selectM2m(const QString &relation) const override
    {
        QSqlQuery query(db());
        if (relation != "members")
            return query;
        query.prepare("SELECT member_id, weight FROM item_member WHERE item_id=? ORDER BY rowid;");
        query.addBindValue(myId());
        query.exec();
        return query;
    }

    QStringList m2mFieldNames(const QString &relation) const override
    {
        return relation == "members" ? QStringList{"member_id", "weight"} : QStringList();
    }

    // "calc.double_gain" is twice "gain"; writing it writes gain.
    QStringList fieldsAffectedBy(const QString &key) const override
    {
        return key == "gain" ? QStringList{"calc.double_gain"} : QStringList();
    }
    QVariant getCalculated(const QString &name) const override
    {
        return name == "double_gain" ? QVariant(2 * get("gain").toDouble()) : QVariant();
    }
    QSet<QString> setCalculated(const QString &name, const QVariant &value) override
    {
        return name == "double_gain" ? setInternal("gain", value.toDouble() / 2) : QSet<QString>();
    }

    void prepareSetting(const QString &, const QVariant &) override { ++prepared; }
    void finishSetting(const QString &, const QVariant &) override { ++finished; }
    void prepareForSaving() override { ++preparedForSaving; }

    using AbstractPersistentObject::db;
};

class ItemsModel : public Qel::AbstractPersistentObjectsModel
{
    Q_OBJECT

public:
    using AbstractPersistentObjectsModel::AbstractPersistentObjectsModel;

    int columnCount(const QModelIndex & = QModelIndex()) const override { return 2; }
    Qel::AbstractPersistentObject::UP createObject(const QSqlRecord &record) override
    {
        // As an object whose stored data contradicts what it needs refuses to be made.
        if (!unbuildableName.isEmpty() && record.value("name").toString() == unbuildableName)
            throw Zan::TreeItemError("no object for " + unbuildableName);
        return Qel::AbstractPersistentObject::makeUP<ItemObject>(this, record);
    }
    QString tableName() const override { return "item"; }

    // Rows of this name make no object.
    QString unbuildableName;
    QStringList basicColumns() const override { return {"id", "name"}; }

    ItemObject *item(int row) const { return static_cast<ItemObject *>(object(row)); }
};

// Rows of an untyped key column: stored as text with leading blanks, the ids sort in any order the
// test wants (more blanks first) and still read as the numbers.
class SeqObject : public Qel::AbstractPersistentObject
{
    Q_OBJECT

public:
    using AbstractPersistentObject::AbstractPersistentObject;
    void removeFromDb() override {}
    void save() override {}
    QSqlRecord selectRecord(const QString &) const override { return QSqlRecord(); }
    QStringList fieldsAffectedBy(const QString &) const override { return {}; }
};

class SeqModel : public Qel::AbstractPersistentObjectsModel
{
    Q_OBJECT

public:
    using AbstractPersistentObjectsModel::AbstractPersistentObjectsModel;
    int columnCount(const QModelIndex & = QModelIndex()) const override { return 2; }
    Qel::AbstractPersistentObject::UP createObject(const QSqlRecord &record) override
    {
        return Qel::AbstractPersistentObject::makeUP<SeqObject>(this, record);
    }
    QString tableName() const override { return "seq"; }
    QStringList basicColumns() const override { return {"id", "label"}; }
};

// A manager over a fresh database file with the fixture schema; the save delay is the given one
// while the fixture lives.
class StoreDb
{
public:
    explicit StoreDb(int saveDelayMs = 20, const QString &options = "QSQLITE_BUSY_TIMEOUT=0")
        : m_manager(Qel::ScenarioDbManager::own(
              new Qel::ScenarioDbManager(QStringLiteral("store_test_%1").arg(++counter()))))
        , m_previousDelay(Qel::AbstractPersistentObject::saveDelayMs())
    {
        Qel::AbstractPersistentObject::setSaveDelayMs(saveDelayMs);
        QSqlDatabase db = m_manager->database();
        db.setDatabaseName(fileName());
        db.setConnectOptions(options);
        EXPECT_TRUE(db.open());
        for (const char *statement : {
                 "PRAGMA foreign_keys=ON;",
                 // Durability is not under test; the many small writes of the tests are.
                 "PRAGMA synchronous=OFF;",
                 "CREATE TABLE dsp(id INTEGER PRIMARY KEY, user_preset TEXT, level REAL DEFAULT 0);",
                 "CREATE TABLE item(id INTEGER PRIMARY KEY, name TEXT, gain REAL DEFAULT 0, note TEXT DEFAULT '',"
                 " dsp_id INTEGER REFERENCES dsp(id), category INTEGER DEFAULT 0, is_mute INTEGER DEFAULT 0);",
                 "CREATE TABLE item_member(item_id INTEGER REFERENCES item(id) ON DELETE CASCADE, member_id INTEGER,"
                 " weight REAL);",
                 "CREATE TABLE seq(id, label TEXT);",
             })
            EXPECT_TRUE(QSqlQuery(db).exec(statement)) << statement;
    }
    ~StoreDb() { Qel::AbstractPersistentObject::setSaveDelayMs(m_previousDelay); }

    Qel::ScenarioDbManager *manager() const { return m_manager.get(); }
    QSqlDatabase db() const { return m_manager->database(); }
    QString fileName() const { return m_dir.filePath("store.db"); }

    void exec(const QString &statement) const
    {
        QSqlQuery query(db());
        EXPECT_TRUE(query.exec(statement)) << statement.toStdString() << query.lastError().text().toStdString();
    }

    // What the sqlite3 tool reads from the file: the rows of the statement, "|" between columns.
    QString stored(const QString &statement) const
    {
        QProcess sqlite;
        sqlite.start("sqlite3", {fileName(), statement});
        EXPECT_TRUE(sqlite.waitForFinished(10000));
        return QString::fromUtf8(sqlite.readAllStandardOutput()).trimmed();
    }

    // Releases the manager early (its connection goes with it).
    void close() { m_manager.reset(); }

private:
    static int &counter()
    {
        static int n = 0;
        return n;
    }

    QTemporaryDir m_dir;
    Qel::ScenarioDbManager::Ptr m_manager;
    int m_previousDelay;
};

} // namespace StoreTest
