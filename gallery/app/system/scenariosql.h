#pragma once

// The galleries write some scenario rows as a project file holds them, past the models' own checks.

#include "qel/store/scenariodbmanager.h"

#include <QSqlQuery>
#include <QString>
#include <QVariantList>

namespace SystemGallery {

// Runs one statement with bound values on the scenario's database; the inserted row's id.
inline int exec(Qel::ScenarioDbManager &manager, const QString &statement, const QVariantList &values)
{
    QSqlQuery query(manager.database());
    query.prepare(statement);
    for (const QVariant &value : values)
        query.addBindValue(value);
    query.exec();
    return query.lastInsertId().toInt();
}

} // namespace SystemGallery
