#pragma once

namespace Qel {

// What computes one curve of the signal flow.
class CurveCalculator
{
public:
    // The forms in which a calculator hands out its result.
    enum ResultFormat : int {
        ComplexSpectrum = 0,   // complex values on the simulation's grid
        IrregularSpectrum = 1, // complex values at an irregular set of frequencies
        FirResult = 2,         // an FIR filter
        FilterResult = 3,      // the curve as a filter, evaluated on any grid; not drawn
    };
};

} // namespace Qel
