#pragma once

#include "qel/store/kepenums.h"
#include "zan/common/point.h"
#include "zan/measurement/affinetransformation.h"

#include <QMap>
#include <QPair>
#include <QString>
#include <QVector3D>
#include <QVector>

#include <optional>

namespace Qel::Kep {

// The forces on the two pins of a connection that carries weight W with centre of gravity G: the
// front pin P1 and the rear anchor P2, all in system coordinates.
struct PinForces
{
    double front = 0.0;
    double rear = 0.0;
};

PinForces pinForces(double weightBelow, const QVector3D &gravityCentre, const QVector3D &frontPin,
                    const QVector3D &rearPin);

// A force that is not a finite number (collinear pins give 0/0) counts as exceeding the limit.
bool exceedsLoadLimit(const PinForces &forces, double loadLimit);

// One connection between component i and i + 1, as the working-load check reads it.
struct PinLoadCase
{
    QString upperName; // geometry names, for the log
    QString lowerName;
    std::optional<double> loadLimit;
    Zan::Point rearAnchor;                // in the lower component's coordinates
    Zan::AffineTransformation lowerTrafo; // of component i + 1
    double weightBelow = 0.0;             // components i + 1 … n−1
    QVector3D gravityCentreBelow;
};

// The indices i of the connections whose pins are overloaded, ascending. A connection without a
// load limit is not checked; one without a rear anchor is skipped, logged.
QVector<int> overloadedConnections(const QVector<PinLoadCase> &connections);

struct TypeCount
{
    QString name; // of the component type's geometry
    int count = 0;
    std::optional<int> limit;
};

struct RiggingWarningInputs
{
    bool subsystemConflict = false;
    bool hasRigging = false;
    QString frameName;
    int nComponents = 0; // the frame included
    std::optional<int> totalLimit;
    QMap<QString, TypeCount> countsByTypeId; // the frame included
    QVector<int> overloadedConnections;
    bool frameHasPinpoints = false;
    bool manualPinpoint = false;
    float pinpointDistance = 0.0f;
};

using Warning = QPair<WarningLevel, QString>;

// What is wrong with a loudspeaker system, errors and warnings in a fixed order.
QVector<Warning> riggingWarnings(const RiggingWarningInputs &in);

} // namespace Qel::Kep
