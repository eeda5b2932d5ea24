/*
 * Turns rows of the device table into typed device objects and keeps what depends on several of
 * them in step. Signals from the objects run back through the relay methods and leave as
 * objectChanged with a prefixed key. Mute and solo changes meet in one shared counter of soloed
 * systems, which decides how many systems must be updated. New amplifiers and clones are written
 * by SQL inside one transaction, and the routing model is told to refresh its cache afterwards.
 * That refresh and the listener notices do nothing until init() has supplied the two models.
 */
#include "qel/scenario/devicesmodel.h"

#include "qel/errors.h"
#include "qel/logging.h"
#include "qel/preset/dcruniversal.h"
#include "qel/presetstore/presetssystemmodel.h"
#include "qel/project/dsplibrary.h"
#include "qel/scenario/amplifier2object.h"
#include "qel/scenario/amplifierobject.h"
#include "qel/listeners/listenerareaobject.h"
#include "qel/listeners/listenerobjectsmodel.h"
#include "qel/scenario/audiosystemstatus.h"
#include "qel/scenario/beamloudspeakersystemobject.h"
#include "qel/scenario/devicefields.h"
#include "qel/scenario/fieldkeys.h"
#include "qel/scenario/loudspeakercomponentobject.h"
#include "qel/scenario/loudspeakersystemobject.h"
#include "qel/scenario/portids.h"
#include "qel/scenario/routingmodel.h"
#include "qel/scenario/routingsql.h"
#include "qel/scenario/speakergroupobject.h"
#include "qel/scenario/virtualmatrixobject.h"
#include "qel/preset/fileencryptionpw.h"
#include "qel/speakers/clustersetupdescription.h"
#include "qel/speakers/framedescription.h"
#include "qel/speakers/speakercomponentdescription.h"
#include "qel/speakers/dsddescription.h"
#include "qel/speakers/speakerlibrary.h"
#include "qel/speakers/speakerlibrarymodel.h"
#include "qel/speakers/speakersystemdescription.h"
#include "qel/store/devicespec.h"
#include "qel/store/scenariodbmanager.h"
#include "qel/store/sqlfunctions.h"
#include "qel/stylehooks.h"
#include "zan/binary/amplifiercharacteristic.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/presetxmlreader.h"

#include <QBuffer>

#include <QCoreApplication>
#include <QIcon>
#include <QSet>
#include <QSqlQuery>

namespace Qel {

namespace {

// The side of the icon the name cell shows, in design pixels.
constexpr int ListIconPx = 18;

// Connections the devices model makes from the virtual matrix into amplifier and system inputs.
const QString UnknownConnection = QStringLiteral("unknown");

// Builds a T and returns it as the base pointer, so that the plain cases of createObject share one
// return type. Cases that connect to signals of the concrete class call makeUP directly, because
// they need the typed pointer first.
template <class T>
AbstractPersistentObject::UP make(DevicesModel *model, const QSqlRecord &record)
{
    return AbstractPersistentObject::makeUP<T>(model, record);
}

} // namespace

DevicesModel::DevicesModel(ScenarioDbManager *manager)
    : AbstractPersistentObjectsModel(manager)
{
    // This path adjusts the solo counter by one step per signal, so it depends on the full
    // recounts connected below to start from a correct value.
    connect(this, &AbstractPersistentObjectsModel::objectChanged, this, &DevicesModel::onMuteOrSoloChanged);
    // A soloed system that comes or goes changes the others' effective mute.
    connect(this, &QAbstractItemModel::rowsInserted, this, &DevicesModel::refreshEffectiveMutes);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &DevicesModel::refreshEffectiveMutes);
    // A reset exchanges the objects without row signals, so the counter has to be rebuilt here as
    // well.
    connect(this, &QAbstractItemModel::modelReset, this, &DevicesModel::refreshEffectiveMutes);
}

DevicesModel::~DevicesModel() = default;

