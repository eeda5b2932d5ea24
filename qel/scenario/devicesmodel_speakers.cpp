// Adding and cloning loudspeaker systems.

#include "qel/scenario/devicesmodel.h"

#include "qel/errors.h"
#include "qel/logging.h"
#include "qel/preset/dcruniversal.h"
#include "qel/preset/fileencryptionpw.h"
#include "qel/scenario/beamloudspeakersystemobject.h"
#include "qel/scenario/loudspeakercomponentobject.h"
#include "qel/scenario/loudspeakersystemobject.h"
#include "qel/scenario/portids.h"
#include "qel/speakers/clustersetupdescription.h"
#include "qel/speakers/framedescription.h"
#include "qel/speakers/speakercomponentdescription.h"
#include "qel/speakers/speakerlibrary.h"
#include "qel/speakers/speakersystemdescription.h"
#include "qel/store/sqlfunctions.h"
#include "zan/common/aescrypt.h"

#include <QSqlField>
#include <QSqlQuery>

namespace Qel {

namespace {

using ComponentId = DsdId::IdType<DsdId::ComponentPhantom>;
using SetupId = DsdId::IdType<DsdId::ClusterSetupPhantom>;

// The values are compared with the definition's systemCategory, so they must keep their numbers.
// addSpeakerSystemInternal uses LineArray and BeamCluster as the ends of the accepted range; a
// category added after BeamCluster needs that range check extended too.
enum SystemCategory { LineArray = 0, Cluster = 1, Single = 2, BeamLineArray = 3, BeamCluster = 4 };

// Zero without a library, which makes the callers' port loops add no connections.
int nInputs(const SpeakerLibrary *library, const ComponentId &id)
{
    return library ? library->componentForId(id).inputs.size() : 0;
}

// The bound values follow the order of the question marks; position, direction and gain are
// literals in the statement, so a new system starts at height 4.0 and zero elsewhere.
void insertSystemRow(QSqlQuery &query, int deviceId, const QString &systemId, const QVariant &clusterSetup,
                     const QVariant &manualPinpoint, int autoEqId)
{
    query.prepare(QStringLiteral("INSERT INTO device_loudspeaker_system(device_id, system_type, pos_x, pos_y, pos_z, "
                                 "dir_phi, gain, cluster_setup, is_manual_pinpoint, auto_eq_id) VALUES (?, ?, 0.0, 0.0, "
                                 "4.0, 0.0, 0.0, ?, ?, ?);"));
    query.addBindValue(deviceId);
    query.addBindValue(systemId);
    query.addBindValue(clusterSetup);
    query.addBindValue(manualPinpoint);
    // firstAutoEqId reports "none" as -1; it is stored as NULL, not as a reference to a row -1.
    query.addBindValue(autoEqId < 0 ? QVariant(QVariant::Int) : QVariant(autoEqId));
    execOrThrow(query);
}

} // namespace

// Takes the lowest id. An empty table and a failed query both give -1, so neither stops a system
// from being added.
int DevicesModel::firstAutoEqId() const
{
    QSqlQuery query(db());
    if (query.exec(QStringLiteral("SELECT id FROM auto_eq ORDER BY id LIMIT 1;")) && query.next())
        return query.value(0).toInt();
    return -1;
}

// The empty setup id makes a cluster system fall back to the first setup of its definition.
int DevicesModel::addSpeakerSystem(const DsdId::IdType<DsdId::SystemPhantom> &system, const QString &name)
{
    return addSpeakerSystemInternal(system, SetupId(), name, Zan::DeviceUniqueId());
}

int DevicesModel::addSpeakerSystemCluster(const DsdId::IdType<DsdId::SystemPhantom> &system, const SetupId &setup,
                                          const QString &name, Zan::DeviceUniqueId uniqueId)
{
    return addSpeakerSystemInternal(system, setup, name, uniqueId);
}

// Everything that can be settled without writing comes first: the definition, the automatic EQ
// and, for beam steering, the encrypted preset. Those checks log and return -1. The insert step
// then writes the rows and reports bad definitions by throwing, and the finish step works on the
// resulting object. Both steps are handed to addObjectTransaction, whose result is returned.
int DevicesModel::addSpeakerSystemInternal(const DsdId::IdType<DsdId::SystemPhantom> &systemId, const SetupId &setupId,
                                           const QString &name, Zan::DeviceUniqueId uniqueId)
{
    const SpeakerLibrary *library = speakerLib();
    const SpeakerSystemDescription system = library ? library->systemForId(systemId) : SpeakerSystemDescription();
    // An absent library and an undefined system both arrive here as a description with an empty
    // id, so one test covers them.
    if (system.id.isEmpty()) {
        qCCritical(lcScenario) << "Failed to add Speaker System:" << systemId.toString() << "is not defined";
        return -1;
    }
    const int category = system.systemCategory;
    const int autoEqId = firstAutoEqId();
    QByteArray presetBlob;
    // Only beam-steered systems get a DSP row of their own, and that row needs a preset. It is an
    // empty one for the system's DSP type, encrypted before it is stored.
    if (system.hasBeamsteering()) {
        const DCRUniversal *repository = deviceConfigRepo();
        if (!repository) {
            qCCritical(lcScenario) << "Failed to add Speaker System:" << systemId.toString() << "needs the device configuration";
            return -1;
        }
        const QByteArray xml = repository->createEmptyXmlPreset(DCRUniversal::kepPresetIdByDeviceId(system.dspTypeId));
        presetBlob = Zan::AesCrypt::encrypt(xml, FileEncryptionPw::value());
    }
    const auto insert = [&](QSqlQuery &query) {
        // Stays a null integer for systems without beam steering, so their device row has no DSP
        // link.
        QVariant dsp(QVariant::Int);
        if (system.hasBeamsteering())
            dsp = sqlInsertDsp(query, system.dspTypeId, uniqueId, 0, system.vendorId(),
                               Zan::PresetInfoList::Index(0, false, 0), presetBlob, int(Kep::FilterState::Uninitialized));
        query.prepare(QStringLiteral("INSERT INTO device(category, name, dsp_id) VALUES (1, ?, ?);"));
        query.addBindValue(name);
        query.addBindValue(dsp);
        execOrThrow(query);
        // Read this before the query is prepared again below: the id belongs to the device row
        // just inserted, and the system row, the component rows and the return value all use it.
        const int id = query.lastInsertId().toInt();
        // The switch handles line arrays in its default branch, so without this test a category
        // such as 5 or -1 would be built as a line array.
        if (category > BeamCluster || category < 0)
            throw ScenarioDataInconsistency(QStringLiteral("SystemCategory %1 unsupported").arg(category));
        switch (category) {
        case Cluster:
        case BeamCluster: {
            if (system.setups.isEmpty())
                throw ScenarioDataInconsistency(QStringLiteral("System %1 has no setups defined").arg(systemId.toString()));
            // No setup id means the first one defined; a given id must exist in this system.
            const ClusterSetupDescription setup = setupId.isEmpty() ? system.setups.first() : system.clusterSetup(setupId);
            // A setup the system lacks would leave a system without components that reads as consistent.
            if (setup.setupId.isEmpty())
                throw ScenarioDataInconsistency(QStringLiteral("System %1 has no setup %2")
                                                    .arg(systemId.toString(), setupId.toString()));
            // Clusters and single speakers store NULL for the manual pinpoint flag, whereas line
            // arrays start with false.
            insertSystemRow(query, id, systemId.toString(), setup.setupId.toString(), QVariant(QVariant::Bool), autoEqId);
            sqlBuildClusterComponents(system, setup, id);
            break;
        }
        case Single:
            insertSystemRow(query, id, systemId.toString(), QVariant(QVariant::String), QVariant(QVariant::Bool), autoEqId);
            sqlBuildDefaultSingleComponent(system, id);
            break;
        // Reached by LineArray and BeamLineArray only, given the range check above.
        default: {
            insertSystemRow(query, id, systemId.toString(), QVariant(QVariant::String), false, autoEqId);
            const QList<ComponentId> frames = system.allowedFrameIds();
            if (frames.isEmpty())
                throw ScenarioDataInconsistency(QStringLiteral("LineArray %1 has no frames defined").arg(systemId.toString()));
            // The library needs no null test here, since a system with an id can only have come
            // from it. The first allowed frame becomes the default.
            sqlBuildDefaultLineArrayComponents(system, library->frameDescriptionByKey(frames.first()), id);
            break;
        }
        }
        return id;
    };
    // The builders have added connections by now, so a routing update is triggered before the new
    // system gets its defaults. The cast yields null for any other object, which is then left
    // alone.
    const auto finish = [this](AbstractPersistentObject *object) {
        triggerRoutingUpdate();
        if (auto *added = qobject_cast<LoudspeakerSystemObject *>(object))
            finishNewSpeakerSystem(added);
    };
    return addObjectTransaction(insert, finish);
}

void DevicesModel::finishNewSpeakerSystem(LoudspeakerSystemObject *system)
{
    // A new beam-steered system's outputs come from its definition.
    if (auto *beam = qobject_cast<BeamLoudspeakerSystemObject *>(system))
        beam->resetToDefaultFilterset(true);
    // A pinpoint is worked out only for line arrays, and only if the base frame defines some to
    // choose from.
    const int category = system->systemCategory();
    if ((category == LineArray || category == BeamLineArray) && !system->baseFrameDescription().pinPoints.isEmpty())
        system->updatePinpoint();
}

// Gain and filter setting start at 0. The mount angle is a variant because cluster elements pass
// NULL here, while line arrays and single speakers pass zero.
void DevicesModel::sqlInsertComponent(QSqlQuery &query, int deviceId, const ComponentId &component,
                                      const QVariant &mountAngle)
{
    query.prepare(QStringLiteral("INSERT INTO line_array_component(device_id, component_type, mount_angle, gain, "
                                 "filter_setting) VALUES (?, ?, ?, 0, 0);"));
    query.addBindValue(deviceId);
    query.addBindValue(component.toString());
    query.addBindValue(mountAngle);
    execOrThrow(query);
}

// Builds the array from the top: the frame is row 0, and each further component is chosen from
// what its predecessor allows. With nDefaultComponents = 3 the loop writes four rows, for i = 0 to
// 3. A break in the chain throws.
void DevicesModel::sqlBuildDefaultLineArrayComponents(const SpeakerSystemDescription &system,
                                                      const FrameDescription &frame, int deviceId)
{
    const SpeakerLibrary *library = speakerLib();
    const QList<ComponentId> allowed = system.allowedComponentIds();
    SystemComponentGeometry current = frame.geometry;
    const int n = system.nDefaultComponents;
    QSqlQuery query(db());
    for (int i = 0; i <= n; ++i) {
        if (current.id.isEmpty())
            throw ScenarioDataInconsistency(QStringLiteral("Geometry %1 is not defined").arg(frame.geometry.id.toString()));
        sqlInsertComponent(query, deviceId, current.id, 0);
        // Beam-steered arrays are skipped because they are connected once as a whole after the
        // loop. A row whose id the library does not hold as a component gets no ports either.
        if (system.systemCategory == LineArray && library && library->containsComponent(current.id)) {
            // The port ids are built from the row position i, which counts the frame too, so the
            // first component under the frame uses 1.
            for (const QString &port : Kep::defaultCompMultiInputIds(i, nInputs(library, current.id)))
                addSpeakerComponentConnectionFromVM(deviceId, port);
        }
        // The last row needs no successor; searching for one could throw although the array is
        // complete.
        if (i == n)
            break;
        ComponentId next;
        // The first candidate that the system also allows wins, so the order given by the current
        // geometry decides the default.
        for (const ComponentId &candidate : current.allowedNextComponentIds(system, frame)) {
            if (allowed.contains(candidate)) {
                next = candidate;
                break;
            }
        }
        if (next.isEmpty())
            throw ScenarioDataInconsistency(QStringLiteral("Geometry %1 has no allowed connection in %2")
                                                .arg(current.id.toString(), system.id.toString()));
        // An empty geometry, as results without a library, is caught by the id test at the top of
        // the next pass.
        current = library ? library->geometryForId(next) : SystemComponentGeometry();
    }
    if (system.hasBeamsteering())
        addSpeakerSystemConnectionFromVM(deviceId);
}

// Writes one row per setup element, in setup order; the element's index also numbers its input
// ports. A beam-steered cluster gets a single connection for the whole system instead.
void DevicesModel::sqlBuildClusterComponents(const SpeakerSystemDescription &system,
                                             const ClusterSetupDescription &setup, int deviceId)
{
    const SpeakerLibrary *library = speakerLib();
    QSqlQuery query(db());
    for (int k = 0; k < setup.elements.size(); ++k) {
        const ComponentId &id = setup.elements.at(k).componentId;
        sqlInsertComponent(query, deviceId, id, QVariant(QVariant::Double));
        if (!system.hasBeamsteering() && library && library->containsComponent(id)) {
            for (const QString &port : Kep::defaultCompMultiInputIds(k, nInputs(library, id)))
                addSpeakerComponentConnectionFromVM(deviceId, port);
        }
    }
    if (system.hasBeamsteering())
        addSpeakerSystemConnectionFromVM(deviceId);
}

// The first allowed component becomes the only row, so its ports are numbered from position 0.
void DevicesModel::sqlBuildDefaultSingleComponent(const SpeakerSystemDescription &system, int deviceId)
{
    const QList<ComponentId> allowed = system.allowedComponentIds();
    if (allowed.isEmpty())
        throw ScenarioDataInconsistency(QStringLiteral("SingleSpeaker %1 has no components defined").arg(system.id.toString()));
    QSqlQuery query(db());
    sqlInsertComponent(query, deviceId, allowed.first(), 0.0);
    for (const QString &port : Kep::defaultCompMultiInputIds(0, nInputs(speakerLib(), allowed.first())))
        addSpeakerComponentConnectionFromVM(deviceId, port);
}

// Copies the system row and its component rows under newId, whose device row must be created by
// the caller. Connections are not copied from the original's routing but made anew.
void DevicesModel::cloneSpeakerSystemRows(const LoudspeakerSystemObject *system, int newId)
{
    QSqlRecord ls = system->selectRecord(QStringLiteral("ls"));
    ls.setValue(QStringLiteral("device_id"), newId);
    // These two fields are addressed by position, so they depend on the column order of the "ls"
    // record.
    ls.setValue(2, 0.0);
    ls.setValue(3, 0.0);
    sqlInsertRecord(db(), ls, QStringLiteral("device_loudspeaker_system"));
    const bool steered = system->hasBeamsteering();
    for (const LoudspeakerComponentObject *component : system->components()) {
        QSqlRecord row = component->record();
        // Clearing Qt's generated flag marks the first field as one to leave out of SQL built from
        // the record, so the copy does not claim the original's value. The owner is then appended
        // as a further field.
        row.setGenerated(0, false);
        QSqlField owner(QStringLiteral("device_id"), QVariant::Int);
        owner.setValue(newId);
        row.append(owner);
        sqlInsertRecord(db(), row, QStringLiteral("line_array_component"));
        if (!steered) {
            for (const QString &port : component->availableInputs())
                addSpeakerComponentConnectionFromVM(newId, port);
        }
    }
    // As when a system is first built, beam steering means one connection for the system and none
    // per component.
    if (steered)
        addSpeakerSystemConnectionFromVM(newId);
}

} // namespace Qel
