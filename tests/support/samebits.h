#pragma once

#include <cmath>
#include <complex>
#include <cstring>
#include <vector>

// Bit for bit, signs of zeros and infinities included; any NaN matches any NaN, whose sign and payload
// depend on how the compiler vectorised the arithmetic and which no caller can tell apart.
template <typename T>
bool sameBits(T a, T b)
{
    return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof a) == 0;
}

template <typename T>
bool sameBits(const std::complex<T> &a, const std::complex<T> &b)
{
    return sameBits(a.real(), b.real()) && sameBits(a.imag(), b.imag());
}

template <typename T>
bool sameBits(const std::vector<T> &a, const std::vector<T> &b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t k = 0; k < a.size(); ++k)
        if (!sameBits(a[k], b[k]))
            return false;
    return true;
}
