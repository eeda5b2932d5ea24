#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVector>

namespace Qel {

// The file version this program writes; 9 and above come from a newer one.
constexpr int ProjectFileVersion = 8;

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

// Brings the main database to the current file version in one transaction: creates missing tables,
// adds missing columns with their defaults, adds missing single rows and stores the version. Either
// all of it or nothing; false on failure. The caller makes sure the file is not newer.
bool createOrMigrateProjectSchema(QSqlDatabase db);

} // namespace Qel
