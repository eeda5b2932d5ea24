/*
 * Keeps the layout of the scenario database as one static list of tables, where each table and
 * column carries the file version it first appeared in. From that list come the CREATE statements,
 * the columns expected of an older file, the migration's ALTER steps and the column lists for
 * copying. The file_version in the scenario row ties these together: it is read to judge a
 * database, to choose what migration adds, and is raised once the columns are in place. Creation
 * makes whole tables and migration adds only columns, so a table younger than the file comes from
 * createScenarioSchema. The functions that take a QSqlQuery run on the caller's connection and
 * open no transaction, so grouping them is up to the caller.
 */
#include "qel/store/scenarioschema.h"

#include "qel/errors.h"
#include "qel/logging.h"
#include "qel/store/sqlfunctions.h"
#include "zan/common/exception.h"
#include "zan/sql/sql.h"

#include <QColor>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <limits>
#include <QSqlRecord>
#include <QSet>
#include <QVariant>

#include <algorithm>
#include <optional>

namespace Qel {

namespace {

// A column's number counts only when it is above its table's: preset_device_spec is of version 12
// and its columns say 0, meaning they came with the table. A column added later needs a nullable
// type or a constant default, because SQLite refuses to add a NOT NULL column without one to an
// existing table.
QVector<ScenarioTable> buildTables()
{
    // The number is written into the declaration because a DEFAULT clause in a CREATE or ALTER
    // statement takes no bound parameter.
    const QString vendorDefault = QStringLiteral("INTEGER NOT NULL DEFAULT %1").arg(ScenarioFileVendorId);
    // An entry holds the table name, its columns, an optional table constraint, the version the
    // table came with and an optional list order. The order of entries and columns matters beyond
    // creation: it breaks ties between columns of one version in migration and, without a list
    // order, sets the order of the column lists.
    return {
        {QStringLiteral("preset_device_spec"),
         {
             {QStringLiteral("id"), QStringLiteral("INTEGER PRIMARY KEY"), 0},
             {QStringLiteral("category"), QStringLiteral("INTEGER NOT NULL"), 0},
             {QStringLiteral("vendor_id"), QStringLiteral("INTEGER NOT NULL"), 0},
             {QStringLiteral("device_type_id"), QStringLiteral("INTEGER NOT NULL"), 0},
             {QStringLiteral("model_id"), QStringLiteral("INTEGER NOT NULL"), 0},
             {QStringLiteral("system_type"), QStringLiteral("TEXT"), 0},
             {QStringLiteral("cluster_setup"), QStringLiteral("TEXT"), 0},
         },
         {}, 12, {}},
        {QStringLiteral("preset_device_spec_component"),
         {
             {QStringLiteral("id"), QStringLiteral("INTEGER PRIMARY KEY"), 0},
             {QStringLiteral("device_spec_id"), QStringLiteral("INTEGER NOT NULL REFERENCES preset_device_spec(id)"), 0},
             {QStringLiteral("component_type"), QStringLiteral("TEXT NOT NULL"), 0},
             {QStringLiteral("mount_angle"), QStringLiteral("REAL"), 0},
         },
         {}, 12, {}},
        {QStringLiteral("preset"),
         {
             {QStringLiteral("id"), QStringLiteral("INTEGER PRIMARY KEY"), 0},
             {QStringLiteral("name"), QStringLiteral("TEXT NOT NULL"), 0},
             {QStringLiteral("xml"), QStringLiteral("TEXT NOT NULL"), 0},
             {QStringLiteral("device_spec_id"), QStringLiteral("INTEGER REFERENCES preset_device_spec(id)"), 12},
         },
         {}, 0, {}},
        {QStringLiteral("dsp"),
         {
             {QStringLiteral("id"), QStringLiteral("INTEGER PRIMARY KEY"), 0},
             {QStringLiteral("device_type_id"), QStringLiteral("INTEGER NOT NULL"), 0},
             {QStringLiteral("active_preset_id"), QStringLiteral("INTEGER"), 0},
             {QStringLiteral("unique_id"), QStringLiteral("INTEGER UNIQUE"), 0},
             {QStringLiteral("model_id"), QStringLiteral("INTEGER NOT NULL DEFAULT 0xffff"), 2},
             {QStringLiteral("vendor_id"), QStringLiteral("INTEGER NOT NULL DEFAULT 0xff"), 2},
             {QStringLiteral("user_preset"), QStringLiteral("TEXT"), 2},
             {QStringLiteral("master_gain"), QStringLiteral("REAL NOT NULL DEFAULT 0"), 4},
             {QStringLiteral("user_input"), QStringLiteral("INTEGER NOT NULL DEFAULT 1"), 4},
             {QStringLiteral("filter_state"), QStringLiteral("INTEGER"), 7},
             {QStringLiteral("local_preset_id"), QStringLiteral("INTEGER REFERENCES preset(id)"), 12},
         },
         {}, 0, {}},
        {QStringLiteral("device"),
         {
             {QStringLiteral("id"), QStringLiteral("INTEGER PRIMARY KEY"), 0},
             {QStringLiteral("category"), QStringLiteral("INTEGER NOT NULL"), 0},
             {QStringLiteral("name"), QStringLiteral("TEXT NOT NULL"), 0},
             {QStringLiteral("dsp_id"), QStringLiteral("INTEGER REFERENCES dsp(id)"), 0},
         },
         {}, 0, {}},
        {QStringLiteral("line_array_component"),
         {
             {QStringLiteral("id"), QStringLiteral("INTEGER PRIMARY KEY"), 0},
             {QStringLiteral("device_id"), QStringLiteral("INTEGER NOT NULL REFERENCES device(id)"), 0},
             {QStringLiteral("component_type"), QStringLiteral("TEXT NOT NULL"), 0},
             {QStringLiteral("mount_angle"), QStringLiteral("REAL"), 0},
             {QStringLiteral("gain"), QStringLiteral("REAL"), 0},
             {QStringLiteral("filter_setting"), QStringLiteral("INTEGER"), 0},
         },
         {}, 0, {}},
        {QStringLiteral("listener_object"),
         {
             {QStringLiteral("id"), QStringLiteral("INTEGER PRIMARY KEY"), 0},
             {QStringLiteral("name"), QStringLiteral("TEXT NOT NULL"), 0},
             {QStringLiteral("object_type"), QStringLiteral("INTEGER NOT NULL"), 0},
             {QStringLiteral("dir_phi"), QStringLiteral("REAL NOT NULL"), 0},
             {QStringLiteral("pos_x"), QStringLiteral("REAL NOT NULL"), 0},
             {QStringLiteral("pos_y"), QStringLiteral("REAL NOT NULL"), 0},
             {QStringLiteral("pos_z"), QStringLiteral("REAL NOT NULL"), 0},
             {QStringLiteral("colour"), QStringLiteral("TEXT NOT NULL"), 0},
             // One word on purpose, as every stored file has it: a type name of integer affinity that
             // admits NULL.
             {QStringLiteral("is_computed"), QStringLiteral("INTEGER_NOT_NULL DEFAULT 1"), 8},
         },
         {}, 0,
         {QStringLiteral("id"), QStringLiteral("object_type"), QStringLiteral("name"), QStringLiteral("pos_x"),
          QStringLiteral("pos_y"), QStringLiteral("pos_z"), QStringLiteral("dir_phi"), QStringLiteral("colour"),
          QStringLiteral("is_computed")}},
        {QStringLiteral("listener_object_geometry"),
         {
             {QStringLiteral("listener_object_id"), QStringLiteral("INTEGER NOT NULL REFERENCES listener_object(id)"), 0},
             {QStringLiteral("vertex_no"), QStringLiteral("INTEGER NOT NULL"), 0},
             {QStringLiteral("pos_x"), QStringLiteral("REAL NOT NULL"), 0},
             {QStringLiteral("pos_y"), QStringLiteral("REAL NOT NULL"), 0},
             {QStringLiteral("pos_z"), QStringLiteral("REAL NOT NULL"), 0},
         },
         QStringLiteral("PRIMARY KEY (listener_object_id, vertex_no)"), 0, {}},
        {QStringLiteral("listener_object_average"),
         {
             {QStringLiteral("average_id"), QStringLiteral("INTEGER NOT NULL REFERENCES listener_object(id)"), 0},
             {QStringLiteral("member_id"),
              QStringLiteral("INTEGER NOT NULL REFERENCES listener_object(id) ON DELETE CASCADE"), 0},
             {QStringLiteral("weight"), QStringLiteral("REAL NOT NULL"), 0},
         },
         QStringLiteral("PRIMARY KEY (average_id, member_id)"), 16, {}},
        {QStringLiteral("routing"),
         {
             {QStringLiteral("id"), QStringLiteral("INTEGER PRIMARY KEY"), 0},
             {QStringLiteral("out_device_id"), QStringLiteral("INTEGER NOT NULL REFERENCES device(id)"), 0},
             {QStringLiteral("out_port_id"), QStringLiteral("TEXT NOT NULL"), 0},
             {QStringLiteral("in_device_id"), QStringLiteral("INTEGER NOT NULL REFERENCES device(id)"), 0},
             {QStringLiteral("in_port_id"), QStringLiteral("TEXT NOT NULL"), 0},
             {QStringLiteral("connection_type"), QStringLiteral("INTEGER NOT NULL"), 0},
         },
         {}, 0, {}},
        {QStringLiteral("auto_eq"),
         {
             {QStringLiteral("id"), QStringLiteral("INTEGER PRIMARY KEY"), 0},
             {QStringLiteral("name"), QStringLiteral("TEXT NOT NULL"), 0},
             {QStringLiteral("listener_object_id"),
              QStringLiteral("INTEGER REFERENCES listener_object(id) ON DELETE SET NULL"), 0},
             {QStringLiteral("low_cut_off_filter_char"), QStringLiteral("INTEGER NOT NULL"), 0},
             {QStringLiteral("low_cut_off_freq"), QStringLiteral("REAL NOT NULL"), 0},
             {QStringLiteral("low_cut_off_order"), QStringLiteral("INTEGER NOT NULL"), 0},
             {QStringLiteral("high_cut_off_filter_char"), QStringLiteral("INTEGER NOT NULL"), 0},
             {QStringLiteral("high_cut_off_freq"), QStringLiteral("REAL NOT NULL"), 0},
             {QStringLiteral("high_cut_off_order"), QStringLiteral("INTEGER NOT NULL"), 0},
             {QStringLiteral("slope_db_octave"), QStringLiteral("REAL NOT NULL"), 0},
             {QStringLiteral("log_smooth_bw_oct_fraction"), QStringLiteral("REAL NOT NULL"), 0},
             {QStringLiteral("max_boost_db"), QStringLiteral("REAL NOT NULL"), 0},
             {QStringLiteral("colour"), QStringLiteral("TEXT NOT NULL DEFAULT '#ffffff'"), 3},
         },
         {}, 0, {}},
        {QStringLiteral("auto_eq_biquad"),
         {
             {QStringLiteral("id"), QStringLiteral("INTEGER PRIMARY KEY"), 0},
             {QStringLiteral("auto_eq_id"), QStringLiteral("INTEGER NOT NULL REFERENCES auto_eq(id)"), 0},
             {QStringLiteral("freq"), QStringLiteral("REAL NOT NULL"), 0},
             {QStringLiteral("type"), QStringLiteral("INTEGER NOT NULL"), 0},
             {QStringLiteral("q"), QStringLiteral("REAL NOT NULL"), 0},
             {QStringLiteral("gain"), QStringLiteral("REAL NOT NULL"), 0},
             {QStringLiteral("is_active"), QStringLiteral("INTEGER NOT NULL"), 0},
         },
         {}, 14, {}},
        {QStringLiteral("device_loudspeaker_system"),
         {
             {QStringLiteral("device_id"), QStringLiteral("INTEGER PRIMARY KEY REFERENCES device(id)"), 0},
             {QStringLiteral("system_type"), QStringLiteral("TEXT NOT NULL"), 0},
             {QStringLiteral("pos_x"), QStringLiteral("REAL NOT NULL"), 0},
             {QStringLiteral("pos_y"), QStringLiteral("REAL NOT NULL"), 0},
             {QStringLiteral("pos_z"), QStringLiteral("REAL NOT NULL"), 0},
             {QStringLiteral("dir_phi"), QStringLiteral("REAL NOT NULL"), 0},
             {QStringLiteral("gain"), QStringLiteral("REAL NOT NULL"), 0},
             {QStringLiteral("is_manual_pinpoint"), QStringLiteral("INTEGER"), 0},
             {QStringLiteral("pinpoint"), QStringLiteral("INTEGER"), 0},
             {QStringLiteral("cluster_setup"), QStringLiteral("TEXT"), 0},
             {QStringLiteral("is_mute"), QStringLiteral("INTEGER NOT NULL DEFAULT 0"), 1},
             {QStringLiteral("auto_eq_id"), QStringLiteral("INTEGER REFERENCES auto_eq(id)"), 5},
             {QStringLiteral("is_solo"), QStringLiteral("INTEGER NOT NULL DEFAULT 0"), 9},
         },
         {}, 0, {}},
        {QStringLiteral("scenario"),
         {
             {QStringLiteral("id"), QStringLiteral("INTEGER PRIMARY KEY"), 0},
             {QStringLiteral("file_version"), QStringLiteral("INTEGER NOT NULL"), 0},
             {QStringLiteral("name"), QStringLiteral("TEXT NOT NULL"), 0},
             {QStringLiteral("description"), QStringLiteral("TEXT"), 0},
             {QStringLiteral("temperature"), QStringLiteral("REAL NOT NULL"), 0},
             {QStringLiteral("coherent_threshold"), QStringLiteral("REAL NOT NULL"), 0},
             {QStringLiteral("excitation_spectrum"), QStringLiteral("TEXT NOT NULL"), 0},
             {QStringLiteral("system_input_voltage"), QStringLiteral("REAL NOT NULL"), 0},
             {QStringLiteral("listener_colour_index"), QStringLiteral("INTEGER NOT NULL"), 0},
             {QStringLiteral("spectrum_splrange_lo"), QStringLiteral("REAL NOT NULL DEFAULT 60"), 10},
             {QStringLiteral("spectrum_splrange_hi"), QStringLiteral("REAL NOT NULL DEFAULT 110"), 10},
             {QStringLiteral("mapping_splrange_lo"), QStringLiteral("REAL NOT NULL DEFAULT 70"), 10},
             {QStringLiteral("mapping_splrange_hi"), QStringLiteral("REAL NOT NULL DEFAULT 120"), 10},
             {QStringLiteral("humidity"), QStringLiteral("REAL NOT NULL DEFAULT 60"), 13},
             {QStringLiteral("air_absorption"), QStringLiteral("INTEGER NOT NULL DEFAULT 0"), 13},
             {QStringLiteral("file_vendor_id"), vendorDefault, 17},
         },
         {}, 0, {}},
        {QStringLiteral("device_group_devices"),
         {
             {QStringLiteral("group_id"), QStringLiteral("INTEGER NOT NULL REFERENCES device(id)"), 0},
             {QStringLiteral("member_id"), QStringLiteral("INTEGER NOT NULL REFERENCES device(id)"), 0},
         },
         QStringLiteral("PRIMARY KEY (group_id, member_id)"), 11, {}},
    };
}

// Runs the statement with the values bound in order; throws with the statement and the driver's text.
void execOrThrow(QSqlQuery &query, const QString &statement, const QVariantList &values = {})
{
    // SQLite compiles the statement here, so a syntax error or an unknown table already shows up
    // at prepare and not first at execution.
    if (!query.prepare(statement))
        throw Zan::DbTransactionFailed(statement + QStringLiteral(" -> ") + query.lastError().text());
    // Values go to the question marks by position, so the caller's list has to follow the order in
    // the statement.
    for (const QVariant &value : values)
        query.addBindValue(value);
    // The one-argument overload from outside this anonymous namespace runs what was prepared and
    // bound above.
    Qel::execOrThrow(query);
    // Releases the statement, so that a query object reused for many steps leaves no open
    // statement behind when the transaction is committed.
    query.finish();
}

// The version of the scenario row; none when the table or its row cannot be read.
std::optional<int> storedFileVersion(const QSqlDatabase &db)
{
    QSqlQuery query(db);
    // The row with the lowest rowid counts, the same one that addMissingColumns stamps through
    // min(rowid). A missing table, an empty one and a value that is no integer all end as no
    // version.
    if (!query.exec(QStringLiteral("SELECT file_version FROM scenario ORDER BY rowid LIMIT 1;")) || !query.next())
        return std::nullopt;
    return fileVersionFromStored(query.value(0));
}

// Asks the database what is really there, whatever the version claims. A table that does not exist
// gives an empty list, since table_info returns no rows for it and reports no error.
QStringList existingColumns(const QSqlDatabase &db, const QString &table)
{
    QStringList names;
    if (!Zan::Sql::isPlainIdentifier(table))
        return names;
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("PRAGMA table_info(%1);").arg(table)))
        return names;
    // The field is found by its name, so the code does not depend on the position of "name" among
    // the columns of table_info.
    const int nameField = query.record().indexOf(QStringLiteral("name"));
    while (query.next())
        names << query.value(nameField).toString();
    return names;
}

