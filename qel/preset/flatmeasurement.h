#pragma once

namespace Qel {

// The measurement id of the built-in flat curve "Flat"; no stored measurement has it.
constexpr int FlatMeasurementId = 0;

} // namespace Qel