// Meant to be called once: the connections are plain ones, so a second call with the same models
// would deliver each notice twice. Null listeners are accepted and leave out only the geometry
// notices.
void DevicesModel::init(RoutingModel *routing, ListenerObjectsModel *listeners)
{
    m_routing = routing;
    m_listeners = listeners;
    if (listeners)
        connect(listeners, &AbstractPersistentObjectsModel::objectChanged, this, &DevicesModel::onListenerObjectChanged);
    if (ScenarioDbManager *manager = dbManager()) {
        // A removed area reaches the arrays as well: filters computed with it can no longer be reproduced.
        connect(manager, &ScenarioDbManager::listenerObjectRemoved, this, [this](const AbstractPersistentObject *object) {
            // The signal reports other kinds of listener objects too; the cast lets only areas
            // through.
            if (const auto *area = qobject_cast<const ListenerAreaObject *>(object))
                informBeamsteeringArraysOfAreaChange(area);
        });
        // The library model is optional. Without it the arrays get no notice of changed speaker
        // definitions.
        if (const SpeakerLibraryModel *libraries = manager->part<SpeakerLibraryModel>())
            connect(libraries, &SpeakerLibraryModel::dsdChanged, this, &DevicesModel::onDsdChanged);
    }
}

void DevicesModel::onListenerObjectChanged(int row, const QString &key)
{
    const auto *area = qobject_cast<const ListenerAreaObject *>(m_listeners ? m_listeners->listenerObject(row) : nullptr);
    // Keys that leave the geometry alone, such as a key for which affectsGeometry() is false, stop
    // here and do not disturb the arrays.
    if (area && ListenerAreaObject::affectsGeometry(key))
        informBeamsteeringArraysOfAreaChange(area);
}

void DevicesModel::informBeamsteeringArraysOfAreaChange(const ListenerAreaObject *area)
{
    for (BeamLoudspeakerSystemObject *array : beamArrays())
        array->notifyAreaChange(area);
}

// Translates the changed definition into the component ids it holds, since the arrays are told
// about components. Without a library the list is empty, but each array is still called.
void DevicesModel::onDsdChanged(const DsdId::IdType<DsdId::DsdPhantom> &dsdId)
{
    const SpeakerLibrary *library = speakerLib();
    const QList<DsdId::IdType<DsdId::ComponentPhantom>> components =
        library ? library->dsdDescriptionByKey(dsdId).componentIds : QList<DsdId::IdType<DsdId::ComponentPhantom>>();
    for (BeamLoudspeakerSystemObject *array : beamArrays())
        array->notifyDsdChange(components);
}

int DevicesModel::columnCount(const QModelIndex &parent) const
{
    // The table is flat: a valid parent is a device row, and it has no children.
    return parent.isValid() ? 0 : basicColumns().size();
}

QVariant DevicesModel::data(const QModelIndex &index, int role) const
{
    // Looked up before the role is examined because both special cases need it. An invalid index
    // has row -1 and gives null, which the checks below allow for.
    DeviceObject *device = deviceObject(index.row());
    if (role == DeviceObjectRole)
        return device ? QVariant::fromValue(device) : QVariant();
    // The model's columns are the device row's, in its field table's order.
    constexpr int NameColumn = columnOf(DeviceFieldTable, FieldName{"name"});
    // The column number comes from the field table at compile time, so the icon follows the name
    // column if the table is reordered.
    if (device && index.column() == NameColumn && role == Qt::DecorationRole) {
        return listIconPixmap(device->icon(), ListIconPx);
    }
    return AbstractPersistentObjectsModel::data(index, role);
}

// The category column picks the class. The virtual matrix and the loudspeaker systems are also
// wired to this model before they are handed over; the other classes are returned as built.
AbstractPersistentObject::UP DevicesModel::createObject(const QSqlRecord &record)
{
    const int category = record.value(QStringLiteral("category")).toInt();
    // There is no default label: a number that matches no case leaves the switch and reaches the
    // throw at the end.
    switch (static_cast<Kep::DeviceCategory>(category)) {
    case Kep::DeviceCategory::Amplifier:
        return make<AmplifierObject>(this, record);
    case Kep::DeviceCategory::Amplifier2:
        return make<Amplifier2Object>(this, record);
    case Kep::DeviceCategory::VirtualMatrix: {
        auto object = AbstractPersistentObject::makeUP<VirtualMatrixObject>(this, record);
        // The lambda keeps the id and not the row, because rows shift when devices come and go.
        // relayPresetChange looks up the current row when the signal arrives.
        const int id = record.value(0).toInt();
        connect(object.get(), &VirtualMatrixObject::somethingChangedOnPreset, this,
                [this, id](const QString &key) { relayPresetChange(id, key); });
        return object;
    }
    case Kep::DeviceCategory::SpeakerSystem:
        // A loudspeaker system with a DSP row of its own is beam-steered.
        if (!record.value(DeviceField::DspId).isNull())
            return adoptSpeakerSystem(AbstractPersistentObject::makeUP<BeamLoudspeakerSystemObject>(this, record));
        return adoptSpeakerSystem(AbstractPersistentObject::makeUP<LoudspeakerSystemObject>(this, record));
    case Kep::DeviceCategory::SpeakerGroup:
        return make<SpeakerGroupObject>(this, record);
    }
    throw ScenarioDataInconsistency(QStringLiteral("Unknown device category %1").arg(category));
}

