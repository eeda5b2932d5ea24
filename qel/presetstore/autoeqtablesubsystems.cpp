/*
 * Loads the ids and names of table "auto_eq" into two parallel lists, where one index stands for
 * the same row in both, so each pass must append to both.
 */
#include "qel/presetstore/autoeqtablesubsystems.h"

#include "qel/logging.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace Qel {

AutoEqTableSubsystems::AutoEqTableSubsystems(QSqlDatabase db)
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT id, name FROM auto_eq ORDER BY id;"))) {
        qCWarning(lcPresetStore) << "Reading the subsystems failed:" << query.lastError().text();
        return;
    }
    while (query.next()) {
        m_ids.append(query.value(0).toInt());
        m_names.append(query.value(1).toString());
    }
}

} // namespace Qel
