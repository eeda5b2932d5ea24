#pragma once

#include "zan/common/dspenums.h"

namespace Zan {

// One EQ band or filter section as presets, custom controllers and stored auto-EQ results hold it.
// The defaults are those of a freshly created band: a flat bell at 1 kHz.
struct BiquadParam
{
    double freq = 1000.0; // Hz
    Eqtype type = EqBell;
    double q = 0.577315;
    double gain = 0.0; // dB
};

inline bool operator==(const BiquadParam &a, const BiquadParam &b)
{
    return a.freq == b.freq && a.type == b.type && a.q == b.q && a.gain == b.gain;
}
inline bool operator!=(const BiquadParam &a, const BiquadParam &b) { return !(a == b); }

} // namespace Zan
