/*
 * Holds the table layout of a project file as data and brings a database up to it. projectTables()
 * is the single list from which tables are created, missing columns added and old tables rebuilt,
 * so a change of layout belongs there. createOrMigrateProjectSchema runs migrate in a transaction:
 * it goes through the list table by table, then raises the measurement id counter and last the
 * file version. A failing statement is logged and ends the run with false.
 */
#include "qel/project/projectschema.h"

#include "qel/logging.h"
#include "zan/sql/sql.h"
#include "zan/sql/transaction.h"

#include <QDebug>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace Qel {

namespace {

// Both measurement tables take their columns from here, so their layouts cannot drift apart. An
// empty third entry means that the column is added with the same declaration it is created with.
QVector<ProjectColumn> measurementColumns()
{
    return {
        {QStringLiteral("id"), QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT"), {}},
        {QStringLiteral("name"), QStringLiteral("TEXT NOT NULL"), QStringLiteral("TEXT NOT NULL DEFAULT ''")},
        {QStringLiteral("spk"), QStringLiteral("BLOB NOT NULL"), QStringLiteral("BLOB NOT NULL DEFAULT X''")},
        {QStringLiteral("offset_ms"), QStringLiteral("REAL NOT NULL DEFAULT 0"), {}},
        {QStringLiteral("measurement_voltage"), QStringLiteral("REAL NOT NULL DEFAULT 2.83"), {}},
    };
}

// The two flags after the columns are singleton and required. The column order here is the order
// in the CREATE TABLE statement. A new NOT NULL column needs a DEFAULT in the declaration used for
// adding it, because the rows already in an older file must get a value.
QVector<ProjectTable> buildTables()
{
    QVector<ProjectTable> tables = {
        {QStringLiteral("project_settings"),
         {
             {QStringLiteral("id"), QStringLiteral("INTEGER PRIMARY KEY CHECK (id = 1)"), {}},
             {QStringLiteral("file_version"), QStringLiteral("INTEGER NOT NULL"), QStringLiteral("INTEGER")},
             {QStringLiteral("device_type_id"), QStringLiteral("INTEGER NOT NULL DEFAULT 141"), {}},
             {QStringLiteral("vendor_id"), QStringLiteral("INTEGER NOT NULL DEFAULT 255"), {}},
             {QStringLiteral("model_id"), QStringLiteral("INTEGER NOT NULL DEFAULT 65535"), {}},
             {QStringLiteral("model_name"), QStringLiteral("TEXT NOT NULL DEFAULT ''"), {}},
             {QStringLiteral("revision"), QStringLiteral("INTEGER NOT NULL DEFAULT 0"), {}},
             {QStringLiteral("is_standalone"), QStringLiteral("INTEGER NOT NULL DEFAULT 1"), {}},
             {QStringLiteral("required_hw_features"), QStringLiteral("INTEGER NOT NULL DEFAULT 0"), {}},
             {QStringLiteral("device_configuration"), QStringLiteral("TEXT NOT NULL DEFAULT '{}'"), {}},
             {QStringLiteral("ddd_signature"), QStringLiteral("BLOB"), {}},
             {QStringLiteral("spl_range_lo"), QStringLiteral("REAL NOT NULL DEFAULT 60"), {}},
             {QStringLiteral("spl_range_hi"), QStringLiteral("REAL NOT NULL DEFAULT 120"), {}},
             {QStringLiteral("group_delay_range_lo"), QStringLiteral("REAL NOT NULL DEFAULT 0"), {}},
             {QStringLiteral("group_delay_range_hi"), QStringLiteral("REAL NOT NULL DEFAULT 10"), {}},
         },
         true, true},
        {QStringLiteral("demo_device"),
         {
             {QStringLiteral("id"), QStringLiteral("INTEGER PRIMARY KEY CHECK (id = 1)"), {}},
             {QStringLiteral("name"), QStringLiteral("TEXT NOT NULL DEFAULT '-'"), {}},
             {QStringLiteral("has_analog2"), QStringLiteral("INTEGER NOT NULL DEFAULT 0"), {}},
             {QStringLiteral("has_aes"), QStringLiteral("INTEGER NOT NULL DEFAULT 0"), {}},
             {QStringLiteral("has_dante"), QStringLiteral("INTEGER NOT NULL DEFAULT 0"), {}},
         },
         true, false},
        {QStringLiteral("presets"),
         {
             {QStringLiteral("id"), QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT"), {}},
             {QStringLiteral("name"), QStringLiteral("TEXT NOT NULL"), QStringLiteral("TEXT NOT NULL DEFAULT ''")},
             {QStringLiteral("xml"), QStringLiteral("TEXT NOT NULL"), QStringLiteral("TEXT NOT NULL DEFAULT ''")},
             {QStringLiteral("pos"), QStringLiteral("INTEGER NOT NULL"), QStringLiteral("INTEGER NOT NULL DEFAULT 0")},
         },
         false, true},
        {QStringLiteral("binary_presets"),
         {
             {QStringLiteral("id"), QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT"), {}},
             {QStringLiteral("name"), QStringLiteral("TEXT NOT NULL"), QStringLiteral("TEXT NOT NULL DEFAULT ''")},
             {QStringLiteral("data"), QStringLiteral("BLOB NOT NULL"), QStringLiteral("BLOB NOT NULL DEFAULT X''")},
             {QStringLiteral("pos"), QStringLiteral("INTEGER NOT NULL"), QStringLiteral("INTEGER NOT NULL DEFAULT 0")},
         },
         false, false},
        {QStringLiteral("measurements"), measurementColumns(), false, false},
        {QStringLiteral("extra_measurements"), measurementColumns(), false, false},
    };
    // After this loop addedDeclaration is never empty, so migrate and defaultOf can read it
    // without a check of their own.
    for (ProjectTable &table : tables) {
        for (ProjectColumn &column : table.columns) {
            if (column.addedDeclaration.isEmpty())
                column.addedDeclaration = column.declaration;
        }
    }
    return tables;
}

// Logs the statement together with the database error, so the callers only pass the false on and
// can chain calls with &&.
bool exec(QSqlQuery &query, const QString &statement)
{
    if (query.exec(statement))
        return true;
    qCWarning(lcProject) << "Failed updating the project schema:" << statement << "->" << query.lastError().text();
    return false;
}

// Whether the table in the main schema was created with AUTOINCREMENT.
bool hasAutoincrement(const QSqlDatabase &db, const QString &table)
{
    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT sql FROM main.sqlite_master WHERE type = 'table' AND name = ?;"));
    query.addBindValue(table);
    return query.exec() && query.next()
        && query.value(0).toString().contains(QStringLiteral("AUTOINCREMENT"), Qt::CaseInsensitive);
}

// The DEFAULT of the column's declaration for an added column (every NOT NULL column has one there);
// empty for none.
QString defaultOf(const ProjectColumn &column)
{
    // Takes the text after the marker up to the next space: "REAL NOT NULL DEFAULT 2.83" gives
    // 2.83, "TEXT NOT NULL DEFAULT ''" gives the two quotes. A default that contains a space would
    // be cut short, so none may be declared for a table that can be rebuilt.
    const QString marker = QStringLiteral("DEFAULT ");
    const int at = column.addedDeclaration.indexOf(marker);
    return at < 0 ? QString() : column.addedDeclaration.mid(at + marker.size()).section(QLatin1Char(' '), 0, 0);
}

// Rebuilds a table of older files, whose ids lack AUTOINCREMENT, with the current declaration. SQLite
// would give the next row the highest id again once that row is deleted, so a preset that still names a
// deleted measurement would come to name a new one. The rows keep their ids, and the counter starts at
// the highest of them. The table has every current column but the id (added before).
bool rebuildWithAutoincrement(QSqlQuery &query, const QSqlDatabase &db, const ProjectTable &table)
{
    // The copy is built under another name because the old table must stay readable until its rows
    // are taken over.
    ProjectTable rebuilt = table;
    rebuilt.name = table.name + QStringLiteral("_rebuilt");
    const QStringList present = columnsOf(db, QStringLiteral("main"), table.name);
    QStringList targets, sources;
    // Targets and sources grow in step: the n-th source expression fills the n-th target column,
    // whatever order the old table has its columns in.
    for (const ProjectColumn &column : table.columns) {
        targets << column.name;
        // A table without an id column numbers its rows by rowid. Older files may hold NULL where the
        // current declaration says NOT NULL: such a value becomes the column's default.
        const QString fallback = defaultOf(column);
        // For offset_ms the source becomes "coalesce(offset_ms, 0)". The id has no default and is
        // taken as it is, or from rowid when the old table has no such column.
        if (!present.contains(column.name))
            sources << QStringLiteral("rowid");
        else if (fallback.isEmpty())
            sources << column.name;
        else
            sources << QStringLiteral("coalesce(%1, %2)").arg(column.name, fallback);
    }
    // The order matters: the rows are copied before the old table is dropped, and the drop frees
    // the name for the rename. Inserting explicit ids also moves the AUTOINCREMENT counter of the
    // new table to the highest of them, and SQLite carries the counter along with the rename.
    return exec(query, createTableStatement(rebuilt))
        && exec(query, QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4 ORDER BY rowid;")
                           .arg(rebuilt.name, targets.join(QStringLiteral(", ")), sources.join(QStringLiteral(", ")),
                                table.name))
        && exec(query, QStringLiteral("DROP TABLE %1;").arg(table.name))
        && exec(query, QStringLiteral("ALTER TABLE %1 RENAME TO %2;").arg(rebuilt.name, table.name));
}

bool migrate(QSqlDatabase &db)
{
    // Read once before the loop, so it tells which tables the file brought along, not those
    // created below.
    const QStringList present = tablesIn(db, QStringLiteral("main"));
    QSqlQuery query(db);
    for (const ProjectTable &table : projectTables()) {
        if (!present.contains(table.name)) {
            if (!exec(query, createTableStatement(table)))
                return false;
        } else {
            // A column the list does not know is left alone here, but a rebuild drops it, since
            // only listed columns are copied.
            const QStringList columns = columnsOf(db, QStringLiteral("main"), table.name);
            for (const ProjectColumn &column : table.columns) {
                // A primary key cannot be added; tables without one keep their rowid.
                if (columns.contains(column.name) || column.addedDeclaration.contains(QStringLiteral("PRIMARY KEY")))
                    continue;
                if (!exec(query, QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3;")
                                     .arg(table.name, column.name, column.addedDeclaration)))
                    return false;
            }
            // Looks at the declaration for creation, not at the table name, so a table added to
            // the list with such an id is covered too. The single-row tables have a fixed id and
            // never take this path.
            const bool wantsAutoincrement = std::any_of(table.columns.begin(), table.columns.end(), [](const ProjectColumn &c) {
                return c.declaration.contains(QStringLiteral("AUTOINCREMENT"));
            });
            // Must come after the columns were added: the rebuild selects them by name and would
            // take any missing one for the id.
            if (wantsAutoincrement && !hasAutoincrement(db, table.name) && !rebuildWithAutoincrement(query, db, table))
                return false;
        }
        // project_settings needs its own statement because file_version is NOT NULL without a
        // default in a new table; the columns of demo_device can all be left to their defaults. A
        // row already there, whatever its id, prevents the insert.
        if (table.singleton) {
            const QString insert = table.name == QStringLiteral("project_settings")
                ? QStringLiteral("INSERT INTO project_settings (id, file_version) SELECT 1, %1 "
                                 "WHERE NOT EXISTS (SELECT 1 FROM project_settings);")
                      .arg(ProjectFileVersion)
                : QStringLiteral("INSERT INTO %1 (id) SELECT 1 WHERE NOT EXISTS (SELECT 1 FROM %1);").arg(table.name);
            if (!exec(query, insert))
                return false;
        }
    }
    // Seeding waits for the loop because it reads presets and writes sqlite_sequence, which SQLite
    // creates with the first AUTOINCREMENT table. The version is only ever raised: NULL, as left
    // by a newly added column, and 8 become 9, while 9 is not written again.
    return seedMeasurementIds(db, QStringLiteral("main"))
        && exec(query, QStringLiteral("UPDATE project_settings SET file_version = %1 WHERE file_version IS NULL "
                                      "OR file_version < %1;")
                           .arg(ProjectFileVersion));
}

} // namespace

// Built on the first call and kept for the life of the program, so the returned reference stays
// valid.
const QVector<ProjectTable> &projectTables()
{
    static const QVector<ProjectTable> tables = buildTables();
    return tables;
}

// Names and declarations go into the statement unquoted, so the names must be plain identifiers
// that are no SQL keywords.
QString createTableStatement(const ProjectTable &table)
{
    QStringList columns;
    for (const ProjectColumn &column : table.columns)
        columns << column.name + QLatin1Char(' ') + column.declaration;
    return QStringLiteral("CREATE TABLE %1 (%2);").arg(table.name, columns.join(QStringLiteral(", ")));
}

// A schema name cannot be bound as a value in this place, so it is put into the text and has to be
// a plain identifier.
QStringList tablesIn(const QSqlDatabase &db, const QString &schema)
{
    Q_ASSERT(Zan::Sql::isPlainIdentifier(schema));
    QStringList tables;
    QSqlQuery query(db);
    if (query.exec(QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type = 'table';").arg(schema))) {
        while (query.next())
            tables << query.value(0).toString();
    }
    return tables;
}

QStringList columnsOf(const QSqlDatabase &db, const QString &schema, const QString &table)
{
    Q_ASSERT(Zan::Sql::isPlainIdentifier(schema));
    QStringList columns;
    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT name FROM pragma_table_info(?, ?);"));
    query.addBindValue(table);
    query.addBindValue(schema);
    if (query.exec()) {
        while (query.next())
            columns << query.value(0).toString();
    }
    return columns;
}

// Works on text alone: the preset XML is searched with a pattern, not parsed, so a preset with
// broken XML still counts. A failed read returns false instead of passing for a schema without
// ids.
bool seedMeasurementIds(const QSqlDatabase &db, const QString &schema)
{
    Q_ASSERT(Zan::Sql::isPlainIdentifier(schema));
    static const QRegularExpression named(QStringLiteral("<measurement-id>\\s*(\\d+)\\s*</measurement-id>"));
    qint64 highest = 0;
    QSqlQuery presets(db);
    if (!presets.exec(QStringLiteral("SELECT xml FROM %1.presets WHERE xml LIKE '%<measurement-id>%';").arg(schema))) {
        qCWarning(lcProject) << "Cannot read the measurement ids presets name:" << presets.lastError().text();
        return false;
    }
    while (presets.next()) {
        const QString xml = presets.value(0).toString();
        // One preset can name several measurements; presets naming 3, 12 and 7 give 12. A number
        // too large for 64 bits converts to 0 and so has no influence.
        for (auto it = named.globalMatch(xml); it.hasNext();)
            highest = std::max(highest, it.next().captured(1).toLongLong());
    }
    // Ends the read statement before the same connection writes.
    presets.finish();
    // Id 0 is the built-in flat measurement and is not stored, so presets that name only that one
    // need no counter.
    if (highest == 0)
        return true;
    // With 12 as the highest id, a counter at 5 becomes 12 and the next measurement gets 13; a
    // counter at 20 stays.
    QSqlQuery query(db);
    // The row exists once the table has had a row; an empty table gets one.
    // Only a counter below changes: a write of the same value would cost the commit a sync.
    return exec(query, QStringLiteral("UPDATE %1.sqlite_sequence SET seq = %2 WHERE name = 'measurements' AND seq < %2;")
                           .arg(schema)
                           .arg(highest))
        && exec(query, QStringLiteral("INSERT INTO %1.sqlite_sequence (name, seq) SELECT 'measurements', %2 WHERE NOT "
                                      "EXISTS (SELECT 1 FROM %1.sqlite_sequence WHERE name = 'measurements');")
                           .arg(schema)
                           .arg(highest));
}

// The handle is passed by value, but copies of a QSqlDatabase share one connection, so migrate
// works inside the transaction opened here.
bool createOrMigrateProjectSchema(QSqlDatabase db)
{
    return Zan::inTransaction(db, [&] { return migrate(db); });
}

} // namespace Qel
