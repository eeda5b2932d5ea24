// Fuzzes the dotted keys of persistent objects: any key with any value, read, written, put into the
// cache and saved, on an object of a small schema of its own (a table, a joined table and a
// many-to-many table). Only values, invalid values or Zan::Exceptions may come out.
//
// Input: operations one after the other, each an operation byte (get, set, cache write, save, ...), a
// value kind byte, the key up to a line feed and the value up to a line feed.
#include "qel/store/abstractpersistentobject.h"
#include "qel/store/abstractpersistentobjectsmodel.h"
#include "qel/store/scenariodbmanager.h"
#include "qel/store/sqlfunctions.h"
#include "zan/common/exception.h"

#include <QCoreApplication>
#include <QSqlField>
#include <QSqlQuery>

#include <cstddef>
#include <cstdint>

namespace {

// Builds a small in-memory database for each input, loads its single item through the Items model
// and plays the input's operations on that one object. Item supplies the SQL and the calculated
// field that the base class asks for through its virtual methods. Changes stay in the object from
// one operation to the next, so their order within an input matters, while the next input starts
// from new tables. At the end pending changes are saved and whatever remains is discarded.
void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

// Must match the columns of the item table created in LLVMFuzzerTestOneInput, since selectRecord()
// selects by these names.
const QStringList ItemColumns = {QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("gain"),
                                 QStringLiteral("dsp_id")};

// The empty table name stands for the object's own row in item, "dsp" for the row its dsp_id
// points to, and "members" for its rows in item_member. The only calculated field is double_gain,
// derived from gain and never stored.
class Item : public Qel::AbstractPersistentObject
{
public:
    using AbstractPersistentObject::AbstractPersistentObject;
    // The fuzzer drives the text path, as the binders and the file reader take it, and the cache step
    // directly.
    using AbstractPersistentObject::get;
    using AbstractPersistentObject::set;
    using AbstractPersistentObject::setInCache;

