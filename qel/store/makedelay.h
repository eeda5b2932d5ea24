#pragma once

#include "zan/response/delaytime.h"

namespace Qel {

class Scenario;

namespace Kep {

// A delay given in any unit, converted with the speed of sound at the scenario's temperature and a
// rate of 48 kHz; the result carries both.
Zan::DelayTime makeDelay(const Scenario &scenario, double value, Zan::DelayUnit unit);

} // namespace Kep
} // namespace Qel