// One step of the migration. It needs both parts, as the ALTER statement names the table as well
// as the column and its declaration.
struct AddedColumn
{
    // Both pointers lead into the static list behind scenarioTables(), which is never changed
    // after it is built, so they stay valid and own nothing.
    const ScenarioTable *table;
    const ScenarioColumn *column;
};

// The columns that files younger than the table gained, in the order in which migration adds them:
// by version, then by table creation order, then by column order.
QVector<AddedColumn> addedColumns()
{
    QVector<AddedColumn> added;
    for (const ScenarioTable &table : scenarioTables()) {
        for (const ScenarioColumn &column : table.columns) {
            // Strictly greater, so columns as old as their table are left out.
            // preset.device_spec_id (12 in a table of version 0) is taken, while the columns of
            // auto_eq_biquad (0 in a table of version 14) are not, because CREATE TABLE makes
            // them.
            if (column.sinceVersion > table.sinceVersion)
                added.push_back({&table, &column});
        }
    }
    // The sort must be stable to keep table and column order within a version. The sequence starts
    // with is_mute (1), then the three dsp columns of version 2, then the colour of auto_eq (3);
    // at version 12 preset.device_spec_id comes before dsp.local_preset_id.
    std::stable_sort(added.begin(), added.end(), [](const AddedColumn &a, const AddedColumn &b) {
        return a.column->sinceVersion < b.column->sinceVersion;
    });
    return added;
}

