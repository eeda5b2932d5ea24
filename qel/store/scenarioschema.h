#pragma once

#include "qel/store/scenariodbmanager.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

class QVariant;

class QColor;
class QSqlQuery;
class QVariant;

namespace Qel {

// The layout version this program writes; a file of a higher one comes from a newer program.
constexpr int ScenarioFileVersion = 17;
// Stored in "file_vendor_id" of every scenario this program writes.
constexpr int ScenarioFileVendorId = 49;

struct ScenarioColumn
{
    QString name;
    // As in CREATE TABLE and in the ALTER TABLE that adds it to an older file: one text, so that a
    // migrated file and a new one declare the column alike.
    QString declaration;
    // The first file version that has the column.
    int sinceVersion = 0;
};

struct ScenarioTable
{
    QString name;
    // In stored order, which is part of the format: reading a project copies tables positionally.
    QVector<ScenarioColumn> columns;
    // Table constraints after the columns (a composite key); empty when none.
    QString constraints;
    // The first file version that has the table.
    int sinceVersion = 0;
    // The order in which the table's version column list names its columns, where it differs from
    // the stored order; empty otherwise.
    QStringList listOrder;
};

// The tables of a scenario, in creation order.
const QVector<ScenarioTable> &scenarioTables();
// Null for a name that is no scenario table.
const ScenarioTable *scenarioTable(const QString &name);
QString createScenarioTableStatement(const ScenarioTable &table);

// The columns of the table that a file of fileVersion has: the columns of every version first, then
// each later group in ascending version. Empty when the table is unknown or younger than the file.
// The object classes publish these lists as their own (the scenario row, dsp rows, loudspeaker
// systems, auto-EQs, presets, listener objects); this is their only copy.
QStringList scenarioColumnsForVersion(const QString &table, int fileVersion);

// A stored "file_version" as an int: none when the value is no integer; values beyond int's range
// clamp to its ends (the low bits alone could read as a version we know).
std::optional<int> fileVersionFromStored(const QVariant &stored);
// The columns of the scenario row that every version has, without "id".
QStringList scenarioBasicColumns();

// The names of scenario tables that schema holds as something other than a table (a view): such a file is
// damaged, its "rows" are a query's, and a view's query may never end. Empty when there are none or the
// schema cannot be read.
QStringList scenarioTablesThatAreNoTables(const QSqlDatabase &db, const QString &schema = QStringLiteral("main"));

// True when the table has every required column; extra columns are allowed. Logs the missing ones.
bool hasScenarioColumns(const QSqlDatabase &db, const QString &table, const QStringList &required);

// What the tables, the file version and the version columns of an open database say: NotOpen, Damaged (a
// scenario table that is a view), NotAScenario (a required table or the scenario row missing, a negative version), TooNew, Inconsistent
// (a column of its version missing), Legacy (below version 5) or Okay. Reads only; never throws.
ScenarioDbManager::FileState verifyApplicationDatabase(const QSqlDatabase &db);

// Creates the missing tables, drops the obsolete one, checks the scenario row's basic columns and
// inserts the first scenario row into an empty scenario table. Tables that exist keep their columns.
// Throws ScenarioDataInconsistency, Zan::DbSelectFailed or Zan::DbTransactionFailed.
void createScenarioSchema(QSqlDatabase db);

// Brings a database of file version 0 to 16 to the current version in one transaction: a column that
// exists already is left as it is, any other failure rolls everything back, version included, and
// throws Zan::DbTransactionFailed. Newer, negative or missing versions are left alone.
void migrateScenarioSchema(QSqlDatabase db);

// Deletes every row of every table but the scenario row, dependent rows first. Throws
// Zan::DbTransactionFailed. Run it inside a transaction.
void clearScenarioTables(QSqlQuery &query);

// Copies the tables of the attached scenario database "schema", a file of fileVersion, into the
// emptied main tables, every row after the rows it refers to, and replaces the scenario row. Tables
// the version lacks stay empty; columns it lacks take their defaults. Throws Zan::DbTransactionFailed.
// Run it inside a transaction.
void copyScenarioTables(QSqlQuery &query, const QString &schema, int fileVersion);

// Sets every column of the scenario row to its value in a new scenario, but the listener colour index.
// Throws Zan::DbTransactionFailed.
void resetScenarioRow(QSqlQuery &query);

// Stamps the scenario row with this program's version and vendor. Throws Zan::DbTransactionFailed.
void stampScenarioRow(QSqlQuery &query);

// The fixture rows: device 1, the virtual matrix, and preset 1, its preset (presetXml); existing rows
// with those ids are kept. Throws Zan::DbTransactionFailed.
void insertVirtualMatrixRows(QSqlQuery &query, const QString &presetXml);
// Adds one auto-EQ when the table has none. Throws Zan::DbSelectFailed or Zan::DbTransactionFailed.
void insertAutoEqIfEmpty(QSqlQuery &query, const QString &name, const QColor &colour);
// Inserts an auto-EQ row with the standard cut-offs, slope, smoothing and boost; listenerObjectId is a
// null QVariant for none. Throws Zan::DbTransactionFailed.
int sqlAddEq(QSqlQuery &query, const QString &name, const QVariant &listenerObjectId, const QColor &colour);

} // namespace Qel
