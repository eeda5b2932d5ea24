#pragma once

#include "zan/common/point.h"

#include <QVector3D>
#include <QVector>

#include <optional>

namespace Zan {
class AffineTransformation;
}

namespace Qel::Kep {

// Statics of a rigged array over plain values. Transforms map component coordinates into system
// coordinates (inverseTransformPoint). Centres of gravity and pinpoints are single precision,
// weights are summed in double precision.

struct ComponentMass
{
    double weightKg = 0.0;
    Zan::Point gravityCentre; // in the component's own coordinates
};

// Sum of the weights of components k … n−1.
double weightFromComponent(const QVector<ComponentMass> &masses, int k);

// Centre of gravity of components k … n−1 in system coordinates; (0, 0, 0) when k ≥ n and, logged,
// when those components weigh nothing.
QVector3D gravityCentreFromComponent(const QVector<ComponentMass> &masses,
                                     const QVector<Zan::AffineTransformation> &trafos, int k);

struct PinpointChoice
{
    int index = -1; // −1: none
    float distance = 0.0f;
};

// The pinpoint nearest to the vertical through the centre of gravity (the first of equals), with
// its horizontal distance. No pinpoints: none.
PinpointChoice choosePinpoint(const QVector3D &gravityCentre, const QVector<Zan::Point> &pinpoints,
                              const Zan::AffineTransformation &baseTrafo);

// The pinpoint `index` in system coordinates; none, logged, when the index addresses no pinpoint.
std::optional<QVector3D> pinpointCoordinate(const QVector<Zan::Point> &pinpoints, int index,
                                            const Zan::AffineTransformation &baseTrafo);

// Tilt in degrees (−180 … 180] of the line from the centre of gravity to the pinpoint, measured in
// the (z, x) plane; 0 when the pinpoint lies straight above or there is none.
double riggingDeltaDeg(const QVector3D &gravityCentre, const std::optional<QVector3D> &pinpoint);

// The mount angle of the base that brings the pinpoint straight above the centre of gravity.
double baseMountAngleDeg(double currentBaseAngleDeg, const QVector3D &gravityCentre,
                         const std::optional<QVector3D> &pinpoint);

// Default position of component k relative to the system from the pivots of the chain.
// selfPivots[i]: component i's pivot for a connection to itself; needs k < selfPivots.size().
QVector3D defaultRelPosOfComponent(const QVector<Zan::Point> &selfPivots, int k, bool stackedUpwards);

} // namespace Qel::Kep
