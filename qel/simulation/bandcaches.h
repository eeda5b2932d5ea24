#pragma once

#include "zan/acoustics/cachedaudiosystemlfs.h"
#include "zan/measurement/din.h"

#include <QVector>

#include <functional>
#include <vector>

namespace Qel {

// The bands of a sweep with one cached system per band, so that a band level at a point costs only the
// radiators' fields there. Read-only once built; pool threads share it.
struct BandCaches
{
    QVector<double> midbandsHz;
    std::vector<Zan::CachedAudioSystemLFS> systems; // one per band, in band order
};

// Computes every band's signal-chain responses once. Throws SimulationError for an unknown band type or
// a system that does not hold together. Once stop says so (asked before each band), the bands built so
// far are all there is: the caller's request has been overtaken.
BandCaches buildBandCaches(const Zan::AudioSystem &system, Zan::Din::BandType type,
                           const std::function<bool()> &stop = {});

} // namespace Qel
