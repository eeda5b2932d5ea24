#pragma once

#include <optional>
#include <utility>
#include <vector>

namespace Zan {

// A run of consecutive points of the base-ten 1/b-octave series (reference 1000 Hz), as angular
// frequencies. Point i is the lower edge of band firstBand + i, so n points bound n - 1 bands.
struct LogFrequencySet
{
    // n points from the lower edge of band firstBand on. Throws std::length_error("vector") for a
    // negative n and std::invalid_argument for a b below 1 (the series would not exist).
    LogFrequencySet(int n, int firstBand, int b);

    // The fractional index of omega (rad/s) in this set; point i gives i.
    double indexForOmg(double omega) const;
    // The first and last index of this set that other covers, when other lies on the same series
    // wholly inside this set.
    std::optional<std::pair<int, int>> subItv(const LogFrequencySet &other) const;

    int firstBand;
    int b;
    std::vector<double> omegas; // rad/s, ascending
};

} // namespace Zan
