#pragma once

#include "zan/filters/biquadparam.h"

#include <QPair>
#include <QVector>

namespace Zan {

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
};

} // namespace Zan
