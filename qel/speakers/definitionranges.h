#pragma once

#include "zan/common/point.h"

#include <QString>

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

// The number at key, when it lies in (0, highest]; else the range error at the key's path.
double positiveUpTo(const Zan::JsonObjWithPath &json, const QString &key, double highest);
// The point, when each coordinate lies in [-MaxCoordinate, MaxCoordinate]; else the range error at the
// key's path.
Zan::Point withinBounds(const Zan::JsonObjWithPath &json, const QString &key, const Zan::Point &point);

} // namespace Qel::DefinitionRanges