AbstractPersistentObject::UP
DevicesModel::adoptSpeakerSystem(std::unique_ptr<LoudspeakerSystemObject, AbstractPersistentObject::Deleter> system)
{
    // Copied out for the lambda, which outlives this call and must not refer to the local pointer.
    const int id = system->myId();
    connect(system.get(), &RiggableDeviceObject::somethingChangedOnComponent, this,
            [this, id](const QString &key, int index) { relayComponentChange(id, index, key); });
    // Systems made after setAudioSystemStatus() get the status here; that method reaches only the
    // systems that exist when it runs.
    system->setAudioSystemStatus(audioSystemStatus());
    // Ownership moves to a base class pointer with the same deleter. After release() the parameter
    // is empty and deletes nothing when it goes out of scope.
    return AbstractPersistentObject::UP(system.release(), system.get_deleter());
}

// Reports a component's change as a change of its device. For index 2 and key k the emitted key is
// "comp.2.k".
void DevicesModel::relayComponentChange(int id, int index, const QString &key)
{
    const int row = rowById(id);
    // A negative row means that the id is not in the model, and the signal is dropped.
    if (row >= 0)
        emit objectChanged(row, QStringLiteral("comp.%1.%2").arg(index).arg(key));
}

// Groups are initialised in this hook and not in createObject, which is given a single record and
// cannot count on the other devices being there.
void DevicesModel::postReloadInitHook()
{
    for (SpeakerGroupObject *group : speakerGroups())
        group->init();
}

void DevicesModel::setAudioSystemStatus(AudioSystemStatus *status)
{
    m_audioSystemStatus = status;
    for (LoudspeakerSystemObject *system : speakerSystems())
        system->setAudioSystemStatus(status);
}

// The explicitly set status wins. It is held in a QPointer, which turns null when the status is
// destroyed, so the answer then falls back to the manager's part.
AudioSystemStatus *DevicesModel::audioSystemStatus() const
{
    if (m_audioSystemStatus)
        return m_audioSystemStatus;
    return dbManager() ? dbManager()->part<AudioSystemStatus>() : nullptr;
}

int DevicesModel::countSoloedSystems() const
{
    int n = 0;
    for (const LoudspeakerSystemObject *system : speakerSystems())
        n += system->isSolo() ? 1 : 0;
    return n;
}

void DevicesModel::refreshEffectiveMutes()
{
    // The counter is set before the loop because nSoloedSpeakerSystems() exposes it: a system that
    // asks for it while working out its effective mute must not see the old number.
    m_nSoloedSystems = countSoloedSystems();
    for (LoudspeakerSystemObject *system : speakerSystems())
        system->updateEffMute();
}

// Reacts to two keys only. A mute concerns the changed system alone, while a solo can change the
// effective mute of all the others.
void DevicesModel::onMuteOrSoloChanged(int row, const QString &key)
{
    const bool mute = key == LsField::IsMute;
    if (!mute && key != LsField::IsSolo)
        return;
    auto *changed = qobject_cast<LoudspeakerSystemObject *>(object(row));
    if (!changed)
        return;
    if (mute) {
        changed->updateEffMute();
        return;
    }
    // Only the first solo and the last one's end change the other systems.
    const int before = m_nSoloedSystems;
    // Expects one signal per real toggle, since it counts steps and does not look at the other
    // systems. The lower bound of 0 keeps an unmatched "off" from making the counter negative.
    m_nSoloedSystems = std::max(0, before + (changed->isSolo() ? 1 : -1));
    // Going from 0 to 1 or from 1 to 0 crosses the border and updates every system. Going from 1
    // to 2 leaves the others as they were, so only the changed system is updated.
    if ((before == 0) != (m_nSoloedSystems == 0)) {
        for (LoudspeakerSystemObject *system : speakerSystems())
            system->updateEffMute();
    } else {
        changed->updateEffMute();
    }
}

