#pragma once

// Which input types of the inputs and of the outputs of a developer preset belong together.

#include "zan/common/dspenums.h"

#include <QSet>

namespace Zan {
class DPreset;
class TIAddr;
} // namespace Zan

namespace Qel {
namespace Dev {

// The single input types an output of type t needs: none for Off, the two parts of a sum, else t.
QSet<Zan::Inputtype> inputItypesRequiredByOutputItype(Zan::Inputtype t);
// t itself and every sum type that contains t.
QSet<Zan::Inputtype> outputItypesRequiringInputItype(Zan::Inputtype t);
// Whether the input feeds the output: false when either is missing, true for an input without a
// type, else whether the output's type needs the input's.
bool areConnected(const Zan::DPreset *preset, const Zan::TIAddr &input, const Zan::TIAddr &output);

} // namespace Dev
} // namespace Qel