// Brings the columns up to date and then raises the version. It opens no transaction itself:
// migrateScenarioSchema wraps it in one, so a throw halfway leaves neither new columns nor a new
// version behind.
void addMissingColumns(QSqlDatabase db, int fromVersion)
{
    QSqlQuery query(db);
    for (const AddedColumn &step : addedColumns()) {
        // From version 12, for example, only humidity and air_absorption (13) and file_vendor_id
        // (17) remain to be added.
        if (step.column->sinceVersion <= fromVersion)
            continue;
        // A file may hold a column its version does not announce (a half-done older migration):
        // adding it again would fail, and it is there already.
        if (existingColumns(db, step.table->name).contains(step.column->name))
            continue;
        // Existing rows take the column's DEFAULT, or NULL where none is declared: a dsp row from
        // a version 3 file gets master_gain 0, user_input 1 and a NULL filter_state.
        execOrThrow(query, QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3;")
                               .arg(step.table->name, step.column->name, step.column->declaration));
    }
    // Comes last, because the version is the promise that all columns up to it exist.
    execOrThrow(query,
                QStringLiteral("UPDATE scenario SET file_version = ? WHERE rowid = (SELECT min(rowid) FROM scenario);"),
                {ScenarioFileVersion});
}

} // namespace

// Built on the first call and shared from then on. scenarioTable and addedColumns hand out
// pointers into this list, so it must stay constant for the life of the program.
const QVector<ScenarioTable> &scenarioTables()
{
    static const QVector<ScenarioTable> tables = buildTables();
    return tables;
}

