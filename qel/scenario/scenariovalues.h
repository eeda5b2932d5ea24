#pragma once

#include <QString>

class QSqlQuery;

namespace Qel {

// Whether every value of the scenario tables is one the format can mean, judged by each column's
// declared type: an INTEGER column holds integers, a REAL column finite numbers within
// ScenarioValueBound, and the few columns with a range of their own (vertex numbers, listener object
// types) keep to it, flags are 0 or 1, no device group contains itself, no connection leads from a device
// into itself and there are no more connections than the devices have inputs; the scenario table holds
// exactly one row. Run on the main tables after a file was
// copied in, where each column's affinity has already read numbers out of texts. Returns the first
// value that is not, named by table, column and row ("listener_object.pos_x of row 3 holds 'abc', no
// number"); an empty text when all are. Throws Zan::DbSelectFailed when a table cannot be read.
QString findMeaninglessScenarioValue(QSqlQuery &query);

// No length, angle, gain or frequency of a scenario comes near it; beyond it a number is damage.
constexpr double ScenarioValueBound = 1e9;

} // namespace Qel
