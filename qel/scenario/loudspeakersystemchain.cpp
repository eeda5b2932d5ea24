// The component chain of loudspeaker systems: its length, base setup, cluster, type changes, angles
// and rigging summaries.

#include "qel/scenario/loudspeakersystemobject.h"

#include "qel/logging.h"
#include "qel/scenario/devicesmodel.h"
#include "qel/scenario/fieldkeys.h"
#include "qel/scenario/loudspeakercomponentobject.h"
#include "qel/scenario/mountangle.h"
#include "qel/speakers/clustersetupdescription.h"
#include "qel/speakers/framedescription.h"
#include "qel/speakers/riggingsummary.h"
#include "qel/speakers/speakerlibrary.h"
#include "qel/speakers/speakersystemdescription.h"
#include "qel/store/scenariodbmanager.h"
#include "qel/store/sqlfunctions.h"

#include <QScopeGuard>
#include <QSqlQuery>

namespace Qel {

namespace {

using ComponentId = DsdId::IdType<DsdId::ComponentPhantom>;


// For log messages only: keeps an empty name visible in the text.
QString nameOrUnknown(const QString &name)
{
    return name.isEmpty() ? QStringLiteral("-- unknown --") : name;
}

} // namespace

// The order matters: upper is the index nearer the start of the chain and its geometry is asked
// for the connection to the lower one. Both indexes must exist. An empty list is taken by
// finishComponentTypeChange to mean that the two types do not fit together.
QVector<double> LoudspeakerSystemObject::allowedAnglesBetween(int upper, int lower) const
{
    const FrameDescription base = baseFrameDescription();
    return component(upper)->geometry().connectionTo(component(lower)->geometry(), base).allowedAngles;
}

// The first component has nothing above it, so its angle is stored as given; component 3, say, is
// limited to the angles between 2 and 3. The angle goes through set and therefore notifies the
// system, unlike setMountAngle. Returns the angle handed to the component, which may differ from
// the one asked for.
double LoudspeakerSystemObject::setComponentToClosestAngle(double angle, int index)
{
    LoudspeakerComponentObject *target = component(index);
    const double chosen = index == 0 ? angle : Kep::closestAllowedAngle(allowedAnglesBetween(index - 1, index), angle);
    target->set(ComponentField::MountAngle, chosen);
    return chosen;
}

// Beam-steered systems get no connections here. The ports carry the component's position, so it
// must already be in the chain when this is called; a frame has no ports and adds nothing.
void LoudspeakerSystemObject::connectComponentInputsToVm(const LoudspeakerComponentObject *component)
{
    if (hasBeamsteering())
        return;
    for (const QString &port : component->availableInputs())
        devicesModel()->addSpeakerComponentConnectionFromVM(myId(), port);
}

// Returns the new row's id, from which the caller builds the object. Angle, gain and filter
// setting start at 0, and a failing insert throws.
int LoudspeakerSystemObject::insertComponentRow(const QString &typeId)
{
    QSqlQuery query(db());
    query.prepare(QStringLiteral("\n\t\t\t\t\tINSERT INTO line_array_component(device_id, component_type, mount_angle, "
                                 "gain, filter_setting)\n\t\t\t\t\tVALUES (?, ?, 0, 0, 0);\n\t\t\t\t"));
    query.addBindValue(myId());
    query.addBindValue(typeId);
    execOrThrow(query);
    return query.lastInsertId().toInt();
}

// Shortens or lengthens the chain at its end. From 6 to 4, the connections of components 5 and 4
// go, then the objects, then the rows. From 4 to 6, component 4 is chosen to follow 3 and
// component 5 to follow the new 4, each time as the first type its predecessor allows. The result
// may be shorter than asked for, so callers read nComponents() afterwards.
void LoudspeakerSystemObject::setNComponents(int n)
{
    const SpeakerSystemDescription system = description();
    if (system.allowedComponentIds().isEmpty()) {
        qCCritical(lcScenario) << "Cannot save components: not defined for" << nameOrUnknown(system.name);
        return;
    }
    ScenarioDbManager::TransitionLock lock(dbManager());
    loadComponentsIfNeeded();
    n = std::max(n, 0);
    // The rows of these are deleted below: what they hold unsaved must not be written first, as the
    // save that opens the work would.
    for (int i = n; i < int(m_components.size()); ++i)
        m_components[size_t(i)]->discardPendingChanges();
    carryOutSqlNow([&]() {
        const int c = int(m_components.size());
        if (n < c) {
            // Read before dropComponents, because the object that knows the id is gone afterwards.
            const int firstGone = components().at(n)->myId();
            // The connections are found by component index, so they are removed while the chain
            // still has its old length.
            for (int i = c - 1; i >= n; --i)
                devicesModel()->sqlRemoveAllConnectionsToComponent(this, i);
            dropComponents(n, true);
            QSqlQuery query(db());
            // Deleting by id cuts off the tail only because ids rise along the chain; a component
            // inserted in the middle with a newer id would break this.
            query.prepare(QStringLiteral("DELETE FROM line_array_component WHERE device_id=? AND id>=?;"));
            query.addBindValue(myId());
            query.addBindValue(firstGone);
            execOrThrow(query);
            return;
        }
        const FrameDescription base = baseFrameDescription();
        for (int b = c; b < n; ++b) {
            if (b == 0) {
                // Nothing to follow: a chain always keeps at least the component it was made with.
                qCWarning(lcScenario) << "Cannot grow" << name() << ": it has no component to follow";
                return;
            }
            // Asks the component added in the previous pass, so buildComponent must have put it
            // into the chain by then.
            const QList<ComponentId> next = component(b - 1)->geometry().allowedNextComponentIds(system, base);
            if (next.isEmpty()) {
                qCWarning(lcScenario) << "Cannot grow" << name() << "beyond" << b << "components:"
                                      << component(b - 1)->componentTypeId() << "has no allowed successor";
                return;
            }
            // The row has to exist first, since the object is built from its id.
            LoudspeakerComponentObject *added = buildComponent(insertComponentRow(next.first().toString()));
            connectComponentInputsToVm(added);
        }
    });
    // Reached even when growing stopped early: the returns above leave only the lambda, and
    // components added before the stop remain.
    adaptToComponentNumber();
}

// The id names a frame for a system with rigging and a cluster setup for any other. Either way all
// components and connections are replaced, so angles, gains and filter settings set before are
// lost. The changed keys are returned, not reported here.
QSet<QString> LoudspeakerSystemObject::setBaseSetup(const QString &id)
{
    qCDebug(lcScenario) << "setBaseSetup on" << name() << ":" << id;
    ScenarioDbManager::TransitionLock lock(dbManager());
    if (hasRigging()) {
        const SpeakerSystemDescription system = description();
        const SpeakerLibrary *library = speakerLib();
        const FrameDescription frame = library ? library->frameDescriptionByKey(ComponentId(id)) : FrameDescription();
        // The objects are dropped before their rows, so that none is left showing a deleted row.
        forgetComponents();
        carryOutSqlNow([&]() {
            devicesModel()->sqlRemoveAllConnectionsToDevice(this);
            sqlDeleteAllComponents();
            sqlTransformToLineArray(system, frame);
        });
        adaptToComponentNumber();
        return {LsField::IsManualPinpoint, LsField::Pinpoint, CalcField::BaseSetup,
                CalcField::Weight, CalcField::Warnings,
                CalcField::NComponentsWoBaseframe};
    }
    // Stored first, because rebuildCluster reads the setup back from the system.
    setInternal(LsField::ClusterSetup, id);
    rebuildCluster();
    return {LsField::ClusterSetup, CalcField::Weight};
}

void LoudspeakerSystemObject::rebuildCluster()
{
    forgetComponents();
    const SpeakerSystemDescription system = description();
    const ClusterSetupDescription setup = clusterSetup();
    // Connections go before the components they lead to, and the old rows before the new ones are
    // built, so the two sets never mix.
    carryOutSqlNow([&]() {
        devicesModel()->sqlRemoveAllConnectionsToDevice(this);
        sqlDeleteAllComponents();
        devicesModel()->sqlBuildClusterComponents(system, setup, myId());
    });
    adaptToComponentNumber();
}

void LoudspeakerSystemObject::sqlDeleteAllComponents()
{
    QSqlQuery query(db());
    query.prepare(QStringLiteral("DELETE FROM line_array_component WHERE device_id=?;"));
    query.addBindValue(myId());
    execOrThrow(query);
}

// Expects the old component rows to be deleted already and to run inside the caller's
// carryOutSqlNow. The new field values are collected in the cache and reach the table with the
// single update near the end.
void LoudspeakerSystemObject::sqlTransformToLineArray(const SpeakerSystemDescription &system,
                                                      const FrameDescription &frame)
{
    // Read first: the cache takes values only into a record it holds.
    get(LsField::SystemType);
    setInCache(LsField::SystemType, system.id.toString());
    // A null string, not an empty one: a line array has no cluster setup.
    setInCache(LsField::ClusterSetup, QVariant(QVariant::String));
    setInCache(LsField::IsManualPinpoint, false);
    devicesModel()->sqlBuildDefaultLineArrayComponents(system, frame, myId());
    if (!frame.pinPoints.isEmpty()) {
        // Makes calculatePinpoint work on the rows just built and not on objects loaded earlier.
        forgetComponents();
        const auto [index, distance] = calculatePinpoint();
        m_pinpointDistance = distance;
        setInCache(LsField::Pinpoint, index);
    }
    sqlUpdateRecord(db(), recordForTable(QStringLiteral("ls")), QStringLiteral("device_loudspeaker_system"));
    // The pin point calculation may have loaded components again; they are dropped so that the
    // next access starts from the stored rows.
    forgetComponents();
}

// Makes the neighbours fit a component whose type has just changed. Its own angle is matched to
// the component above, then the one below keeps its type if any angle is allowed between them, and
// otherwise takes the first type allowed. That second change calls this method again for the next
// index: changing component 2 may replace 3, whose own call then checks 4, until a pair fits or
// the chain ends.
void LoudspeakerSystemObject::finishComponentTypeChange(LoudspeakerComponentObject *changed)
{
    m_adjusting = true;
    // Clears the flag on every way out, including the early return and an exception.
    const auto clearAdjusting = qScopeGuard([this]() { m_adjusting = false; });
    const int k = positionInSystem(changed);
    if (k < 0)
        return;
    if (k > 0)
        setComponentToClosestAngle(changed->mountAngle(), k);
    if (k + 1 < nComponents()) {
        const QVector<double> angles = allowedAnglesBetween(k, k + 1);
        if (!angles.isEmpty()) {
            setComponentToClosestAngle(component(k + 1)->mountAngle(), k + 1);
        } else {
            const QList<ComponentId> next =
                changed->geometry().allowedNextComponentIds(description(), baseFrameDescription());
            if (next.isEmpty())
                qCWarning(lcScenario) << "No type may follow" << changed->componentTypeId() << "in" << name()
                                      << ": component" << k + 1 << "left as it is";
            else
                component(k + 1)->set(ComponentField::ComponentType, next.first().toString());
        }
    }
    // The new type may have a different number of inputs, so the old connections are removed
    // before those for its current ports are added.
    carryOutSqlNow([&]() {
        devicesModel()->sqlRemoveAllConnectionsToComponent(this, k);
        connectComponentInputsToVm(changed);
    });
    adaptToComponentNumber();
    updateMounting();
    reportChanged({CalcField::Weight, CalcField::Delta, CalcField::Warnings});
}

// With rigging the id is not stored on its own but read from the first component, which is the
// frame; it is empty for an empty chain.
QString LoudspeakerSystemObject::baseSetupId() const
{
    if (hasRigging())
        return nComponents() > 0 ? component(0)->frameDescription().geometry.id.toString() : QString();
    return clusterSetupId();
}

RiggingSummary LoudspeakerSystemObject::riggingSummary() const
{
    RiggingSummary summary;
    summary.systemDescription = description();
    summary.isManualPinpoint = isManualPinpoint();
    summary.pinpoint = pinpoint();
    for (const LoudspeakerComponentObject *c : components())
        summary.components.append(c->rigging());
    return summary;
}

// Applies a whole summary, such as one taken with riggingSummary. The length is settled first, so
// that the loop finds a component for each element, and the mounting is worked out once at the
// end.
void LoudspeakerSystemObject::setRiggingSummary(const RiggingSummary &summary)
{
    loadComponentsIfNeeded();
    QSet<QString> keys{CalcField::BaseSetup, CalcField::Weight};
    if (summary.systemDescription.hasRigging()) {
        set(LsField::IsManualPinpoint, summary.isManualPinpoint);
        // A pin point that was not set by hand is not taken over from the summary.
        if (summary.isManualPinpoint)
            set(LsField::Pinpoint, summary.pinpoint);
    }
    if (summary.components.size() != nComponents()) {
        keys.insert(CalcField::NComponentsWoBaseframe);
        setNComponents(summary.components.size());
    }
    const bool steered = summary.systemDescription.hasBeamsteering();
    // Only the elements present apply when the count could not be changed.
    const int n = std::min(nComponents(), int(summary.components.size()));
    // The order inside the loop matters. Setting a type resets the filter setting to 0 and may
    // move this angle or alter the next component, so the type comes first and angle, gain and
    // filter setting overwrite its side effects. Going from the top down, whatever a type change
    // did to component i + 1 is corrected in the next pass.
    for (int i = 0; i < n; ++i) {
        LoudspeakerComponentObject *c = component(i);
        const RiggingComponent &r = summary.components.at(i);
        // Equal types are not set again, which spares the reconnection and the adapting of
        // neighbours.
        if (c->componentTypeId() != r.typeId().toString())
            c->set(ComponentField::ComponentType, r.typeId().toString());
        c->setMountAngle(r.mountAngle);
        if (!steered && r.isSpeaker()) {
            c->set(ComponentField::Gain, r.gain);
            c->set(ComponentField::FilterSetting, r.filterSetting);
        }
    }
    updateMounting();
    reportChanged(keys);
}

QSet<QString> LoudspeakerSystemObject::setCalculated(const QString &name, const QVariant &value)
{
    if (name == QLatin1String(CalcField::NComponentsWoBaseframe.column())) {
        loadComponentsIfNeeded();
        // The value leaves out the base frame, which is a component too: 7 cabinets make a chain
        // of 8, and 0 leaves the frame alone.
        setNComponents(value.toInt() + 1);
        updateMounting();
        return {CalcField::Weight, CalcField::Delta, CalcField::Warnings};
    }
    if (name == QLatin1String(CalcField::BaseSetup.column())) {
        loadComponentsIfNeeded();
        return setBaseSetup(value.toString());
    }
    return DeviceObject::setCalculated(name, value);
}

} // namespace Qel