// The comparison is case-sensitive, so a name read from a database has to be lowercased first, as
// scenarioTablesThatAreNoTables does. An unknown name gives null, and the pointer otherwise
// belongs to the static list.
const ScenarioTable *scenarioTable(const QString &name)
{
    const QVector<ScenarioTable> &tables = scenarioTables();
    const auto it = std::find_if(tables.begin(), tables.end(),
                                 [&name](const ScenarioTable &table) { return table.name == name; });
    return it == tables.end() ? nullptr : &*it;
}

// Joins the column definitions into one statement. For device_group_devices the part in brackets
// ends with "PRIMARY KEY (group_id, member_id)". With IF NOT EXISTS, running it on a database that
// has the table changes nothing.
QString createScenarioTableStatement(const ScenarioTable &table)
{
    QStringList parts;
    for (const ScenarioColumn &column : table.columns)
        parts << column.name + QLatin1Char(' ') + column.declaration;
    // SQL wants table constraints after the last column definition, so this has to follow the
    // loop.
    if (!table.constraints.isEmpty())
        parts << table.constraints;
    return QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2);").arg(table.name, parts.join(QStringLiteral(", ")));
}

// Gives the names a file of that version has, oldest first. For "dsp" at version 3 these are the
// four original columns and then model_id, vendor_id and user_preset, but not master_gain, which
// came with 4.
QStringList scenarioColumnsForVersion(const QString &tableName, int fileVersion)
{
    const ScenarioTable *table = scenarioTable(tableName);
    // An unknown table and a table younger than the file both give an empty list, which
    // hasScenarioColumns then takes as nothing being required.
    if (!table || fileVersion < table->sinceVersion)
        return {};
    QVector<const ScenarioColumn *> present;
    for (const ScenarioColumn &column : table->columns) {
        if (column.sinceVersion <= fileVersion)
            present << &column;
    }
    // Without a list order every column ranks 0 and the stable sort leaves the declared order
    // alone. With one, as for listener_object, the rank is the position in that list, so
    // object_type comes before name.
    const auto rank = [table](const ScenarioColumn *column) {
        return table->listOrder.isEmpty() ? 0 : table->listOrder.indexOf(column->name);
    };
    std::stable_sort(present.begin(), present.end(), [&rank](const ScenarioColumn *a, const ScenarioColumn *b) {
        // The version decides first and the rank only within one version, so columns added later
        // always follow the original ones.
        return std::make_pair(a->sinceVersion, rank(a)) < std::make_pair(b->sinceVersion, rank(b));
    });
    QStringList names;
    for (const ScenarioColumn *column : present)
        names << column->name;
    return names;
}

