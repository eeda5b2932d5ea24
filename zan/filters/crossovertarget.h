#pragma once

#include <complex>

namespace Zan {

// The response a crossover way should have, as its channel's crossover filters define it.
class CrossoverTarget
{
public:
    virtual ~CrossoverTarget();

    // At omega rad/s.
    virtual std::complex<double> valueAt(double omega) const = 0;
};

} // namespace Zan
