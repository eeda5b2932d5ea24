#pragma once

namespace Zan {

// The speed of sound in air, in m/s, at temperatureC degrees Celsius: 331.3 * sqrt(1 + T / 273.15).
// Delays shown as distances and the acoustic field both use this one rule.
double speedOfSound(double temperatureC);

} // namespace Zan
