// Rigging statics, pinpoint and warnings of loudspeaker systems.

#include "qel/scenario/loudspeakersystemobject.h"

#include "qel/logging.h"
#include "qel/scenario/fieldkeys.h"
#include "qel/scenario/loudspeakercomponentobject.h"
#include "qel/scenario/rigging.h"
#include "qel/scenario/riggingwarnings.h"
#include "qel/scenario/systemplacement.h"
#include "qel/speakers/framedescription.h"
#include "qel/speakers/speakercomponentdescription.h"
#include "qel/speakers/speakerlibrary.h"

#include <QVector3D>

namespace Qel {

namespace {

using ComponentId = DsdId::IdType<DsdId::ComponentPhantom>;


QVector3D toVector3D(const Zan::Point &p)
{
    return QVector3D(float(p.x), float(p.y), float(p.z));
}

// Masses and transforms of the components, as many as both cover (a cluster whose setup does not
// match its rows has fewer transforms).
struct Statics
{
    QVector<Kep::ComponentMass> masses;
    QVector<Zan::AffineTransformation> trafos;
};

// Only masses is cut to the shorter of the two lists; trafos stays as componentTrafos() returned
// it. A loop that indexes both must therefore run to masses.size().
Statics staticsOf(const LoudspeakerSystemObject *system)
{
    Statics s;
    s.trafos = Kep::componentTrafos(system);
    const QVector<LoudspeakerComponentObject *> components = system->components();
    for (int i = 0; i < components.size() && i < s.trafos.size(); ++i) {
        const SystemComponentGeometry g = components.at(i)->geometry();
        s.masses.append({g.weight, g.gravityCentre});
    }
    return s;
}

} // namespace

// Sums the weights from component k to the last one. A negative k counts as 0 and a k past the end
// gives 0: with weights 10, 20 and 30, k = 1 gives 50 and k = 3 gives 0.
double LoudspeakerSystemObject::weightFromComponent(int k) const
{
    double sum = 0.0;
    const QVector<LoudspeakerComponentObject *> parts = components();
    for (int i = std::max(k, 0); i < parts.size(); ++i)
        sum += parts.at(i)->weight();
    return sum;
}

// The null vector stands for "nothing from k on", which includes a system without components,
// where even k = 0 ends here.
QVector3D LoudspeakerSystemObject::gravityCentreFromComponent(int k) const
{
    if (k >= nComponents())
        return {};
    const Statics s = staticsOf(this);
    return Kep::gravityCentreFromComponent(s.masses, s.trafos, k);
}

QVector3D LoudspeakerSystemObject::gravityCentre() const
{
    return gravityCentreFromComponent(0);
}

// The origin is returned both when there are no transforms and when the chosen index yields no pin
// point, so a caller can't tell these from a real coordinate. calculateDelta() asks
// Kep::pinpointCoordinate() itself to keep that difference.
QVector3D LoudspeakerSystemObject::pinpointCoordinate() const
{
    const QVector<Zan::AffineTransformation> trafos = Kep::componentTrafos(this);
    if (trafos.isEmpty())
        return {};
    return Kep::pinpointCoordinate(baseFrameDescription().pinPoints, pinpoint(), trafos.first()).value_or(QVector3D());
}

// Chooses without storing: updatePinpoint() keeps both results, computePinpointDistanceOnLoad()
// only the distance. Index -1 with distance 0 means that there is no frame or no transform to
// choose from.
std::pair<int, float> LoudspeakerSystemObject::calculatePinpoint() const
{
    const FrameDescription frame = baseFrameDescription();
    const QVector<Zan::AffineTransformation> trafos = Kep::componentTrafos(this);
    if (frame.geometry.id.isEmpty() || trafos.isEmpty())
        return {-1, 0.0f};
    const Kep::PinpointChoice choice = Kep::choosePinpoint(gravityCentre(), frame.pinPoints, trafos.first());
    return {choice.index, choice.distance};
}

void LoudspeakerSystemObject::updatePinpoint()
{
    // A pinpoint set by hand stays as it is, and the last stored distance with it.
    if (isManualPinpoint())
        return;
    const auto [index, distance] = calculatePinpoint();
    // Stored before the change is reported, so that warnings() read in answer to the report
    // already uses the new distance.
    m_pinpointDistance = distance;
    reportChanged(setInternal(LsField::Pinpoint, index));
}

double LoudspeakerSystemObject::calculateDelta() const
{
    const QVector<Zan::AffineTransformation> trafos = Kep::componentTrafos(this);
    if (trafos.isEmpty())
        return 0.0;
    // The pin is passed on as an optional, which leaves the case of no pin point to
    // riggingDeltaDeg().
    const auto pin = Kep::pinpointCoordinate(baseFrameDescription().pinPoints, pinpoint(), trafos.first());
    return Kep::riggingDeltaDeg(gravityCentre(), pin);
}

// The delta is a correction to the angle the first component has now, not an angle of its own: a
// mount angle of 2 with a delta of -0.5 gives 1.5.
double LoudspeakerSystemObject::calculateBaseMountAngle() const
{
    const double base = nComponents() > 0 ? component(0)->mountAngle() : 0.0;
    return base + calculateDelta();
}

void LoudspeakerSystemObject::updateBaseMountAngle()
{
    if (nComponents() > 0)
        component(0)->setMountAngle(calculateBaseMountAngle());
}

// The two modes adjust opposite ends. With a manual pinpoint the pin is fixed and the first
// component's angle follows; otherwise the angle is kept and the pin is chosen anew. A frame
// without pin points leaves both untouched.
void LoudspeakerSystemObject::updateMounting()
{
    if (baseFrameDescription().pinPoints.isEmpty())
        return;
    if (isManualPinpoint())
        updateBaseMountAngle();
    else
        updatePinpoint();
}

void LoudspeakerSystemObject::notifyAngleChanged()
{
    // While the flag is set, a change of angle neither adjusts the mounting nor reports anything.
    if (m_adjusting)
        return;
    updateMounting();
    // Reported even if the mounting stayed the same, since both fields are calculated from the
    // angles that have just changed.
    reportChanged({CalcField::Delta, CalcField::Warnings});
}

void LoudspeakerSystemObject::finishSetting(const QString &key, const QVariant &value)
{
    // The base class goes first; the mode is read only after it has finished with the new value.
    DeviceObject::finishSetting(key, value);
    if (key != LsField::IsManualPinpoint && key != LsField::Pinpoint)
        return;
    // In automatic mode the pin is not the user's choice, so the mount angle must not be turned to
    // fit it.
    if (!isManualPinpoint())
        return;
    updateBaseMountAngle();
    reportChanged({CalcField::Delta, CalcField::Warnings});
}

// Gives the null vector for a k outside the components. Pivots are collected from the first
// component up to k, as the position of k builds on those before it.
QVector3D LoudspeakerSystemObject::defaultRelPosOfComponent(int k) const
{
    if (k < 0)
        return {};
    const FrameDescription frame = baseFrameDescription();
    const QVector<LoudspeakerComponentObject *> parts = components();
    QVector<Zan::Point> selfPivots;
    for (int i = 0; i <= k && i < parts.size(); ++i) {
        const SystemComponentGeometry g = parts.at(i)->geometry();
        // Each pivot is the one for a connection to the component's own geometry, not to its
        // actual neighbour in the system.
        selfPivots.append(g.pivotForConnectionTo(g, frame));
    }
    if (k >= selfPivots.size())
        return {};
    return Kep::defaultRelPosOfComponent(selfPivots, k, lineArrayDirection() == 1);
}

QVector3D LoudspeakerSystemObject::avgReferencePoint() const
{
    const QVector<Zan::AffineTransformation> trafos = Kep::componentTrafos(this);
    const QVector<LoudspeakerComponentObject *> parts = components();
    QVector3D sum;
    int n = 0;
    for (int i = 0; i < parts.size() && i < trafos.size(); ++i) {
        const SpeakerComponentDescription d = parts.at(i)->speakerDescription();
        // Rows without a speaker description count neither in the sum nor in n, so they don't pull
        // the average towards the origin.
        if (d.geometry.id.isEmpty())
            continue;
        // The reference point is given in the component's own coordinates; the inverse transform
        // takes it into those of the system, where the points can be averaged.
        sum += toVector3D(trafos.at(i).inverseTransformPoint(d.referencePoint));
        ++n;
    }
    if (n == 0) {
        // No cabinet to average over: the system's own origin.
        qCWarning(lcScenario) << "No speaker component in" << name() << ": reference point taken as (0, 0, 0)";
        return {};
    }
    return sum / float(n);
}

float LoudspeakerSystemObject::pinpointDistance() const
{
    return m_pinpointDistance;
}

// Const although it fills m_pinpointDistance, which is therefore mutable. The stored pinpoint
// index is left alone, so loading changes no field.
void LoudspeakerSystemObject::computePinpointDistanceOnLoad() const
{
    // The distance is not stored; without it the range warning would wait for the next automatic choice.
    if (m_components.empty() || !hasRigging() || isManualPinpoint())
        return;
    if (baseFrameDescription().pinPoints.isEmpty())
        return;
    m_pinpointDistance = calculatePinpoint().second;
}

LoudspeakerSystemObject::Warnings LoudspeakerSystemObject::warnings() const
{
    Kep::RiggingWarningInputs in;
    in.subsystemConflict = m_subsystemConflict;
    in.hasRigging = hasRigging();
    // Without rigging only the subsystem conflict is passed on; the remaining inputs keep their
    // defaults.
    if (in.hasRigging) {
        const FrameDescription frame = baseFrameDescription();
        const SpeakerLibrary *library = speakerLib();
        const QVector<LoudspeakerComponentObject *> parts = components();
        in.frameName = frame.geometry.name;
        in.nComponents = parts.size();
        // "total" takes the place of a component type here and asks for the limit on the number of
        // all components together.
        in.totalLimit = frame.numberLimit(ComponentId(QStringLiteral("total")));
        const QMap<QString, int> counts = componentCountByType();
        for (auto it = counts.constBegin(); it != counts.constEnd(); ++it) {
            const ComponentId id(it.key());
            // Without a library the type has an empty name, but its count and limit are still
            // checked.
            const QString typeName = library ? library->geometryForId(id).name : QString();
            in.countsByTypeId.insert(it.key(), {typeName, it.value(), frame.numberLimit(id)});
        }
        const Statics s = staticsOf(this);
        QVector<Kep::PinLoadCase> cases;
        // One case for each pair of neighbours: three components give the pairs 0-1 and 1-2, and
        // fewer than two give none. Going by masses.size() keeps every index valid in parts and
        // trafos too.
        for (int i = 0; i + 1 < s.masses.size(); ++i) {
            const SystemComponentGeometry upper = parts.at(i)->geometry();
            const SystemComponentGeometry lower = parts.at(i + 1)->geometry();
            const SystemComponentGeometry::Connection c = upper.connectionTo(lower, frame);
            Kep::PinLoadCase pin{upper.name, lower.name, c.loadLimit, c.rearAnchor, s.trafos.at(i + 1), 0.0, {}};
            if (c.loadLimit) {
                // The pin carries the lower component and everything after it: with weights 10, 20
                // and 30 the pin between the first two carries 50. A connection without a load
                // limit skips this sum and keeps 0.
                pin.weightBelow = Kep::weightFromComponent(s.masses, i + 1);
                pin.gravityCentreBelow = Kep::gravityCentreFromComponent(s.masses, s.trafos, i + 1);
            }
            cases.append(pin);
        }
        in.overloadedConnections = Kep::overloadedConnections(cases);
        in.frameHasPinpoints = !frame.pinPoints.isEmpty();
        in.manualPinpoint = isManualPinpoint();
        in.pinpointDistance = m_pinpointDistance;
    }
    Warnings list;
    for (const Kep::Warning &w : Kep::riggingWarnings(in))
        list.append(w);
    return list;
}

} // namespace Qel
