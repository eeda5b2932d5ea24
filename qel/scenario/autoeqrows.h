#pragma once

#include <QStringList>

class QSqlQuery;

namespace Qel {

// Brings the auto-EQ rows of the scenario (tables "auto_eq" and "auto_eq_biquad") into what a
// subsystem and the device's EQ items hold (Zan::autoEqRange): a number outside its range becomes the
// nearest number inside, an unknown characteristic Butterworth, an order outside 2, 4, 6, 8 the order
// 4, an unknown band type a bell. Answers one message per value it changed, in the user's words.
// Throws Zan::DbSelectFailed or Zan::DbTransactionFailed when the tables cannot be read or written.
QStringList repairAutoEqRows(QSqlQuery &query);

} // namespace Qel