// The scenario columns present in every file version: file_version, name, description,
// temperature, coherent_threshold, excitation_spectrum, system_input_voltage and
// listener_colour_index. The INSERT in createScenarioSchema relies on exactly these eight in this
// order.
QStringList scenarioBasicColumns()
{
    QStringList columns = scenarioColumnsForVersion(QStringLiteral("scenario"), 0);
    // The id is taken out because that INSERT writes it as a column of its own.
    columns.removeOne(QStringLiteral("id"));
    return columns;
}

// Finds views and other objects that bear the name of a scenario table. A view answers a SELECT as
// a table would, so looking at the data alone would not tell them apart.
QStringList scenarioTablesThatAreNoTables(const QSqlDatabase &db, const QString &schema)
{
    QStringList found;
    // A schema name cannot be bound as a parameter, so it is checked before it goes into the
    // statement.
    if (!Zan::Sql::isPlainIdentifier(schema))
        return found;
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type <> 'table';").arg(schema)))
        return found;
    // SQLite's names know no case: a view "ROUTING" is what "routing" reads.
    while (query.next()) {
        const QString name = query.value(0).toString().toLower();
        if (scenarioTable(name))
            found << name;
    }
    return found;
}

// Looks only for what is missing: surplus columns do no harm, and an empty list of requirements is
// met by any table, even one that does not exist.
bool hasScenarioColumns(const QSqlDatabase &db, const QString &table, const QStringList &required)
{
    QStringList missing = required;
    for (const QString &name : existingColumns(db, table))
        missing.removeAll(name);
    if (missing.isEmpty())
        return true;
    qCDebug(lcScenario) << "Missing columns in" << table << ":" << missing;
    return false;
}

