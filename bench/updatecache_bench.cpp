// The refresh of a persistent-object model (updateCache) at 1000, 5000 and 20,000 rows, for four changes of
// the table: none, the middle row deleted, 10 % of the rows deleted at random, the order reversed (not
// at 20,000).
// Its yardstick, measured in the same run on the same table, is a plain reference loop: the same
// SELECT read into a hash from id to record, and the old and new id lists compared. "time_ratio" is
// ours / reference. The second benchmark relays a change of the last of 5000 objects to the model's
// objectChanged and dataChanged, against a plain hash lookup of its id ("time_ratio" likewise).
//
// The rows' ids sit in an untyped column as text: a fixed-width prefix of blanks (six kinds, in
// byte order) gives each row its place in the order, and the number after it reads as the id.
#include "qel/store/abstractpersistentobject.h"
#include "qel/store/abstractpersistentobjectsmodel.h"
#include "qel/store/scenariodbmanager.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>

namespace {

class RowObject : public Qel::AbstractPersistentObject
{
public:
    using AbstractPersistentObject::AbstractPersistentObject;
    void removeFromDb() override {}
    void save() override {}
    QSqlRecord selectRecord(const QString &) const override { return QSqlRecord(); }
    QStringList fieldsAffectedBy(const QString &) const override { return {}; }
};

class RowsModel : public Qel::AbstractPersistentObjectsModel
{
public:
    using AbstractPersistentObjectsModel::AbstractPersistentObjectsModel;
    int columnCount(const QModelIndex & = QModelIndex()) const override { return 2; }
    Qel::AbstractPersistentObject::UP createObject(const QSqlRecord &record) override
    {
        return Qel::AbstractPersistentObject::makeUP<RowObject>(this, record);
    }
    QString tableName() const override { return QStringLiteral("seq"); }
    QStringList basicColumns() const override { return {QStringLiteral("id"), QStringLiteral("label")}; }
};

void ensureApplication()
{
    static int argc = 1;
    static char name[] = "updatecache_bench";
    static char *argv[] = {name, nullptr};
    static QCoreApplication *app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    Q_UNUSED(app)
}

// The id text of the row at a place in the order: six blanks give 6^6 = 46,656 places (five wrapped at
// 7,776, and 20,000 rows then interleaved by their id texts).
QString keyFor(int place, int id)
{
    static const char blanks[] = "\t\n\v\f\r ";
    QString key;
    for (int digit = 0, rest = place; digit < 6; ++digit, rest /= 6)
        key.prepend(QLatin1Char(blanks[rest % 6]));
    return key + QString::number(id);
}

class Table
{
public:
    explicit Table(int rows)
        : m_manager(Qel::ScenarioDbManager::own(new Qel::ScenarioDbManager(QStringLiteral("bench_%1").arg(++count()))))
        , m_rows(rows)
    {
        QSqlDatabase db = m_manager->database();
        db.setDatabaseName(m_dir.filePath(QStringLiteral("bench.db")));
        db.open();
        QSqlQuery(db).exec(QStringLiteral("PRAGMA synchronous=OFF;"));
        QSqlQuery(db).exec(QStringLiteral("CREATE TABLE seq(id, label TEXT);"));
        m_model = new RowsModel(m_manager.get());
    }

    // Ids 1..rows in order.
    void fill(const std::vector<int> &ids)
    {
        QSqlDatabase db = m_manager->database();
        db.transaction();
        QSqlQuery(db).exec(QStringLiteral("DELETE FROM seq;"));
        QSqlQuery insert(db);
        insert.prepare(QStringLiteral("INSERT INTO seq(id, label) VALUES(?, 'row');"));
        for (size_t place = 0; place < ids.size(); ++place) {
            insert.addBindValue(keyFor(int(place), ids[place]));
            insert.exec();
        }
        db.commit();
    }

    std::vector<int> ascending() const
    {
        std::vector<int> ids(static_cast<size_t>(m_rows));
        for (int i = 0; i < m_rows; ++i)
            ids[size_t(i)] = i + 1;
        return ids;
    }

    RowsModel *model() const { return m_model; }
    QSqlDatabase db() const { return m_manager->database(); }

private:
    static int &count()
    {
        static int n = 0;
        return n;
    }

