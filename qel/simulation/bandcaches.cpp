/*
 * Builds one cached system per sweep band, with the band's midband at the same index in the other
 * list.
 */
#include "qel/simulation/bandcaches.h"

#include "qel/simulation/bandsweep.h"
#include "qel/simulation/taskguard_p.h"

namespace Qel {

BandCaches buildBandCaches(const Zan::AudioSystem &system, Zan::Din::BandType type, const std::function<bool()> &stop)
{
    return guarded([&] {
        const std::vector<SweepBand> sweep = bandSweep(type);
        BandCaches caches;
        caches.midbandsHz.reserve(static_cast<int>(sweep.size()));
        caches.systems.reserve(sweep.size());
        for (const SweepBand &band : sweep) {
            // Calling an empty std::function throws, so it is tested first. Stopping here leaves
            // both lists equally long.
            if (stop && stop())
                break;
            caches.midbandsHz.append(band.midbandHz);
            caches.systems.emplace_back(system, frequencySetOf(band));
        }
        return caches;
    });
}

} // namespace Qel
