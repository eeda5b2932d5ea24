#pragma once

// Whether the input types of a developer preset's inputs and outputs agree with each other and
// with the sources its device offers.

#include "zan/preset/preseterrorreport.h"

#include <QList>

namespace Zan {
class DPreset;
}

namespace Qel {

// Inconsistency reports, in this order: outputs playing a source the device lacks (with
// /context/available-inputs first), inputs repeating an earlier input's source (at the input),
// sources no output needs (at the first input taking it) and sources no input takes (at the first
// output needing it); the last two in ascending input type.
QList<Zan::PresetErrorReport> inputTypeErrorReports(const Zan::DPreset *preset);

} // namespace Qel
