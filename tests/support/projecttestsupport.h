#pragma once

#include "qel/preset/dcruniversal.h"
#include "support/testrepository.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

// The program's repository over the built-in description files, built once.
inline const Qel::DCRUniversal *projectTestRepository()
{
    static const Qel::DCRUniversal *repository = [] {
        TestRepository::initResources();
        return new Qel::DCRUniversal(QDir(QStringLiteral(":/fax")), Qel::DCRUniversal::FaxFnams());
    }();
    return repository;
}

// What SQLite's own command-line tool prints for the statement on the file; a null string when the
// tool is not installed.
inline QString sqliteTool(const QString &fileName, const QString &statement)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (tool.isEmpty())
        return {};
    QProcess process;
    process.start(tool, {QStringLiteral("-readonly"), fileName, statement});
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed() + QString::fromUtf8(process.readAllStandardError()).trimmed();
}
