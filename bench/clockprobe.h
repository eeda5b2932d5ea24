#pragma once

// The core's clock now, from a chain of dependent additions (one cycle each): this host's clock moves by a
// seventh within minutes, and a row's time with it, so rows give it beside their times. About 5 ms.

#include <chrono>

inline double clockGhz()
{
#if defined(__x86_64__) && defined(__GNUC__)
    constexpr long Steps = 5'000'000;
    long x = 0;
    const auto start = std::chrono::steady_clock::now();
    for (long i = 0; i < Steps; ++i)
        __asm__ volatile("add $1, %0\n\tadd $1, %0\n\tadd $1, %0\n\tadd $1, %0" : "+r"(x));
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return 4.0 * Steps / s * 1e-9;
#else
    return 0.0;
#endif
}