// The counterpart of relayComponentChange for the matrix's preset: key k is emitted as "preset.k",
// or not at all when the id has no row.
void DevicesModel::relayPresetChange(int id, const QString &key)
{
    const int row = rowById(id);
    if (row >= 0)
        emit objectChanged(row, QStringLiteral("preset.%1").arg(key));
}

QString DevicesModel::tableName() const
{
    return QStringLiteral("device");
}

// This list also fixes the number of columns, as columnCount() returns its size.
QStringList DevicesModel::basicColumns() const
{
    return DeviceObject::columns();
}

const DCRUniversal *DevicesModel::deviceConfigRepo() const
{
    return dbManager()->deviceConfigRepo();
}

const DspLibrary *DevicesModel::dspLibrary() const
{
    return dbManager()->dspLibrary();
}

const SpeakerLibrary *DevicesModel::speakerLib() const
{
    return dbManager()->part<SpeakerLibrary>();
}

PresetsSystemModel *DevicesModel::presetsModel() const
{
    return dbManager()->part<PresetsSystemModel>();
}

DeviceObject *DevicesModel::deviceObject(int row) const
{
    return qobject_cast<DeviceObject *>(object(row));
}

// Found by id and then cast, so a device of another class under that id gives null.
VirtualMatrixObject *DevicesModel::virtualMatrix() const
{
    return qobject_cast<VirtualMatrixObject *>(object(rowById(VirtualMatrixId)));
}

// Scans the rows in order. The cast also accepts derived classes: asking for
// LoudspeakerSystemObject finds the beam-steered ones, and asking for DeviceObject finds every
// device. The result is a snapshot of pointers the caller doesn't own, so it must not be kept
// across the removal of devices.
template <class T>
QVector<T *> DevicesModel::devicesOfClass() const
{
    QVector<T *> found;
    for (int row = 0; row < rowCount(); ++row)
        if (T *device = qobject_cast<T *>(object(row)))
            found << device;
    return found;
}

QVector<AmplifierObject *> DevicesModel::amplifiers() const
{
    return devicesOfClass<AmplifierObject>();
}

QVector<Amplifier2Object *> DevicesModel::amplifier2s() const
{
    return devicesOfClass<Amplifier2Object>();
}

QVector<DeviceObject *> DevicesModel::dspDevices() const
{
    QVector<DeviceObject *> found;
    // A negative dsp id stands for a device without a dsp row.
    for (DeviceObject *device : devicesOfClass<DeviceObject>())
        if (device->dspId() >= 0)
            found << device;
    return found;
}

// Counts what amplifiers() lists, which is not the same set as dspDevices().
int DevicesModel::nDspAmps() const
{
    return amplifiers().size();
}

QVector<BeamLoudspeakerSystemObject *> DevicesModel::beamArrays() const
{
    return devicesOfClass<BeamLoudspeakerSystemObject>();
}

QVector<SpeakerGroupObject *> DevicesModel::speakerGroups() const
{
    return devicesOfClass<SpeakerGroupObject>();
}

QVector<LoudspeakerSystemObject *> DevicesModel::speakerSystems() const
{
    return devicesOfClass<LoudspeakerSystemObject>();
}

int DevicesModel::nSpeakerSystems() const
{
    return speakerSystems().size();
}

QVector<DeviceSpec> DevicesModel::dspDeviceSpecs() const
{
    QVector<DeviceSpec> specs;
    for (const DeviceObject *device : dspDevices())
        specs << device->deviceSpec();
    return specs;
}

