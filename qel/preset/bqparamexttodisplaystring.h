#pragma once

#include "zan/filters/biquadparam.h"

#include <QString>

#include <utility>

namespace Qel {

// One line for an EQ band: type, on or off, frequency, gain and quality, e.g.
// "Bell on: 1000 Hz, -3.0 dB, Q 0.70".
QString bqParamExtToDisplayString(const std::pair<Zan::BiquadParam, bool> &band);

} // namespace Qel
