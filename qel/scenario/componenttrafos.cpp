/*
 * Computes where each component of a loudspeaker system lies and how it is turned, as one affine
 * transformation per component. componentTrafos picks the calculation by system category: line
 * arrays accumulate tilt and position from link to link, cluster elements are placed independently
 * of each other under a common mount angle, and a single speaker uses its first link. Angles come
 * in as degrees and are converted to radians here, before the transformations are built.
 */
#include "qel/scenario/componenttrafos.h"

#include "qel/listeners/areageometry.h"
#include "qel/speakers/systemcomponentgeometry.h"

#include <cmath>

namespace Qel::Kep {

namespace {

constexpr double Pi = 3.14159265358979323846;

// ComponentChain carries the category as a plain int that is matched against these values, so
// renumbering them changes which calculation a system gets.
enum SystemCategory { LineArray = 0, Cluster = 1, Single = 2, BeamLineArray = 3, BeamCluster = 4 };

// The x-axis angle of a component; a component turned on the ground stands on its head.
double rollRad(const ComponentPlacement &p, double extraDeg = 0.0)
{
    return (p.psiDeg + extraDeg) * RadPerDeg + (p.turnedOnGround ? Pi : 0.0);
}

} // namespace

ComponentPlacement placementOf(const SystemComponentGeometry &geometry)
{
    ComponentPlacement p;
    p.groundPosition = geometry.groundPosition;
    p.move = geometry.move;
    // The geometry keeps "rotate" reversed.
    p.phiDeg = geometry.rotation[2];
    // Index 1 is the middle angle and keeps its place: a rotation of {10, 20, 30} gives phi 30,
    // theta 20 and psi 10.
    p.thetaDeg = geometry.rotation[1];
    p.psiDeg = geometry.rotation[0];
    p.turnedOnGround = geometry.isTurnedOnGround;
    return p;
}

QVector<Zan::AffineTransformation> lineArrayTrafos(const QVector<ChainLink> &links, bool stackedUpwards)
{
    QVector<Zan::AffineTransformation> trafos;
    trafos.reserve(links.size());
    Zan::Point chain;
    double tilt = 0.0;
    for (int i = 0; i < links.size(); ++i) {
        const ChainLink &link = links[i];
        const ComponentPlacement &g = link.placement;
        // Mount angles add up with a negative sign: angles of 4 and 2 degrees tilt the first
        // component by -4 and the second by -6 degrees.
        tilt -= link.mountAngleDeg * RadPerDeg;
        const double ct = std::cos(tilt), st = std::sin(tilt);
        Zan::Point origin = chain;
        if (stackedUpwards) {
            // Mirrored in z: the component stands on its ground position.
            const Zan::Point &gp = g.groundPosition;
            // The ground position is turned by the tilt before it is subtracted. Without tilt, a
            // ground z of -0.2 puts the first component at z 0.2; after a pivot of z -0.4 the
            // second one lies at 0.4 + 0.2 = 0.6.
            origin = {chain.x - (ct * gp.x + st * gp.z), chain.y - gp.y, -chain.z - (ct * gp.z - st * gp.x)};
        }
        // The move is added untilted and to this origin alone; it does not enter the chain, so
        // later components stay where they are.
        origin = origin + g.move;
        // Mirroring in z reverses the sense of the tilt, hence the opposite sign for a stacked
        // array.
        const double a = g.thetaDeg * RadPerDeg + (stackedUpwards ? -tilt : tilt);
        const double b = g.phiDeg * RadPerDeg;
        // A hanging array ignores turnedOnGround, which is why rollRad, adding the half turn in
        // either direction, is not used here.
        const double c = g.psiDeg * RadPerDeg + (stackedUpwards && g.turnedOnGround ? Pi : 0.0);
        trafos.append(Zan::AffineTransformation(a, b, c, origin, false));
        // The pivot is turned by this link's tilt, so the chain must advance after the component
        // is placed and before the next angle is added. The last link's pivot is not read.
        if (i < links.size() - 1) {
            const Zan::Point &p = link.pivotToNext;
            chain.x += ct * p.x - st * p.z;
            chain.y += p.y;
            chain.z += ct * p.z + st * p.x;
        }
    }
    return trafos;
}

QVector<Zan::AffineTransformation> clusterTrafos(const QVector<ClusterPlacement> &elements, double mountAngleDeg)
{
    QVector<Zan::AffineTransformation> trafos;
    trafos.reserve(elements.size());
    const double m = mountAngleDeg * RadPerDeg;
    const double cm = std::cos(m), sm = std::sin(m);
    for (const ClusterPlacement &e : elements) {
        const ComponentPlacement &g = e.placement;
        const Zan::Point d = e.position - g.groundPosition;
        // Turns the offset about the y-axis by the mount angle: at 90 degrees an offset of (1, 0,
        // 0) becomes (0, 0, -1).
        const Zan::Point origin{cm * d.x + sm * d.z, d.y, cm * d.z - sm * d.x};
        // With theta 10, an element theta of 5 and a mount angle of 20 degrees this gives -5, or
        // 35 for a component turned on the ground.
        const double a = (g.thetaDeg + e.thetaDeg) * RadPerDeg + (g.turnedOnGround ? m : -m);
        const double b = (g.phiDeg + e.phiDeg) * RadPerDeg;
        trafos.append(Zan::AffineTransformation(a, b, rollRad(g, e.psiDeg), origin, false));
    }
    return trafos;
}

Zan::AffineTransformation singleSpeakerTrafo(const ComponentPlacement &g, double mountAngleDeg)
{
    const double m = mountAngleDeg * RadPerDeg;
    const double a = g.thetaDeg * RadPerDeg + (g.turnedOnGround ? m : -m);
    const Zan::Point origin{-g.groundPosition.x, -g.groundPosition.y, -g.groundPosition.z};
    return Zan::AffineTransformation(a, g.phiDeg * RadPerDeg, rollRad(g), origin, false);
}

QVector<Zan::AffineTransformation> componentTrafos(const ComponentChain &chain)
{
    switch (chain.systemCategory) {
    case LineArray:
    case BeamLineArray:
        return lineArrayTrafos(chain.links, chain.stackedUpwards);
    case Cluster:
    case BeamCluster:
        return clusterTrafos(chain.elements, chain.clusterMountAngleDeg);
    case Single:
        // Calling front() on an empty vector is undefined, so a single speaker without a link
        // gives no transformation.
        if (chain.links.isEmpty())
            return {};
        return {singleSpeakerTrafo(chain.links.front().placement, chain.links.front().mountAngleDeg)};
    default:
        return {};
    }
}

} // namespace Qel::Kep