// Three conditions must hold: no two devices share a dsp row, the reserved id belongs to a virtual
// matrix, and each loudspeaker system passes its own check. With dsp ids 4, 7, 4 the third device
// already ends it with false.
bool DevicesModel::validateDevices() const
{
    QSet<int> dspIds;
    for (const DeviceObject *device : dspDevices()) {
        if (dspIds.contains(device->dspId()))
            return false;
        dspIds.insert(device->dspId());
    }
    const DeviceObject *vm = deviceObject(rowById(VirtualMatrixId));
    if (!vm || vm->category() != int(Kep::DeviceCategory::VirtualMatrix))
        return false;
    for (const LoudspeakerSystemObject *system : speakerSystems())
        if (!system->validate())
            return false;
    return true;
}

// True when there are no amplifiers, as nothing can then be incompatible.
bool DevicesModel::validatePresetCompat() const
{
    for (const AmplifierObject *amplifier : amplifiers())
        if (!amplifier->validatePresetCompat())
            return false;
    return true;
}

// Amplifiers without a dsp row cannot miss a definition and are skipped. A null library counts as
// missing as soon as one amplifier has a dsp row; with no such amplifier the answer is false.
bool DevicesModel::areDddsMissing() const
{
    const DspLibrary *library = dspLibrary();
    for (const AmplifierObject *amplifier : amplifiers()) {
        if (amplifier->dspId() < 0)
            continue;
        if (!library || library->rowForModelId(amplifier->dspFullModelId()) < 0)
            return true;
    }
    return false;
}

bool DevicesModel::isDspInUse(const QString &fullModelId) const
{
    for (const DeviceObject *device : devicesOfClass<DeviceObject>())
        if (device->dspFullModelId() == fullModelId)
            return true;
    return false;
}

DeviceObject *DevicesModel::getOrCreateSpeakerSelection()
{
    for (DeviceObject *device : devicesOfClass<DeviceObject>())
        if (device->category() == int(Kep::DeviceCategory::SpeakerGroup))
            return device;
    // The transaction returns the new id, or a negative number when it failed, which becomes null
    // below.
    const int id = addObjectTransaction([](QSqlQuery &query) {
        // The literal 3 must stay equal to DeviceCategory::SpeakerGroup. Otherwise the search
        // above would not find the new row, and each call would insert another.
        query.prepare(QStringLiteral("INSERT INTO device(category, name, dsp_id) VALUES (3, ?, NULL);"));
        query.addBindValue(QCoreApplication::translate("Qel::DevicesModel", "Selection"));
        execOrThrow(query);
        return query.lastInsertId().toInt();
    });
    return id < 0 ? nullptr : deviceObject(rowById(id));
}

// Handles the first speaker group only, the same one getOrCreateSpeakerSelection() would return.
void DevicesModel::dropTransientSelection()
{
    for (DeviceObject *device : devicesOfClass<DeviceObject>()) {
        if (device->category() != int(Kep::DeviceCategory::SpeakerGroup))
            continue;
        // An object that is already on its way out must not be removed a second time.
        if (ApoHelper::isAlive(device)) {
            qCDebug(lcScenario) << "Dropping Selection:" << device->myId();
            device->remove();
        }
        // Leaves at once, because after remove() the pointers gathered for this loop may no longer
        // be valid.
        return;
    }
}

void DevicesModel::informPresetRemoved(const PresetObject *preset)
{
    for (DeviceObject *device : dspDevices())
        device->notifyPresetRemoved(preset);
}

// Connections are written here by SQL, past the routing model, so its cache must be refreshed
// after such writes. Before init() there is no routing model and the call does nothing.
void DevicesModel::triggerRoutingUpdate()
{
    if (m_routing)
        m_routing->updateCache();
}

void DevicesModel::addSpeakerComponentConnectionFromVM(int deviceId, const QString &inPortId)
{
    sqlAddHilevelConnection(db(), VirtualMatrixId, VirtualMatrixObject::DirectOutId, deviceId, inPortId);
}

// Writes the row only; refreshing the routing cache is left to the caller.
void DevicesModel::addSpeakerSystemConnectionFromVM(int deviceId)
{
    sqlAddConnection(db(), VirtualMatrixId, VirtualMatrixObject::DirectOutId, deviceId, Kep::defaultSystemInputId(),
                     UnknownConnection);
}

