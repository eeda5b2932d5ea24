#pragma once

#include <QStringList>

class QSqlQuery;

namespace Qel {

// Brings the numbers of the scenario row, the loudspeaker systems, their components, the DSPs, the
// listener objects, the listener areas' sizes (their vertex rows, by each kind's size table) and the
// listener groups' weights into the ranges of their field tables, as a write
// through the objects would (checkFieldValue: a number beyond its range to the nearer end, a direction
// into the turn), and an SPL scale whose ends leave no range to its new values. Numbers beyond
// ScenarioValueBound and values of no number are left to findMeaninglessScenarioValue, which refuses
// them. Answers one message per value changed, in the user's words. Run on the main tables after a
// file was copied in. Throws Zan::DbSelectFailed or Zan::DbTransactionFailed.
QStringList repairScenarioValues(QSqlQuery &query);

} // namespace Qel
