/*
 * Converts a delay to seconds by unit, keeping the temperature and sample rate beside the result.
 */
#include "zan/response/delaytime.h"

#include "zan/response/speedofsound.h"

namespace Zan {

DelayTime DelayTime::fromValue(double value, DelayUnit unit, double sampleRate, double temperature)
{
    const double c = speedOfSound(temperature);
    double seconds = 0.0;
    switch (unit) {
    case DelayUnit::Seconds: seconds = value; break;
    case DelayUnit::Milliseconds: seconds = value / 1000.0; break;
    case DelayUnit::Metres: seconds = value / c; break;
    case DelayUnit::Feet: seconds = value * MetresPerFoot / c; break;
    case DelayUnit::Samples: seconds = value / sampleRate; break;
    // Scaling the speed to millimetres per second matches the value: at c = 343 m/s, 343 mm gives
    // 343 / 343000 = 0.001 s.
    case DelayUnit::Millimetres: seconds = value / (c * 1000.0); break;
    default:
        throw UnknownDelayUnit(QStringLiteral("Unknown delay unit %1").arg(static_cast<int>(unit)));
    }
    return DelayTime{seconds, temperature, sampleRate};
}

} // namespace Zan