void DevicesModel::addAmpConnectionsFromVirtualMatrix(int deviceId, Zan::DeviceTypeId type)
{
    // The inputs come from the characteristic of the device type, so a type without physical
    // inputs gets no connections.
    for (Zan::Inputtype input : Zan::AmplifierCharacteristic(type).availablePhysicalInputs())
        sqlAddConnection(db(), VirtualMatrixId, VirtualMatrixObject::DirectOutId, deviceId,
                         Kep::defaultHardwareInputId(input), UnknownConnection);
}

void DevicesModel::sqlRemoveAllConnectionsToInput(const DeviceObject *device, const QString &portId)
{
    // The qualification is needed: the member of the same name hides the free function, and an
    // unqualified call would not compile with these arguments.
    Qel::sqlRemoveAllConnectionsToInput(db(), device->myId(), portId);
}

void DevicesModel::sqlRemoveAllConnectionsToComponent(const DeviceObject *device, int component)
{
    Qel::sqlRemoveAllConnectionsToComponent(db(), device->myId(), component);
}

void DevicesModel::sqlRemoveAllConnectionsToDevice(const DeviceObject *device)
{
    sqlRemoveAllConnectionsToDeviceId(db(), device->myId());
}

// Values are bound by position, so the order of the calls must match the column list. A factory
// slot at position 5 is stored as 5 + 65536 = 65541, and a slot with up set at the same position
// as 5.
int DevicesModel::sqlInsertDsp(QSqlQuery &query, Zan::DeviceTypeId type, Zan::DeviceUniqueId uniqueId, quint16 modelId,
                               Zan::VendorId vendor, Zan::PresetInfoList::Index activePreset,
                               const QByteArray &presetBlob, std::optional<int> filterState)
{
    query.prepare(QStringLiteral("INSERT INTO dsp(device_type_id, active_preset_id, unique_id, model_id, vendor_id, "
                                 "user_preset, filter_state) VALUES (?, ?, ?, ?, ?, ?, ?);"));
    query.addBindValue(int(type.value()));
    // The stored slot: its position, and bit 16 for a factory slot; the bank is not stored.
    query.addBindValue(int(activePreset.position) + (activePreset.up ? 0 : 0x10000));
    query.addBindValue(uniqueId == Zan::DeviceUniqueId() ? QVariant(QVariant::UInt) : QVariant(uniqueId.value()));
    query.addBindValue(int(modelId));
    query.addBindValue(int(quint8(vendor)));
    query.addBindValue(presetBlob);
    // An absent filter state becomes NULL, which stays distinct from a stored 0.
    query.addBindValue(filterState ? QVariant(*filterState) : QVariant(QVariant::Int));
    execOrThrow(query);
    // Read straight after the insert, because callers prepare the same query again for their next
    // statement.
    return query.lastInsertId().toInt();
}

int DevicesModel::addAmplifierInternal(Kep::DeviceCategory category, Zan::DeviceTypeId type, Zan::DeviceUniqueId uniqueId,
                                       quint16 modelId, Zan::VendorId vendor, const QString &name,
                                       Zan::PresetInfoList::Index activePreset, const QByteArray &presetBlob)
{
    // The order follows the keys: the device row needs the dsp id, and the connections need the
    // device id. All of it runs in one transaction, so an exception from any step keeps the
    // earlier rows from remaining alone.
    const auto insert = [=](QSqlQuery &query) {
        const int dsp = sqlInsertDsp(query, type, uniqueId, modelId, vendor, activePreset, presetBlob);
        query.prepare(QStringLiteral("INSERT INTO device(category, name, dsp_id) VALUES (?, ?, ?);"));
        query.addBindValue(int(category));
        query.addBindValue(name);
        query.addBindValue(dsp);
        execOrThrow(query);
        const int id = query.lastInsertId().toInt();
        addAmpConnectionsFromVirtualMatrix(id, type);
        return id;
    };
    // Runs with the new object once the rows are inserted. The cast skips the preset step for an
    // object that isn't an AmplifierObject.
    const auto finish = [this, activePreset](AbstractPersistentObject *object) {
        triggerRoutingUpdate();
        if (auto *amplifier = qobject_cast<AmplifierObject *>(object))
            amplifier->setActiveBasePresetInternal(activePreset);
    };
    return addObjectTransaction(insert, finish);
}

