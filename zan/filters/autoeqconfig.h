#pragma once

#include "zan/filters/biquadparam.h"

#include <QPair>
#include <QVector>

#include <vector>

namespace Zan {

class SamplingMetaData;

// The parameters of one auto-EQ: the target response (low cut, high cut, tilt and extra bands) and
// how a predicted response becomes the model curve (smoothing width, largest boost).
struct AutoEqConfig
{
    int lowCutOffFilterChar = CharButterworth; // a Zan::Characteristic; the low cut is a high pass
    double lowCutOffFreq = 100.0;              // Hz
    int lowCutOffOrder = 4;
    int highCutOffFilterChar = CharButterworth; // the high cut is a low pass
    double highCutOffFreq = 20000.0;            // Hz
    int highCutOffOrder = 4;
    double slopeDbOctave = 0.0;          // tilt, 0 dB at 1 kHz, positive when rising with frequency
    double logSmoothBWOctFraction = 3.0; // N of a 1/N-octave smoothing
    double maxBoost_dB = 20.0;
    int nTaps = 1024;                        // length of an FIR realisation
    QVector<QPair<BiquadParam, bool>> biquads; // extra target bands with their active flags

    // The gain per bin that brings the response (magnitudes on sampling's grid), smoothed and referred
    // to its 750-1500 Hz level, onto the target response, capped at maxBoost_dB. The result has
    // round(sampleRate / f * (n - 1)) + 1 values; callers pass the grid's own rate (n values). Throws
    // AutoEqModelError when the reference band does not lie inside the response, and FilterDesignError
    // for a cut the IIR design has no form for.
    std::vector<double> computeModelCurve(const std::vector<float> &response, const SamplingMetaData &sampling,
                                          double sampleRate) const;
};

// The response divided by its mean magnitude over 750-1500 Hz (signed values). Throws AutoEqModelError
// for an empty response or one whose grid does not hold the reference band.
std::vector<double> normalized(const std::vector<float> &response, const SamplingMetaData &sampling);

} // namespace Zan
