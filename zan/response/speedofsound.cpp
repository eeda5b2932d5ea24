/*
 * Scales with the root of absolute temperature; below -273.15 degrees the result is NaN.
 */
#include "zan/response/speedofsound.h"

#include <cmath>

namespace Zan {

double speedOfSound(double temperatureC)
{
    constexpr double ZeroCelsiusK = 273.15;
    return 331.3 * std::sqrt(1.0 + temperatureC / ZeroCelsiusK);
}

} // namespace Zan
