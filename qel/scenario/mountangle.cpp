/*
 * Picks from an ascending list the angle nearest to the request, by comparing the first entry
 * above it with the entry before.
 */
#include "qel/scenario/mountangle.h"

#include "qel/logging.h"

#include <cmath>

namespace Qel::Kep {

double closestAllowedAngle(const QVector<double> &allowedDeg, double requestedDeg)
{
    const int m = allowedDeg.size();
    if (m == 0) {
        qCWarning(lcScenario) << "No allowed angle for the connection: keeping" << requestedDeg;
        return requestedDeg;
    }
    if (m == 1)
        return allowedDeg[0];
    // Of 0, 2 and 5, a request of 3.2 gives 2 (1.2 away against 1.8).
    for (int i = 1; i < m; ++i) {
        if (allowedDeg[i] > requestedDeg) {
            const double below = allowedDeg[i - 1], above = allowedDeg[i];
            return std::abs(requestedDeg - above) < std::abs(requestedDeg - below) ? above : below;
        }
    }
    return allowedDeg[m - 1];
}

} // namespace Qel::Kep
