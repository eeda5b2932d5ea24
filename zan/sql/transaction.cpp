/*
 * Wraps a callback in a database transaction that is committed or rolled back by its answer.
 */
#include "zan/sql/transaction.h"
#include "zan/common/logging.h"

#include <QDebug>
#include <QSqlError>

namespace Zan {

bool inTransaction(QSqlDatabase db, const std::function<bool()> &work)
{
    if (!db.transaction()) {
        qCWarning(Zan::lcSql) << "Cannot begin a transaction:" << db.lastError().text();
        return false;
    }
    // The short-circuit keeps commit from running after work answered false.
    if (work() && db.commit())
        return true;
    db.rollback();
    return false;
}

} // namespace Zan
