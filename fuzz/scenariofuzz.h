#pragma once

// What the scenario fuzz targets share: the input written as a file, and the checks that the working
// database is still sound after it was read.

#include "fuzzinput.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace ScenarioFuzz {

// The first column of the statement's first row; aborts when the statement fails.
inline QString firstValue(const QSqlDatabase &db, const QString &statement)
{
    QSqlQuery query(db);
    if (!query.exec(statement))
        std::abort();
    return query.next() ? query.value(0).toString() : QString();
}

// Writes the input to "input.cvp" in dir and returns its path.
inline QString writeInput(const QDir &dir, const uint8_t *data, size_t size)
{
    return writeFuzzInput(dir, QStringLiteral("input.cvp"), data, size);
}

// Aborts unless SQLite finds the database intact and every foreign key resolved.
inline void abortUnlessSound(const QSqlDatabase &db)
{
    if (firstValue(db, QStringLiteral("PRAGMA integrity_check")) != QLatin1String("ok"))
        std::abort();
    if (!firstValue(db, QStringLiteral("PRAGMA foreign_key_check")).isEmpty())
        std::abort();
}

} // namespace ScenarioFuzz
