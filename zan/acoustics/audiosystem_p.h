#pragma once

#include <cmath>
#include <complex>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <vector>

namespace Zan {
namespace AudioSystemDetail {

// The limit of a stage that sets none.
constexpr double NoLimit = std::numeric_limits<double>::max();

// Indices come from the system's owner: one beyond the list is its error, thrown as the standard one.
template <typename T>
const T &atIndex(const std::vector<T> &list, std::uint64_t index)
{
    if (index >= list.size())
        throw std::out_of_range("vector");
    return list[static_cast<std::size_t>(index)];
}

// The squared magnitude; infinite when either part is, whatever the other holds.
inline double squaredMagnitude(const std::complex<double> &z)
{
    if (std::isinf(z.real()) || std::isinf(z.imag()))
        return std::numeric_limits<double>::infinity();
    return z.real() * z.real() + z.imag() * z.imag();
}

// Whether a speaker's normalising gain puts a gain stage into its chains: 1 is left out.
inline bool hasGainStage(double gain)
{
    return gain != 1.0 || std::isnan(gain);
}

} // namespace AudioSystemDetail
} // namespace Zan