// Only reads, and returns the first state that applies. The order matters: object types come
// before table names, tables before the version, and the version before the columns, since it
// decides which columns to expect.
ScenarioDbManager::FileState verifyApplicationDatabase(const QSqlDatabase &db)
{
    using State = ScenarioDbManager::FileState;
    if (!db.isOpen())
        return State::NotOpen;
    // Done before any scenario table is queried, so that the checks below read real tables and not
    // views.
    if (const QStringList views = scenarioTablesThatAreNoTables(db); !views.isEmpty()) {
        qCDebug(lcScenario) << "Tables that are no tables:" << views;
        return State::Damaged;
    }

    // All of these date from version 0. Younger tables such as auto_eq_biquad (14) are not asked
    // for, so an old file is not turned away for lacking them.
    QSet<QString> missing = {QStringLiteral("scenario"), QStringLiteral("auto_eq"), QStringLiteral("routing"),
                             QStringLiteral("listener_object_geometry"), QStringLiteral("listener_object"),
                             QStringLiteral("line_array_component"), QStringLiteral("dsp"),
                             QStringLiteral("device"), QStringLiteral("device_loudspeaker_system")};
    QSqlQuery query(db);
    // When the listing fails nothing is taken out of the set, and the database is reported as
    // NotAScenario.
    if (query.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table'"))) {
        while (query.next())
            missing.remove(query.value(0).toString());
    }
    query.finish();
    if (!missing.isEmpty()) {
        qCDebug(lcScenario) << "Missing tables:" << missing;
        return State::NotAScenario;
    }

    // A scenario without its row is none: it has no version to be read by.
    const std::optional<int> version = storedFileVersion(db);
    if (!version) {
        qCDebug(lcScenario) << "Missing scenario row";
        return State::NotAScenario;
    }
    const int v = *version;
    if (v < 0) {
        qCDebug(lcScenario) << "Unsupported file version (negative)" << v;
        return State::NotAScenario;
    }
    // Kept apart from NotAScenario: the file is a scenario, but the table list here does not
    // describe its version.
    if (v > ScenarioFileVersion) {
        qCDebug(lcScenario) << "Unsupported file version (too new)" << v;
        return State::TooNew;
    }
    // The columns are held against the file's own version, not the current one, so a file that is
    // not yet migrated can pass. Version 4 must have dsp.master_gain (4) but not
    // device_loudspeaker_system.auto_eq_id (5).
    for (const char *table : {"device_loudspeaker_system", "dsp", "auto_eq", "scenario"}) {
        const QString name = QLatin1String(table);
        if (!hasScenarioColumns(db, name, scenarioColumnsForVersion(name, v)))
            return State::Inconsistent;
    }
    // Versions 0 to 4 are Legacy, and 5 up to the current version are Okay.
    return v < 5 ? State::Legacy : State::Okay;
}

// Serves an empty database as well as one that already has tables: it creates what is missing,
// checks the scenario table and gives it a first row when it has none. It adds no columns to
// existing tables, which is the work of migrateScenarioSchema.
void createScenarioSchema(QSqlDatabase db)
{
    QSqlQuery query(db);
    // Unchecked: a table that exists keeps its columns, and the checks below judge what is there.
    for (const ScenarioTable &table : scenarioTables()) {
        // auto_eq_speakers is not in the table list. It is dropped once per run, at the turn of
        // the scenario table.
        if (table.name == QLatin1String("scenario"))
            query.exec(QStringLiteral("DROP TABLE IF EXISTS auto_eq_speakers;"));
        query.exec(createScenarioTableStatement(table));
    }
    query.finish();

    // The INSERT below names id and the basic columns, so exactly these must exist. A scenario
    // table that could not be created also ends here, since it has no columns at all.
    QStringList required = scenarioBasicColumns();
    required.prepend(QStringLiteral("id"));
    if (!hasScenarioColumns(db, QStringLiteral("scenario"), required))
        throw ScenarioDataInconsistency(QStringLiteral("scenario table misses basic column"));

    // Only an empty table gets the default row, so a database that is opened again keeps its
    // settings.
    if (Zan::Sql::isTableEmpty(query, QStringLiteral("scenario"))) {
        // Name and value match by position: the eight basic columns follow the id, so a new column
        // of version 0 would need a value here too. The bound values are the version, temperature
        // 20.0 and excitation spectrum 4. Later columns, such as humidity, are not named and take
        // their declared defaults.
        execOrThrow(query,
                    QStringLiteral("INSERT INTO scenario(id,%1) VALUES (1, ?, 'My System Setup', '', ?, 50, ?, 2.45, 0);")
                        .arg(scenarioBasicColumns().join(QLatin1Char(','))),
                    {ScenarioFileVersion, 20.0, 4});
    }
}

