/*
 * Evaluates the signal chain of each speaker input once per frequency, so that cachedNormField can
 * reuse the values at many points.
 */
#include "zan/acoustics/chainresponsecache.h"

#include "zan/response/serialfilter.h"

namespace Zan {

ChainResponses computeChainResponses(const AudioSystem &system, const std::vector<double> &omegas)
{
    ChainResponses cache;
    for (const AudioSystem::Speaker &speaker : system.speakers()) {
        for (std::size_t i = 0; i < speaker.radiators.size(); ++i) {
            const AudioSystem::Input input = speaker.input(i);
            const std::unique_ptr<SerialFilter> chain = system.signalForInput(input, true);
            std::vector<std::complex<double>> response;
            response.reserve(omegas.size());
            for (double omega : omegas)
                response.push_back(chain->valueAt(omega));
            // Value k belongs to omegas[k]; cachedNormField pairs them by index, and its lookup
            // throws for an input without an entry.
            cache[input] = std::move(response);
        }
    }
    return cache;
}

} // namespace Zan
