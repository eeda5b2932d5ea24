#pragma once

#include <complex>
#include <cstddef>

namespace Zan {

// out[k] *= by[k] for k < count, each product bit for bit the one std::complex<double>'s operator*=
// gives (its NaN and infinity recovery included), two parts at a time.
void multiplyInPlace(std::complex<double> *out, const std::complex<double> *by, std::size_t count);

} // namespace Zan