// Raises an older database to the current version in one step. Without a readable version, or with
// one that is current or newer, it returns and changes nothing.
void migrateScenarioSchema(QSqlDatabase db)
{
    const std::optional<int> version = storedFileVersion(db);
    if (!version || *version >= ScenarioFileVersion)
        return;
    if (*version < 0) {
        qCWarning(lcScenario) << "Can't migrate scenrio from fileVersion" << *version;
        return;
    }
    qCDebug(lcScenario) << "Migrating scenario FileVersion" << *version << "to" << ScenarioFileVersion << "...";
    // ALTER TABLE takes part in SQLite transactions, so the new columns and the raised version
    // become visible together or not at all.
    if (!db.transaction())
        throw Zan::DbTransactionFailed(QStringLiteral("BEGIN -> ") + db.lastError().text());
    try {
        addMissingColumns(db, *version);
    } catch (const Zan::Exception &) {
        db.rollback();
        // The plain rethrow passes the exception on with its own type and text, after the rollback
        // has ended the transaction.
        throw;
    }
    if (!db.commit()) {
        // The text is fetched before the rollback, which runs on the same connection and may
        // replace its last error.
        const QString error = db.lastError().text();
        qCCritical(lcScenario) << "Scenario upgrade failed:" << error;
        db.rollback();
        throw Zan::DbTransactionFailed(QStringLiteral("COMMIT -> ") + error);
    }
}

// Empties all tables but scenario, whose row is reset or replaced separately.
void clearScenarioTables(QSqlQuery &query)
{
    // Rows that refer to others go first, so no DELETE breaks a foreign key:
    // device_loudspeaker_system before device and auto_eq, device before dsp, dsp before preset.
    // auto_eq may follow listener_object because its reference is declared ON DELETE SET NULL.
    static const char *const tables[] = {
        "routing",          "listener_object_geometry",  "listener_object_average",
        "listener_object",  "line_array_component",      "device_loudspeaker_system",
        "device_group_devices", "auto_eq_biquad",        "auto_eq",
        "device",           "dsp",                       "preset",
        "preset_device_spec_component", "preset_device_spec",
    };
    for (const char *table : tables)
        execOrThrow(query, QStringLiteral("DELETE FROM %1;").arg(QLatin1String(table)));
}

// Copies a scenario from another schema of the same connection into the main tables, ids included.
// Rows already there with the same ids would clash, so the target tables should be empty.
// fileVersion has to be the version of the source, as it selects the tables and columns to read.
void copyScenarioTables(QSqlQuery &query, const QString &schema, int fileVersion)
{
    Q_ASSERT(Zan::Sql::isPlainIdentifier(schema));
    // Whole tables are copied by position: their columns never changed. The others take the columns
    // the file's version has, by name.
    struct Copy
    {
        const char *table;
        bool byList;
    };
    // Referenced tables come before those that refer to them, the reverse of clearing. The flag is
    // true for just those tables that gained columns over time, so a table that gains its first
    // one must be switched to true here.
    static const Copy copies[] = {
        {"listener_object", true},      {"listener_object_geometry", false},
        {"listener_object_average", false}, {"auto_eq", true},
        {"auto_eq_biquad", false},      {"preset_device_spec", false},
        {"preset_device_spec_component", false}, {"preset", true},
        {"dsp", true},                  {"device", false},
        {"device_loudspeaker_system", true}, {"line_array_component", false},
        {"device_group_devices", false}, {"routing", false},
    };
    const auto copy = [&](const QString &table, bool byList) {
        // The source has no such table yet: a version 10 file, for instance, lacks
        // device_group_devices (11). The lookup is dereferenced without a test, so every name in
        // the list above must also be in scenarioTables().
        if (fileVersion < scenarioTable(table)->sinceVersion)
            return;
        if (byList) {
            const QString columns = scenarioColumnsForVersion(table, fileVersion).join(QStringLiteral(", "));
            // The same list names target and source columns, so their physical order in the two
            // tables may differ. Target columns the source lacks take their defaults.
            execOrThrow(query, QStringLiteral("INSERT INTO %1(%2) SELECT %2 FROM %3.%1;").arg(table, columns, schema));
        } else {
            execOrThrow(query, QStringLiteral("INSERT INTO %1 SELECT * FROM %2.%1;").arg(table, schema));
        }
    };
    for (const Copy &c : copies)
        copy(QLatin1String(c.table), c.byList);
    // The target's own row goes first, since its id could clash with the copied one. The new row
    // brings the source's file_version along, which stampScenarioRow can then replace with the
    // current one.
    execOrThrow(query, QStringLiteral("DELETE FROM scenario;"));
    copy(QStringLiteral("scenario"), true);
}