    QTemporaryDir m_dir;
    Qel::ScenarioDbManager::Ptr m_manager;
    RowsModel *m_model = nullptr;
    int m_rows;
};

// The reference: the same SELECT into a hash, the id lists compared.
bool referenceRefresh(const Table &table, const QVector<int> &oldIds)
{
    QSqlQuery query(table.db());
    query.exec(QStringLiteral("SELECT id, label FROM seq ORDER BY id;"));
    QHash<int, QSqlRecord> records;
    QVector<int> newIds;
    while (query.next()) {
        const QSqlRecord record = query.record();
        const int id = record.value(0).toInt();
        newIds.append(id);
        records.insert(id, record);
    }
    return newIds == oldIds;
}

enum Change { Unchanged, MiddleDeleted, TenPercentDeleted, Reversed };

std::vector<int> changed(std::vector<int> ids, Change change)
{
    switch (change) {
    case Unchanged:
        break;
    case MiddleDeleted:
        ids.erase(ids.begin() + long(ids.size() / 2));
        break;
    case TenPercentDeleted: {
        QRandomGenerator random(42);
        std::vector<int> kept;
        for (int id : ids)
            if (random.bounded(10) != 0)
                kept.push_back(id);
        ids = kept;
        break;
    }
    case Reversed:
        std::reverse(ids.begin(), ids.end());
        break;
    }
    return ids;
}

void BM_UpdateCache(benchmark::State &state)
{
    ensureApplication();
    const int rows = int(state.range(0));
    const auto change = Change(state.range(1));
    Table table(rows);
    const std::vector<int> before = table.ascending();
    const std::vector<int> after = changed(before, change);
    double oursS = 0;
    double referenceS = 0;
    for (auto _ : state) {
        table.fill(before);
        table.model()->reload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVector<int> oldIds;
        for (int row = 0; row < table.model()->rowCount(); ++row)
            oldIds.append(table.model()->idByRow(row));
        table.fill(after);

        QElapsedTimer clock;
        clock.start();
        benchmark::DoNotOptimize(referenceRefresh(table, oldIds));
        referenceS += clock.nsecsElapsed() * 1e-9;

        clock.restart();
        table.model()->updateCache();
        const double s = clock.nsecsElapsed() * 1e-9;
        oursS += s;
        state.SetIterationTime(s);
        if (table.model()->rowCount() != int(after.size()) || table.model()->idByRow(0) != after.front())
            std::abort();
    }
    state.counters["time_ratio"] = oursS / referenceS;
}

void BM_RelayChangeOfLastObject(benchmark::State &state)
{
    ensureApplication();
    constexpr int Rows = 5000;
    Table table(Rows);
    table.fill(table.ascending());
    table.model()->reload();
    Qel::AbstractPersistentObject *last = table.model()->object(Rows - 1);
    int relayed = 0;
    QObject::connect(table.model(), &Qel::AbstractPersistentObjectsModel::objectChanged, [&relayed] { ++relayed; });
    QHash<int, int> rowOfId;
    for (int row = 0; row < Rows; ++row)
        rowOfId.insert(row + 1, row);
    const QString key = QStringLiteral("label");
    constexpr int Batch = 1000;
    double oursS = 0;
    double referenceS = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < Batch; ++i)
            emit last->somethingChanged(key);
        const double s = clock.nsecsElapsed() * 1e-9;
        oursS += s;
        state.SetIterationTime(s);
        clock.restart();
        int found = 0;
        for (int i = 0; i < Batch; ++i)
            found += rowOfId.value(Rows - i % 2);
        benchmark::DoNotOptimize(found);
        referenceS += clock.nsecsElapsed() * 1e-9;
    }
    if (relayed == 0)
        std::abort();
    state.counters["time_ratio"] = oursS / referenceS;
    state.counters["ns_per_relay"] = oursS * 1e9 / (double(Batch) * double(state.iterations()));
}

} // namespace

BENCHMARK(BM_UpdateCache)
    ->ArgsProduct({{1000, 5000}, {Unchanged, MiddleDeleted, TenPercentDeleted, Reversed}})
    ->ArgNames({"rows", "change"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
// A reversal matches one row per search (quadratic in the rows, as difflib is): not at 20,000.
BENCHMARK(BM_UpdateCache)
    ->ArgsProduct({{20000}, {Unchanged, MiddleDeleted, TenPercentDeleted}})
    ->ArgNames({"rows", "change"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(BM_RelayChangeOfLastObject)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(50);
