/*
 * Prints the band range, b and the span in Hz, dividing omegas by 2 pi, and restores the stream's
 * settings on return.
 */
#include "qel/simulation/frequencysetdebug.h"

#include "zan/response/logfrequencyset.h"

namespace Qel {

QDebug operator<<(QDebug debug, const Zan::LogFrequencySet &set)
{
    const QDebugStateSaver saver(debug);
    debug.nospace();
    if (set.omegas.empty())
        return debug << "LFS(empty)";
    // firstBand 5 with three omegas prints 5..7.
    constexpr double TwoPi = 6.283185307179586;
    return debug << "LFS(" << set.firstBand << ".." << set.firstBand + static_cast<int>(set.omegas.size()) - 1 << " / "
                 << set.b << " -> " << set.omegas.front() / TwoPi << ".." << set.omegas.back() / TwoPi << ")";
}

} // namespace Qel