// Puts the default settings back into the existing row. It names columns of versions 10, 13 and
// 17, so the table must already be migrated. The values repeat those of the INSERT in
// createScenarioSchema and the defaults in buildTables, and need changing together with them.
void resetScenarioRow(QSqlQuery &query)
{
    execOrThrow(query,
                QStringLiteral("UPDATE scenario SET file_version = ?, name = 'My System Setup', description = '', "
                               "temperature = 20.0, coherent_threshold = 50, excitation_spectrum = 4, "
                               "system_input_voltage = 2.45, spectrum_splrange_lo = 60, spectrum_splrange_hi = 110, "
                               "mapping_splrange_lo = 70, mapping_splrange_hi = 120, humidity = 60.0, "
                               "air_absorption = 0, file_vendor_id = ?;"),
                {ScenarioFileVersion, ScenarioFileVendorId});
}

// Marks the row with the current version and vendor id and leaves the settings alone. It needs
// file_vendor_id, a column of version 17.
void stampScenarioRow(QSqlQuery &query)
{
    execOrThrow(query, QStringLiteral("UPDATE scenario SET file_version = ?, file_vendor_id = ?;"),
                {ScenarioFileVersion, ScenarioFileVendorId});
}

// Makes sure that device 1, of category 2 and without a dsp, and preset 1 exist. OR IGNORE keeps a
// row that already has the id, so a second call neither fails nor overwrites the stored preset.
void insertVirtualMatrixRows(QSqlQuery &query, const QString &presetXml)
{
    execOrThrow(query, QStringLiteral("INSERT OR IGNORE INTO device VALUES (?, ?, 'Virtual Matrix', NULL);"), {1, 2});
    // No columns are named, so there must be one value for each column of the table; the closing
    // NULL is device_spec_id.
    execOrThrow(query, QStringLiteral("INSERT OR IGNORE INTO preset VALUES (?, 'Virtual Matrix Preset', ?, NULL);"),
                {1, presetXml});
}

// Gives a scenario its first equaliser, tied to no listener object. With at least one row present
// it does nothing.
void insertAutoEqIfEmpty(QSqlQuery &query, const QString &name, const QColor &colour)
{
    if (Zan::Sql::isTableEmpty(query, QStringLiteral("auto_eq")))
        sqlAddEq(query, name, QVariant(), colour);
}

// Adds one equaliser with default settings and returns the id SQLite gave it. A null
// listenerObjectId stores NULL, which means no listener object; any other must exist where foreign
// keys are enforced.
int sqlAddEq(QSqlQuery &query, const QString &name, const QVariant &listenerObjectId, const QColor &colour)
{
    const QString statement =
        QStringLiteral("INSERT INTO auto_eq (name, listener_object_id, low_cut_off_filter_char, low_cut_off_freq, "
                       "low_cut_off_order, high_cut_off_filter_char, high_cut_off_freq, high_cut_off_order, "
                       "slope_db_octave, log_smooth_bw_oct_fraction, max_boost_db, colour) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?);");
    // Prepared here and not through the three-argument execOrThrow, because that one finishes the
    // query before the new id could be read.
    if (!query.prepare(statement))
        throw Zan::DbTransactionFailed(statement + QStringLiteral(" -> ") + query.lastError().text());
    // Twelve values for the twelve named columns, in the same order: a low cut at 100 Hz and a
    // high cut at 20000 Hz, both of order 4, slope 0, smoothing 10 and a boost limit of 20 dB. The
    // colour is stored as "#rrggbb", so its alpha is not kept.
    for (const QVariant &value : {QVariant(name), listenerObjectId.isNull() ? QVariant(QVariant::LongLong) : listenerObjectId,
                                  QVariant(2), QVariant(100.0), QVariant(4), QVariant(2), QVariant(20000.0), QVariant(4),
                                  QVariant(0.0), QVariant(10.0), QVariant(20.0), QVariant(colour.name())})
        query.addBindValue(value);
    Qel::execOrThrow(query);
    // Read before the statement is finished: finishing forgets the insert's id.
    const int id = query.lastInsertId().toInt();
    query.finish();
    return id;
}

// Turns the loosely typed value of an SQLite column into a version. Text that reads as a number is
// accepted, so "12" gives 12, while "abc" gives none.
std::optional<int> fileVersionFromStored(const QVariant &stored)
{
    bool ok = false;
    const qlonglong version = stored.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    // Clamped and not simply cast: 4294967301 would wrap round to 5 and pass for a valid version,
    // but it becomes 2147483647 and is reported as too new.
    return int(qBound<qlonglong>(std::numeric_limits<int>::min(), version, std::numeric_limits<int>::max()));
}

} // namespace Qel
