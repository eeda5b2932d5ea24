#pragma once

#include "zan/common/dspenums.h"

#include <QString>

namespace Zan {

struct AutoEqConfig;
struct BiquadParam;

// The numbers of an auto-EQ configuration, each with the range that the subsystem's boxes and the
// device's EQ items ("frequency", "gain", "quality" of the preset tree) hold. Every door a
// configuration comes in by (parameter files, scenario rows, the working copy) checks against these,
// so that the preset tree never meets a value it cannot store.
enum class AutoEqValue { LowCutOffFreq, HighCutOffFreq, Slope, Smoothing, MaxBoost, BandFreq, BandGain, BandQuality };

struct AutoEqRange
{
    double min;
    double max;
    const char *unit; // empty for none
};

constexpr AutoEqRange autoEqRange(AutoEqValue value)
{
    switch (value) {
    case AutoEqValue::LowCutOffFreq:
    case AutoEqValue::HighCutOffFreq:
    case AutoEqValue::BandFreq:
        return {20.0, 24000.0, "Hz"};
    case AutoEqValue::Slope:
        return {-20.0, 20.0, "dB/oct"};
    case AutoEqValue::Smoothing:
        return {1.0, 12.0, ""};
    case AutoEqValue::MaxBoost:
        return {0.0, 100.0, "dB"};
    case AutoEqValue::BandGain:
        return {-80.0, 20.0, "dB"};
    case AutoEqValue::BandQuality:
        return {0.1, 1000.0, ""};
    }
    return {0.0, 0.0, ""};
}

constexpr int FirstEqType = EqLowPass6;
constexpr int LastEqType = EqAllpass12;

// Finite and inside the range, ends included.
bool isInAutoEqRange(AutoEqValue value, double number);
// The nearest number of the range; NaN gives the lower end.
double clampedToAutoEqRange(AutoEqValue value, double number);

// The user's message for a number outside its range: the value, the number and the range. band counts
// from 1 for a band's values and is ignored for the others.
QString autoEqRangeRefusal(AutoEqValue value, double number, int band = 0);

// Empty when a subsystem and the device hold every value of the configuration (at most maxBands bands),
// else the message for the first that they do not.
QString autoEqConfigRefusal(const AutoEqConfig &config, int maxBands);
// The same for one band, band counting from 1.
QString autoEqBandRefusal(const BiquadParam &band, int bandNumber);

} // namespace Zan
