#pragma once

// The checks of a developer preset that look at each output on its own: band limiters against the
// limiter type, the measurement the output was tuned to, the delay split around the FIR, the flags
// that hand the output's filters to the end user, the shared FIR latency and the maximum filter order.

#include "zan/preset/preseterrorreport.h"
#include "zan/preset/tiaddr.h"

#include <QList>

namespace Zan {
class DPreset;
}

namespace Qel {

// Whether every eq and filter of the output carries the output's iirs-configurable flag as its
// is-special flag (a missing flag reads as false).
bool checkUserRightConsistencyIirsConfig(const Zan::DPreset *preset, const Zan::TIAddr &output);

// The reports of every output in output order, those of one output in the order of the checks.
// A band limiter eqtype outside its value list throws TreeItemDataOutOfRange.
QList<Zan::PresetErrorReport> outputErrorReports(const Zan::DPreset *preset);

} // namespace Qel
