#pragma once

// The plan geometry of a listener position, from the values of its row read in single precision as the
// views draw them.

#include <QLineF>
#include <QRectF>

namespace Qel {

// The line of length from (x, y) towards (cos φ, −sin φ): positions take their direction with the sign
// of the plan view's rotator, which measures it against the screen's downward y.
QLineF positionAimLine(float x, float y, float dirPhiDeg, double length);

// The 0.1 m square whose top-left corner is the position.
QRectF positionBoundingRect(float x, float y);

} // namespace Qel
