#pragma once

// What the project manager's sources share.

class QSqlQuery;
class QString;

namespace Qel::DbManagerDetail {

// Runs the statement; a failure is logged with it and gives false.
bool execOrWarn(QSqlQuery &query, const QString &statement);

} // namespace Qel::DbManagerDetail
