#pragma once

#include "zan/common/point.h"

#include <QString>
#include <QVector>

namespace Zan {
class JsonObjWithPath;
}

// What the numbers of a speaker definition can mean. A value outside is refused as "Value %1 outside
// allowed range." at its path, as other ranges of the file are: a radius of -0.1 or 1e308, a filter at
// -100 Hz or positions of 1e308 m would verify as installable and give NaN or infinite responses.
namespace Qel::DefinitionRanges {

// A loudspeaker's piston, in metres: more than 0, up to the largest horn mouth by far.
constexpr double MaxPistonRadiusM = 10.0;
// A filter's corner or centre frequency: more than 0, up to far beyond the audio band.
constexpr double MaxFilterFrequencyHz = 1.0e6;
// A coordinate of a position or a shift, in metres, and an angle of a direction, in degrees.
constexpr double MaxCoordinate = 1.0e4;
// A cabinet's or frame's weight, in kilograms: none weighs less than nothing, and no single one ten tonnes.
constexpr double MaxWeightKg = 1.0e4;
// A nominal impedance, in ohms: more than 0 (a short circuit takes infinite current), far above any driver's.
constexpr double MaxImpedanceOhm = 1000.0;
// A power rating or threshold, in watts: more than 0, far above any amplifier channel's.
constexpr double MaxPowerW = 1.0e5;
// A gain or level, in dB: beyond +-100 dB no filter, converter or amplifier of a loudspeaker reaches.
constexpr double MaxGainDb = 100.0;
// A filter's quality: more than 0 (a Q of 0 has no bandwidth to speak of) and at most a notch's.
constexpr double MaxQ = 100.0;
// A DSP delay, in milliseconds: no delay is negative, and ten seconds outlast any device's line.
constexpr double MaxDelayMs = 1.0e4;
// The voltage a measurement was taken at, in volts: more than 0, up to far above any amplifier's swing.
constexpr double MaxVoltageV = 1000.0;
// A time constant or rate of a limiter: not negative, and finite.
constexpr double MaxLimiterTime = 1.0e6;
// The allowed angle of a rigging connection, in degrees.
constexpr double MaxAngleDeg = 360.0;

// The number at key, when it lies in (0, highest]; else the range error at the key's path.
double positiveUpTo(const Zan::JsonObjWithPath &json, const QString &key, double highest);
// The number at key, when it lies in [lowest, highest]; else the range error at the key's path.
double within(const Zan::JsonObjWithPath &json, const QString &key, double lowest, double highest);
// The whole number at key, when it lies in [lowest, highest]; else the range error at the key's path.
int intWithin(const Zan::JsonObjWithPath &json, const QString &key, int lowest, int highest);
// Each of the numbers, when it lies in [lowest, highest]; else the range error at the key's path.
QVector<double> allWithin(const Zan::JsonObjWithPath &json, const QString &key, const QVector<double> &values,
                          double lowest, double highest);
// The point, when each coordinate lies in [-MaxCoordinate, MaxCoordinate]; else the range error at the
// key's path.
Zan::Point withinBounds(const Zan::JsonObjWithPath &json, const QString &key, const Zan::Point &point);
// The point at key, of three numbers each within bounds; else the reader's or the range error at the
// key's path.
Zan::Point pointAt(const Zan::JsonObjWithPath &json, const QString &key);
// As above for an optional point: fallback when the key holds no array of three.
Zan::Point pointAt(const Zan::JsonObjWithPath &json, const QString &key, const Zan::Point &fallback);

} // namespace Qel::DefinitionRanges