// Returns -1 before touching the database when the repository is absent or the empty preset cannot
// be parsed.
int DevicesModel::addDspAmplifier(Zan::DeviceTypeId type, Zan::DeviceUniqueId uniqueId, unsigned short modelId,
                                  Zan::VendorId vendor, const QString &name, Zan::PresetInfoList::Index activePreset)
{
    const DCRUniversal *repository = deviceConfigRepo();
    if (!repository)
        return -1;
    // Every first-generation amplifier starts from the empty user preset of the family.
    QByteArray xml = repository->createEmptyXmlPreset(6501);
    // The buffer reads from xml without copying it, so xml has to stay alive and unchanged while
    // the preset is built.
    QBuffer buffer(&xml);
    const std::unique_ptr<Zan::DPreset> preset = Zan::PresetXmlReader::buildPresetUP(&buffer, repository);
    if (!preset)
        return -1;
    // Stores the parsed preset as written out again by storedXml(), not the text it was read from.
    return addAmplifierInternal(Kep::DeviceCategory::Amplifier, type, uniqueId, modelId, vendor, name, activePreset,
                                PresetsSystemModel::storedXml(preset.get()));
}

// Differs from addDspAmplifier in the source of the starting preset and in the category; the
// insertion is shared.
int DevicesModel::addAmplifier2(Zan::DeviceTypeId type, Zan::DeviceUniqueId uniqueId, unsigned short modelId,
                                Zan::VendorId vendor, const QString &name, Zan::PresetInfoList::Index activePreset)
{
    const DCRUniversal *repository = deviceConfigRepo();
    if (!repository)
        return -1;
    // Takes ownership of the new preset, which is needed only until its stored form has been made.
    const std::unique_ptr<Zan::DPreset> preset(Amplifier2Object::newAmplifierPreset(repository));
    if (!preset)
        return -1;
    return addAmplifierInternal(Kep::DeviceCategory::Amplifier2, type, uniqueId, modelId, vendor, name, activePreset,
                                PresetsSystemModel::storedXml(preset.get()));
}

// A device named A gives Clone of "A". The name is not made unique: a second clone of A is called
// the same, and a clone of the clone nests the phrase.
QString DevicesModel::nameOfClone(const QString &name)
{
    return QCoreApplication::translate("Qel::DevicesModel", "Clone of \"%1\"").arg(name);
}

// Copies the rows in the database and lets the model build the object from them. The dsp row goes
// first, since the copied device row must refer to it.
int DevicesModel::cloneDevice(const DeviceObject *device)
{
    const auto insert = [this, device](QSqlQuery &) {
        // A typed null, which remains in place for a device without a dsp row.
        QVariant dspId(QVariant::Int);
        if (device->dspId() >= 0) {
            // The stored rows are current: the transaction saved every pending change first.
            QSqlRecord dsp = device->selectRecord(QStringLiteral("dsp"));
            // Qt's mark for a column that generated SQL leaves out. The database then assigns a
            // new id, and the copy does not take over the unique id of the original's hardware.
            dsp.setGenerated(QStringLiteral("id"), false);
            dsp.setGenerated(QStringLiteral("unique_id"), false);
            dspId = sqlInsertRecord(db(), dsp, QStringLiteral("dsp"));
        }
        QSqlRecord main = device->selectRecord(QString());
        // The fields are addressed by position: 0 is the id, 2 the name and 3 the dsp id. Changing
        // the column order of the table means changing these numbers.
        main.setGenerated(0, false);
        main.setValue(2, nameOfClone(device->name()));
        // The copy must point to its own dsp row. Keeping the original's id would make two devices
        // share one, which validateDevices() rejects.
        main.setValue(3, dspId);
        const int id = sqlInsertRecord(db(), main, tableName());
        // Loudspeaker systems have further rows of their own to copy. Other devices get fresh
        // connections from the virtual matrix, and the original's routing is not carried over.
        if (const auto *system = qobject_cast<const LoudspeakerSystemObject *>(device))
            cloneSpeakerSystemRows(system, id);
        else
            addAmpConnectionsFromVirtualMatrix(id, device->deviceTypeId());
        return id;
    };
    return addObjectTransaction(insert, [this](AbstractPersistentObject *) { triggerRoutingUpdate(); });
}

} // namespace Qel
