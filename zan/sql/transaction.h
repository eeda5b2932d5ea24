#pragma once

#include <QSqlDatabase>

#include <functional>

namespace Zan {

// Runs work in one transaction of db: all of it or nothing. False, with everything rolled back, when
// the transaction cannot begin, work answers false or the commit fails.
bool inTransaction(QSqlDatabase db, const std::function<bool()> &work);

} // namespace Zan
