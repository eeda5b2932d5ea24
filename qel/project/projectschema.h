#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVector>

namespace Qel {

// The file version this program writes; 10 and above come from a newer one. Version 9 changed no
// table; it marks files whose signature covers the measurements too.
constexpr int ProjectFileVersion = 9;

// The device definition data version the user is told: the About box, the Export DDD filter and the
// messages about a DDD this program cannot read. It names the format, which version 9 left as it was;
// a reader that needs the signature rule checks the file's own file_version (ProjectFileVersion).
constexpr int UserDddVersion = 8;

// The signature of a definition file (projectsignature.h, stored in project_settings.ddd_signature) is
// HMAC-SHA-256 over these bytes. Every field is a u32 little-endian byte count and the value: integers
// as int64 little-endian (8 bytes), reals as IEEE-754 double little-endian (8 bytes), text as UTF-8,
// blobs as they are. A list is its row count (an integer field) and then its rows.
// Files of version 8 and older:
//   "CVDDD1" (6 bytes, no count);
//   project_settings (first row by rowid): vendor_id, device_type_id, model_id, model_name (text),
//     revision, is_standalone, required_hw_features, device_configuration (text);
//   presets ordered by (pos, id): count, then per row pos, name (text), xml (text);
//   binary_presets ordered by (pos, id): count, then per row pos, name (text), data (blob).
// Files of version 9 and newer:
//   "CVDDD2" (6 bytes, no count); file_version; then the project_settings fields, presets and
//   binary_presets as above; then
//   measurements ordered by id: count, then per row id, name (text), spk (blob), offset_ms (real),
//     measurement_voltage (real);
//   extra_measurements the same;
//   demo_device ordered by id: count (0 or 1), then per row id, name (text), has_analog2, has_aes,
//     has_dante.
// Left out: the SPL and group-delay ranges and the signature itself.
// tests/data/project/make_signed_fixture.py computes both layouts independently.

struct ProjectColumn
{
    QString name;
    // As in CREATE TABLE.
    QString declaration;
    // As in ALTER TABLE ADD COLUMN, which needs a default for every NOT NULL column.
    QString addedDeclaration;
};

struct ProjectTable
{
    QString name;
    QVector<ProjectColumn> columns;
    // Holds exactly one row, id 1.
    bool singleton = false;
    // A file without it is no project file.
    bool required = false;
};

// The tables of a project file (".jovp", ".ddd") in creation order.
const QVector<ProjectTable> &projectTables();
QString createTableStatement(const ProjectTable &table);

// The tables and a table's columns in the database schema (such as "main" or an attached one);
// empty when they cannot be read.
QStringList tablesIn(const QSqlDatabase &db, const QString &schema);
QStringList columnsOf(const QSqlDatabase &db, const QString &schema, const QString &table);

// Makes the measurement ids of the schema's "measurements" table continue above the highest id any
// preset names: a preset naming a measurement deleted in a file of older versions (whose ids could be
// given out again) must not come to name a new one. False when it cannot be done.
bool seedMeasurementIds(const QSqlDatabase &db, const QString &schema);

// Brings the main database to the current file version in one transaction: creates missing tables,
// adds missing columns with their defaults, adds missing single rows and stores the version. Either
// all of it or nothing; false on failure. The caller makes sure the file is not newer.
bool createOrMigrateProjectSchema(QSqlDatabase db);

} // namespace Qel
