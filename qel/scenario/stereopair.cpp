/*
 * Derives the parameters of a stereo pair from two positions and two aims, and turns a new value
 * for one parameter back into position and aim writes for both members. stereoPair takes a
 * snapshot, stereoParameter reads one value from it, and stereoWrites computes from the same
 * snapshot without changing it. Once the writes are applied, a new snapshot is needed before the
 * next change. The swapped flag ties both directions together: it sets the sign of the axis and
 * which member turns which way.
 */
#include "qel/scenario/stereopair.h"

#include "qel/listeners/areageometry.h"
#include "qel/scenario/fieldkeys.h"

#include <cmath>

namespace Qel::Kep {

namespace {

// Adds or takes off one turn at most, so the argument has to lie within -540 to 540 for a result
// within -180 to 180. -190 becomes 170, while -180 and 180 both stay as they are.
double wrap180(double a)
{
    if (a < -180.0)
        return a + 360.0;
    if (a > 180.0)
        return a - 360.0;
    return a;
}

double wrap360(double a)
{
    return correctedOnceDeg(a);
}

// Where the pair's axis points for a facing direction: phi is the axis angle plus 90 degrees.
QVector2D axisFor(double phiDeg, float length)
{
    return QVector2D(float(length * std::sin(phiDeg * RadPerDeg)), float(length * std::cos(phiDeg * RadPerDeg)));
}

// d runs from A to B, so the members lie half of it to either side of the centre: centre x 3 with
// d.x 4 gives A 1 and B 5.
void placeMembers(QVector<StereoMemberWrite> &w, const QVector2D &centre, const QVector2D &d, bool x, bool y)
{
    if (x)
        w.append({0, LsField::PosX, double(centre.x() - d.x() / 2)});
    if (y)
        w.append({0, LsField::PosY, double(centre.y() - d.y() / 2)});
    if (x)
        w.append({1, LsField::PosX, double(centre.x() + d.x() / 2)});
    if (y)
        w.append({1, LsField::PosY, double(centre.y() + d.y() / 2)});
}

} // namespace

StereoPair stereoPair(const QVector2D &posA, double aimADeg, const QVector2D &posB, double aimBDeg)
{
    StereoPair p;
    p.aimADeg = aimADeg;
    p.aimBDeg = aimBDeg;
    p.centre = (posA + posB) * 0.5f;
    p.distance = posB - posA;
    double g = (aimADeg + aimBDeg) * 0.5;
    // The plain mean of 350 and 10 is 180, opposite to where both aim. With more than half a turn
    // between the aims the middle lies 180 degrees away, here at 0.
    if (std::abs(aimBDeg - aimADeg) > 180.0)
        g -= 180.0;
    g = wrap360(g);
    const float length = p.distance.length();
    if (!(length == 0.0f)) {
        // Inverse of axisFor: B - A = (0, 2) gives m = -90. Aims of 350 and 10 make g 0 and g - m
        // 90, so phi is 0. Two aims of 180 make g - m 270, wrapped to -90: the pair is swapped and
        // phi is 180.
        const double m = double(std::atan2(-p.distance.y(), p.distance.x()) / float(RadPerDeg));
        p.swapped = wrap180(g - m) < 0.0;
        p.phiDeg = wrap360(p.swapped ? m - 90.0 : m + 90.0);
    } else {
        p.phiDeg = g;
    }
    const double rA = wrap180(p.phiDeg - (p.swapped ? aimBDeg : aimADeg));
    const double rB = wrap180(p.phiDeg - (p.swapped ? aimADeg : aimBDeg));
    const double t = (rA - rB) * 0.5;
    // The offsets from phi must cancel out: phi 0 with aims 350 and 10 gives 10 and -10, hence
    // alpha 10. Aims 350 and 20 leave a sum of -10, and alpha stays unset.
    if (std::abs(t) < 90.0 && std::abs(rA + rB) < 0.05)
        p.alphaDeg = t;
    return p;
}

QVariant stereoParameter(const StereoPair &pair, const QString &name)
{
    if (name == QLatin1String("x"))
        return pair.centre.x();
    if (name == QLatin1String("y"))
        return pair.centre.y();
    if (name == QLatin1String("d"))
        return pair.distance.length();
    if (name == QLatin1String("phi"))
        return pair.phiDeg;
    if (name == QLatin1String("alpha") && pair.alphaDeg)
        return *pair.alphaDeg;
    return {};
}

QVector<StereoMemberWrite> stereoWrites(const StereoPair &pair, const QString &name, double value)
{
    QVector<StereoMemberWrite> w;
    QVector2D centre = pair.centre;
    QVector2D d = pair.distance;
    if (name == QLatin1String("x")) {
        centre.setX(float(value));
        placeMembers(w, centre, d, true, false);
    } else if (name == QLatin1String("y")) {
        centre.setY(float(value));
        placeMembers(w, centre, d, false, true);
    } else if (name == QLatin1String("d")) {
        const float length = d.length();
        // Members on the same spot have no axis to scale: lay it out across the facing direction.
        d = length == 0.0f ? axisFor(pair.phiDeg, float(value)) : d * float(value / length);
        placeMembers(w, centre, d, true, true);
    } else if (name == QLatin1String("alpha")) {
        const double alpha = wrap180(value);
        // Undoes the alpha formula of stereoPair, which measures rA from B's aim when the pair is
        // swapped; the signs therefore change places with it.
        w.append({0, LsField::DirPhi, wrap360(pair.phiDeg + (pair.swapped ? alpha : -alpha))});
        w.append({1, LsField::DirPhi, wrap360(pair.phiDeg + (pair.swapped ? -alpha : alpha))});
    } else if (name == QLatin1String("phi")) {
        const double phi = wrap360(value);
        // In a swapped pair phi points from B to A; the negative length keeps d running from A to
        // B, so the members do not trade places.
        const float length = pair.swapped ? -d.length() : d.length();
        d = axisFor(phi, length);
        // Aims that are not symmetric turn by the same difference as the pair.
        const double aimA = pair.alphaDeg ? phi + (pair.swapped ? *pair.alphaDeg : -*pair.alphaDeg)
                                          : pair.aimADeg + (phi - pair.phiDeg);
        const double aimB = pair.alphaDeg ? phi + (pair.swapped ? -*pair.alphaDeg : *pair.alphaDeg)
                                          : pair.aimBDeg + (phi - pair.phiDeg);
        w.append({0, LsField::PosX, double(centre.x() - d.x() / 2)});
        w.append({0, LsField::PosY, double(centre.y() - d.y() / 2)});
        w.append({0, LsField::DirPhi, wrap360(aimA)});
        w.append({1, LsField::PosX, double(centre.x() + d.x() / 2)});
        w.append({1, LsField::PosY, double(centre.y() + d.y() / 2)});
        w.append({1, LsField::DirPhi, wrap360(aimB)});
    }
    return w;
}

} // namespace Qel::Kep
