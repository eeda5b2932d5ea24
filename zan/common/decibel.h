#pragma once

#include <cmath>

namespace Zan {

// The linear amplitude factor of a level in dB.
inline double gainFactorFor_dB(double dB)
{
    return std::pow(10.0, dB / 20.0);
}

} // namespace Zan