    void removeFromDb() override
    {
        QSqlQuery query(db());
        query.prepare(QStringLiteral("DELETE FROM item WHERE id=?;"));
        query.addBindValue(myId());
        Qel::execOrThrow(query);
    }
    // Updates the item and dsp rows, then replaces the links as a whole: the item's rows in
    // item_member are deleted and one is inserted per member record, so no comparison of old and
    // new links is needed.
    void save() override
    {
        Qel::sqlUpdateRecord(db(), recordForTable(QString()), QStringLiteral("item"));
        Qel::sqlUpdateRecord(db(), recordForTable(QStringLiteral("dsp")), QStringLiteral("dsp"));
        QSqlQuery clear(db());
        clear.prepare(QStringLiteral("DELETE FROM item_member WHERE item_id=?;"));
        clear.addBindValue(myId());
        Qel::execOrThrow(clear);
        for (const QSqlRecord &member : m2mRecords(QStringLiteral("members"))) {
            // The fields of a member are only member_id and weight, so the owner's id has to be
            // added before the insert. Member 2 with weight 0.5 on item 1 becomes the row (1, 2,
            // 0.5).
            QSqlRecord link = member;
            link.append(QSqlField(QStringLiteral("item_id"), QVariant::Int));
            link.setValue(QStringLiteral("item_id"), myId());
            Qel::sqlInsertRecord(db(), link, QStringLiteral("item_member"));
        }
    }
    QSqlRecord selectRecord(const QString &table) const override
    {
        if (table.isEmpty())
            return Qel::sqlSelectRecord(db(), QStringLiteral("item"), ItemColumns, myId());
        // The row is found through get(), so it follows the object's dsp_id rather than a fixed
        // join. A dsp_id that is not a number becomes 0 in toInt().
        if (table == QLatin1String("dsp"))
            return Qel::sqlSelectRecord(db(), QStringLiteral("dsp"),
                                        {QStringLiteral("id"), QStringLiteral("user_preset"), QStringLiteral("level")},
                                        get(QStringLiteral("dsp_id")).toInt());
        // Keys are arbitrary, so unknown table names must be expected; they get a record without
        // fields.
        return QSqlRecord();
    }
    QSqlQuery selectM2m(const QString &relation) const override
    {
        // For any relation but "members" the query is returned without having been executed and
        // yields no rows. The selected columns have the same names and order as in
        // m2mFieldNames(), and the two must be changed together.
        QSqlQuery query(db());
        if (relation == QLatin1String("members")) {
            query.prepare(QStringLiteral("SELECT member_id, weight FROM item_member WHERE item_id=?;"));
            query.addBindValue(myId());
            query.exec();
        }
        return query;
    }
    QStringList m2mFieldNames(const QString &relation) const override
    {
        return relation == QLatin1String("members") ? QStringList{QStringLiteral("member_id"), QStringLiteral("weight")}
                                                     : QStringList();
    }
    QStringList fieldsAffectedBy(const QString &key) const override
    {
        // double_gain is computed from gain, so a change of gain has to name it as changed too.
        return key == QLatin1String("gain") ? QStringList{QStringLiteral("calc.double_gain")} : QStringList();
    }
    QVariant getCalculated(const QString &name) const override
    {
        return name == QLatin1String("double_gain") ? QVariant(2 * get(QStringLiteral("gain")).toDouble()) : QVariant();
    }
    QSet<QString> setCalculated(const QString &name, const QVariant &value) override
    {
        // The inverse of getCalculated(): with gain 1.5, double_gain reads 3, and writing 5 to it
        // stores a gain of 2.5. The changed keys are those setInternal() reports; an unknown name
        // changes nothing and gives an empty set.
        return name == QLatin1String("double_gain") ? setInternal(QStringLiteral("gain"), value.toDouble() / 2)
                                                     : QSet<QString>();
    }
};

// Its basic columns are only id and name; gain and dsp_id are absent from them and are selected by
// Item::selectRecord(). The column count of 2 matches that list.
class Items : public Qel::AbstractPersistentObjectsModel
{
public:
    using AbstractPersistentObjectsModel::AbstractPersistentObjectsModel;
    int columnCount(const QModelIndex & = QModelIndex()) const override { return 2; }
    Qel::AbstractPersistentObject::UP createObject(const QSqlRecord &record) override
    {
        return Qel::AbstractPersistentObject::makeUP<Item>(this, record);
    }
    QString tableName() const override { return QStringLiteral("item"); }
    QStringList basicColumns() const override { return {QStringLiteral("id"), QStringLiteral("name")}; }
};

void setUp()
{
    static const bool done = [] {
        // QCoreApplication keeps referring to argc and argv, so they must live as long as it does;
        // hence the statics.
        static int argc = 1;
        static char name[] = "persistentobject_fuzz";
        static char *argv[] = {name, nullptr};
        if (!QCoreApplication::instance()) // the test runner of committed inputs has made one
            new QCoreApplication(argc, argv);
        qInstallMessageHandler(quiet);
        return true;
    }();
    Q_UNUSED(done)
}

// Reads up to the next line feed (or the end).
QByteArray field(const uint8_t *&p, const uint8_t *end)
{
    const uint8_t *start = p;
    while (p < end && *p != '\n')
        ++p;
    QByteArray text(reinterpret_cast<const char *>(start), int(p - start));
    // Steps over the line feed, or the next field would start on it and come out empty. From
    // "gain\n3\n" the first call returns "gain" and leaves p at the 3; at the end of the input,
    // fields are empty.
    if (p < end)
        ++p;
    return text;
}

// Text that is no number gives 0 rather than an error. Kind 4 is true for any non-empty text, even
// "0". For kind 5, "2,x,5" gives the ids 2, 0 and 5, and an empty text gives the single id 0. The
// last kind keeps the raw bytes, which need not be valid UTF-8.
QVariant valueOf(uint8_t kind, const QByteArray &text)
{
    switch (kind % 7) {
    case 0: return QVariant();
    case 1: return text.toInt();
    case 2: return text.toDouble();
    case 3: return QString::fromUtf8(text);
    case 4: return !text.isEmpty();
    case 5: {
        QVector<int> ids;
        for (const QByteArray &id : text.split(','))
            ids.append(id.toInt());
        return QVariant::fromValue(ids);
    }
    default: return text;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    setUp();
    static int run = 0;
    auto manager = Qel::ScenarioDbManager::own(new Qel::ScenarioDbManager(QStringLiteral("fuzz_%1").arg(++run)));
    QSqlDatabase db = manager->database();
    // SQLite's name for a database held in memory. It must be set before open(), and as the
    // database starts empty, the tables and rows below are created for every input.
    db.setDatabaseName(QStringLiteral(":memory:"));
    db.open();
    for (const char *statement :
         {"CREATE TABLE dsp(id INTEGER PRIMARY KEY, user_preset TEXT, level REAL);",
          "CREATE TABLE item(id INTEGER PRIMARY KEY, name TEXT, gain REAL, dsp_id INTEGER REFERENCES dsp(id));",
          "CREATE TABLE item_member(item_id INTEGER, member_id INTEGER, weight REAL);",
          "INSERT INTO dsp VALUES(1, '<preset/>', 0);", "INSERT INTO item VALUES(1, 'one', 1.5, 1);",
          "INSERT INTO item_member VALUES(1, 2, 0.5);"})
        QSqlQuery(db).exec(QLatin1String(statement));
    auto *model = new Items(manager.get());
    model->reload();
    // There is an object 0 only after reload() has read the inserted row. The cast holds because
    // createObject() makes nothing but Item.
    auto *item = static_cast<Item *>(model->object(0));

    const uint8_t *p = data;
    const uint8_t *end = data + size;
    // Each round takes at least these two bytes, so the loop ends; a single byte left over is
    // ignored. The bytes 01 02 followed by "gain\n3\n" set gain to 3.0.
    while (p + 2 <= end) {
        const uint8_t operation = *p++;
        const uint8_t kind = *p++;
        const QString key = QString::fromUtf8(field(p, end));
        // Read for every operation, even those that ignore it, so that the next operation starts
        // at the same place whatever this one is.
        const QVariant value = valueOf(kind, field(p, end));
        // Caught per operation, so that a refused one does not end the sequence and later ones
        // meet the state it left.
        try {
            switch (operation % 6) {
            case 0: item->get(key); break;
            case 1: item->set(key, value); break;
            case 2: item->setInCache(key, value); break;
            case 3: item->forceSave(); break;
            case 4: item->getByColId(value.toInt()); break;
            default: item->carryOutSqlNow([] {}); break;
            }
        } catch (const Zan::Exception &) {
        }
    }
    try {
        model->forceSaveAllObjects();
    } catch (const Zan::Exception &) {
    }
    // Runs even when the save above threw, and outside any try block, so an exception from here
    // would leave the target.
    model->discardPendingChanges();
    return 0;
}
