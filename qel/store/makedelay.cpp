/*
 * Builds a delay from the temperature stored at the moment of the call; a later change of
 * temperature leaves earlier results alone.
 */
#include "qel/store/makedelay.h"

#include "qel/store/scenario.h"
#include "qel/store/scenariofieldkeys.h"

namespace Qel {
namespace Kep {

Zan::DelayTime makeDelay(const Scenario &scenario, double value, Zan::DelayUnit unit)
{
    constexpr double SampleRateHz = 48000.0;
    const double temperatureC = scenario.get(ScenarioField::Temperature);
    return Zan::DelayTime::fromValue(value, unit, SampleRateHz, temperatureC);
}

} // namespace Kep
} // namespace Qel
