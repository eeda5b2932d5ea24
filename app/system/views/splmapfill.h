#pragma once

namespace Qel {
class Simulation;
}

// Whether an SPL map may be filled: the simulation is on and its system has speakers (else every level
// would read 0 dB). While a rebuild is pending this answers true: the request ends cancelled and the
// rebuild's news asks again.
bool simulationCanFillMap(const Qel::Simulation *simulation);
