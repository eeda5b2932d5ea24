#pragma once

#include <vector>

namespace Zan {

// How the FIR of one crossover way is designed. The defaults are those of a new record.
struct CrossoverConfig
{
    double smoothingOctFraction = 3.0; // k of the +-1/k-octave smoothing of the measured magnitude
    double targetDelay = -1.0;         // s: delay of the linear-phase part of the target and of the impulse
    double targetSpl = 0.0;            // dB re 20 uPa the equalised loudspeaker should reach
    int nTaps = 1024;                  // at most 16384
    bool equalizeMeasurement = true;   // divide the target by the measured response
    bool lowPassOnly = false;          // no high pass: hold the magnitude below the usable range
    bool applyIrWindow = true;         // window the impulse (automatically unless iRWindow is given)
    std::vector<float> iRWindow;       // a given window of exactly nTaps values, or empty
    bool useOptimizer = false;         // refine the taps with a Nelder-Mead search
    // s: the sound's travel time from the loudspeaker to the microphone. The measured phase is taken
    // less this delay, so the FIR is not asked to undo the air between them.
    double measurementTravelTime = 0.0;
};

} // namespace Zan
