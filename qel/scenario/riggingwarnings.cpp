/*
 * Checks the load on the pins between components and turns the findings about a loudspeaker system
 * into translated messages. For a connection with a load limit, overloadedConnections() brings
 * both pins into system coordinates, has pinForces() split the weight between them and compares
 * the result with the limit. riggingWarnings() calculates no loads itself but takes the overloaded
 * indices as input, so the load check has to come before it.
 */
#include "qel/scenario/riggingwarnings.h"

#include "qel/logging.h"

#include <QCoreApplication>
#include <QLocale>
#include <QStringList>

#include <cmath>

namespace Qel::Kep {

namespace {

QString tr(const char *text)
{
    // Translations are looked up under this context string, so changing it would leave the
    // messages untranslated.
    return QCoreApplication::translate("Qel::LoudspeakerSystemObject", text);
}

QVector3D toVector3D(const Zan::Point &p)
{
    return QVector3D(float(p.x), float(p.y), float(p.z));
}

// Angle of the line from g to the pin against the vertical.
float angleFromVertical(const QVector3D &g, const QVector3D &pin)
{
    // Taken from the ratio alone, so the angle stays within a quarter turn either side of the
    // vertical, and a pin below g gives the same angle as one opposite it above.
    return std::atan((pin.x() - g.x()) / (pin.z() - g.z()));
}

} // namespace

PinForces pinForces(double weightBelow, const QVector3D &gravityCentre, const QVector3D &frontPin,
                    const QVector3D &rearPin)
{
    const double t1 = angleFromVertical(gravityCentre, frontPin);
    const double t2 = angleFromVertical(gravityCentre, rearPin);
    const double s = std::sin(t2 - t1);
    // Each force depends on the other pin's angle. With weight 100 and pins at -30 and +30
    // degrees, both carry 100 * 0.5 / 0.866, about 57.7. With the front pin straight above the
    // centre, t1 is 0: the front carries everything and the rear nothing.
    return {std::abs(weightBelow * std::sin(t2) / s), std::abs(weightBelow * std::sin(t1) / s)};
}

bool exceedsLoadLimit(const PinForces &forces, double loadLimit)
{
    // The finiteness test is needed because a comparison with NaN is false and would pass as
    // within the limit. A force equal to the limit is accepted.
    const auto over = [loadLimit](double f) { return !std::isfinite(f) || f > loadLimit; };
    return over(forces.front) || over(forces.rear);
}

QVector<int> overloadedConnections(const QVector<PinLoadCase> &connections)
{
    QVector<int> noted;
    for (int i = 0; i < connections.size(); ++i) {
        const PinLoadCase &c = connections[i];
        if (!c.loadLimit)
            continue;
        // Only x and z decide whether the anchor counts as undefined; y is not looked at.
        if (c.rearAnchor.x == 0.0 && c.rearAnchor.z == 0.0) {
            qCWarning(lcScenario) << "WLL calculation fail: rear_anchor undefined (or 0) for" << c.upperName << "->"
                                  << c.lowerName;
            continue;
        }
        const QVector3D front = toVector3D(c.lowerTrafo.origin());
        const QVector3D rear = toVector3D(c.lowerTrafo.inverseTransformPoint(c.rearAnchor));
        if (exceedsLoadLimit(pinForces(c.weightBelow, c.gravityCentreBelow, front, rear), *c.loadLimit))
            noted.append(i);
    }
    return noted;
}

QVector<Warning> riggingWarnings(const RiggingWarningInputs &in)
{
    QVector<Warning> list;
    // Placed ahead of the rigging test because this error applies to systems without rigging too.
    if (in.subsystemConflict)
        list.append({WarningLevel::Error, tr("Speaker System gets signal from source<br/>readily associated with "
                                             "another Subsystem.<br/>Simulation will fail.")});
    if (!in.hasRigging)
        return list;
    // The frame is taken off the count: with a limit of 12, 13 components including the frame pass
    // and 14 are reported.
    if (in.totalLimit && in.nComponents - 1 > *in.totalLimit)
        list.append({WarningLevel::Error, tr("Total number of components allowed for <b>%1</b> exceeded")
                                              .arg(in.frameName)});
    for (const TypeCount &t : in.countsByTypeId)
        if (t.limit && t.count > *t.limit)
            list.append({WarningLevel::Error, tr("Number of <b>%1</b>s allowed for <b>%2</b> exceeded")
                                                  .arg(t.name, in.frameName)});
    if (!in.overloadedConnections.isEmpty()) {
        QStringList at;
        // Connection i joins components i and i + 1, so the number shown is the index of the lower
        // component, with the frame as 0. Indices 0 and 2 read "1, 3" in a single warning.
        for (int i : in.overloadedConnections)
            at.append(QLocale().toString(i + 1));
        list.append({WarningLevel::Warning, tr("Working load per pin exceeded at component %1.<br/>Additional "
                                               "rigging hardware required")
                                                .arg(at.join(QStringLiteral(", ")))});
    }
    if (in.frameHasPinpoints && !in.manualPinpoint && in.pinpointDistance > 0.1f)
        list.append({WarningLevel::Warning,
                     tr("Gravity centre out of pinpoint range<br/>Additional flying hardware required")});
    return list;
}

} // namespace Qel::Kep
