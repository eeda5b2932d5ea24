#pragma once

#include <QVector>

namespace Qel::Kep {

// The allowed angle of a connection nearest to the requested one (a tie goes to the lower one), in
// the order the speaker library lists the angles. A connection without any allowed angle keeps the
// requested one, logged.
double closestAllowedAngle(const QVector<double> &allowedDeg, double requestedDeg);

} // namespace Qel::Kep
