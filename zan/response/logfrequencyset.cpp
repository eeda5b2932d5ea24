#include "zan/response/logfrequencyset.h"

#include <cmath>
#include <stdexcept>

namespace Zan {

namespace {

constexpr double TwoPi = 2.0 * 3.14159265358979323846;

bool isOdd(int b)
{
    return b % 2 != 0;
}

} // namespace

LogFrequencySet::LogFrequencySet(int n, int firstBand, int b)
    : firstBand(firstBand)
    , b(b)
{
    if (n < 0)
        throw std::length_error("vector");
    // The designator comes from measurement files too; zero or below would fill the set with inf or NaN.
    if (b < 1)
        throw std::invalid_argument("LogFrequencySet: bandwidth designator must be positive");
    omegas.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        // Odd series have their midbands on whole band numbers, so the lower edge lies half a band below.
        const double x = static_cast<double>(firstBand) + i - (isOdd(b) ? 0.5 : 0.0);
        omegas[static_cast<std::size_t>(i)] = TwoPi * 1000.0 * std::pow(10.0, 0.3 * x / b);
    }
}

double LogFrequencySet::indexForOmg(double omega) const
{
    const double index = std::log10(omega / (TwoPi * 1000.0)) * b / 0.3 - firstBand;
    return isOdd(b) ? index + 0.5 : index;
}

std::optional<std::pair<int, int>> LogFrequencySet::subItv(const LogFrequencySet &other) const
{
    if (other.b != b || other.firstBand < firstBand)
        return std::nullopt;
    const long long first = static_cast<long long>(other.firstBand) - firstBand;
    const long long otherCount = static_cast<long long>(other.omegas.size());
    if (first + otherCount > static_cast<long long>(omegas.size()))
        return std::nullopt;
    return std::make_pair(static_cast<int>(first), static_cast<int>(first + otherCount - 1));
}

} // namespace Zan
