#pragma once

#include "zan/common/exception.h"

namespace Zan {

// A delay unit number that names no unit (from a file or a cast).
ZAN_PLAIN_EXCEPTION(UnknownDelayUnit, Exception)

// The length of an international foot.
constexpr double MetresPerFoot = 0.3048;

// The unit of a delay value; the numbers are those stored with the value.
enum class DelayUnit : int {
    Seconds = 0,
    Milliseconds = 1,
    Metres = 2,
    Feet = 3,
    Samples = 4,
    Millimetres = 5,
};

// A delay in seconds, with the air temperature (degrees Celsius) and the sample rate (Hz) that a
// value in distance or samples was converted with.
struct DelayTime
{
    double seconds = 0.0;
    double temperature = 20.0;
    double sampleRate = 48000.0;

    // Converts a value in any unit to seconds; a number that names no unit throws UnknownDelayUnit.
    static DelayTime fromValue(double value, DelayUnit unit, double sampleRate, double temperature);
};

} // namespace Zan
