#pragma once

#include "qel/presetstore/devicespecsource.h"
#include "qel/store/abstractpersistentobjectsmodel.h"
#include "qel/store/kepenums.h"
#include "zan/device/dsdid.h"
#include "zan/device/presetinfolist.h"
#include "zan/device/deviceuniqueid.h"
#include "zan/device/vendorid.h"

#include <optional>

#include <QPointer>
#include <QVector>

namespace Qel {

class AmplifierObject;
class AudioSystemStatus;
class BeamLoudspeakerSystemObject;
class ListenerAreaObject;
class SpeakerGroupObject;
class ClusterSetupDescription;
class FrameDescription;
class LoudspeakerSystemObject;
class SpeakerSystemDescription;
class Amplifier2Object;
class DCRUniversal;
class DeviceObject;
class DsdDescription;
class DspLibrary;
class ListenerObjectsModel;
class PresetObject;
class PresetsSystemModel;
class RoutingModel;
class SpeakerLibrary;
class VirtualMatrixObject;

// The table model over "device": one device object per row, of the class its category calls for.
// Lists the devices by kind, checks them against the installed definitions, keeps the transient
// "Selection" speaker group and makes the routing rows of devices as they come and go.
class DevicesModel : public AbstractPersistentObjectsModel, public DeviceSpecSource
{
    Q_OBJECT
    Q_INTERFACES(Qel::DeviceSpecSource)

public:
    // The role under which data() answers the row's DeviceObject*.
    enum { DeviceObjectRole = Qt::UserRole + 2 };

    // The device with this id is the virtual matrix.
    static constexpr int VirtualMatrixId = 1;

    explicit DevicesModel(ScenarioDbManager *manager);
    ~DevicesModel() override;

    // The routing and listener models exist after this model; neither is owned.
    void init(RoutingModel *routing, ListenerObjectsModel *listeners);

    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QString tableName() const override;
    QStringList basicColumns() const override;

    // The libraries and models of the scenario; each may be null (a manager made without it).
    const DCRUniversal *deviceConfigRepo() const;
    const DspLibrary *dspLibrary() const;
    // The speaker library registered with the manager (ScenarioDbManager::addPart).
    const SpeakerLibrary *speakerLib() const;
    PresetsSystemModel *presetsModel() const;
    RoutingModel *routingModel() const { return m_routing; }
    ListenerObjectsModel *listenerObjectsModel() const { return m_listeners; }

    // Null for a row out of range.
    DeviceObject *deviceObject(int row) const;
    // The device with id 1 when it is a virtual matrix, else null.
    VirtualMatrixObject *virtualMatrix() const;
    QVector<AmplifierObject *> amplifiers() const;
    QVector<Amplifier2Object *> amplifier2s() const;
    // The devices with a dsp row.
    QVector<DeviceObject *> dspDevices() const;
    int nDspAmps() const;
    // Every loudspeaker system, beam-steered ones included.
    QVector<LoudspeakerSystemObject *> speakerSystems() const;
    int nSpeakerSystems() const;
    QVector<BeamLoudspeakerSystemObject *> beamArrays() const;
    QVector<SpeakerGroupObject *> speakerGroups() const;

    // Notices for the beam-steered arrays: a listener area changed its geometry or went away; a
    // speaker definition was installed, replaced or removed.
    void informBeamsteeringArraysOfAreaChange(const ListenerAreaObject *area);
    void onDsdChanged(const DsdId::IdType<DsdId::DsdPhantom> &dsdId);
    // How many loudspeaker systems are soloed in the simulation.
    int nSoloedSpeakerSystems() const { return m_nSoloedSystems; }

    // The simulation's answers on conflicts, handed to every loudspeaker system; the one registered
    // with the manager when none was set. Not owned.
    void setAudioSystemStatus(AudioSystemStatus *status);
    AudioSystemStatus *audioSystemStatus() const;

    // The device specs of dspDevices(), in their order.
    QVector<DeviceSpec> dspDeviceSpecs() const override;

    // Checks of the scenario's devices (see the file state of a project).
    bool validateDevices() const;
    bool validatePresetCompat() const;
    bool areDddsMissing() const;
    bool isDspInUse(const QString &fullModelId) const;
    bool isAnyXovPresetInUseFrom(const DsdId::IdType<DsdId::DsdPhantom> &dsdId) const; // devicesmodel_xovuse.cpp
    // What the scenario takes from the installed speaker definitions (devicesmodel_dsduse.cpp).
    bool areDsdsMissing() const;
    bool isSystemInUse(const DsdId::IdType<DsdId::SystemPhantom> &systemId) const;
    bool isComponentInUse(const DsdId::IdType<DsdId::ComponentPhantom> &componentId) const;
    // Unfixable when installing the description in place of the installed file of its id takes away a
    // system, component or frame a loudspeaker system uses; NoConflict otherwise.
    Kep::DsdScenarioConflict checkForConflicts(const DsdDescription &description) const;

    // The first speaker group, made (as "Selection") when there is none; null when making it failed.
    DeviceObject *getOrCreateSpeakerSelection();
    void dropTransientSelection();

    // Every device with a dsp row forgets its link to the preset.
    void informPresetRemoved(const PresetObject *preset);

    // Routing rows of devices; the sql… ones run in the caller's transaction and throw
    // Zan::DbTransactionFailed.
    void triggerRoutingUpdate();
    void addSpeakerComponentConnectionFromVM(int deviceId, const QString &inPortId);
    void addSpeakerSystemConnectionFromVM(int deviceId);
    // One connection from the virtual matrix into each physical input of the amplifier model.
    void addAmpConnectionsFromVirtualMatrix(int deviceId, Zan::DeviceTypeId type);
    void sqlRemoveAllConnectionsToInput(const DeviceObject *device, const QString &portId);
    void sqlRemoveAllConnectionsToComponent(const DeviceObject *device, int component);
    void sqlRemoveAllConnectionsToDevice(const DeviceObject *device);

    // Adding devices: each in one transaction with its dsp row and its connections from the virtual
    // matrix; the new device id, -1 when nothing was added.
    int addDspAmplifier(Zan::DeviceTypeId type, Zan::DeviceUniqueId uniqueId, unsigned short modelId, Zan::VendorId vendor,
                        const QString &name, Zan::PresetInfoList::Index activePreset);
    int addAmplifier2(Zan::DeviceTypeId type, Zan::DeviceUniqueId uniqueId, unsigned short modelId, Zan::VendorId vendor,
                      const QString &name, Zan::PresetInfoList::Index activePreset);
    // A loudspeaker system with its default components; -1 for a system the library does not know,
    // a setup id the system lacks, or a description the components cannot be built from.
    int addSpeakerSystem(const DsdId::IdType<DsdId::SystemPhantom> &system, const QString &name);
    int addSpeakerSystemCluster(const DsdId::IdType<DsdId::SystemPhantom> &system,
                                const DsdId::IdType<DsdId::ClusterSetupPhantom> &setup, const QString &name,
                                Zan::DeviceUniqueId uniqueId);
    int addSpeakerSystemInternal(const DsdId::IdType<DsdId::SystemPhantom> &system,
                                 const DsdId::IdType<DsdId::ClusterSetupPhantom> &setup, const QString &name,
                                 Zan::DeviceUniqueId uniqueId);
    // A copy that is mapped to no physical device and fed only by the virtual matrix.
    int cloneDevice(const DeviceObject *device);
    static QString nameOfClone(const QString &name);
    // The new dsp row's id; a unique id of 0 is stored as NULL. Throws Zan::DbTransactionFailed.
    static int sqlInsertDsp(QSqlQuery &query, Zan::DeviceTypeId type, Zan::DeviceUniqueId uniqueId, quint16 modelId,
                            Zan::VendorId vendor, Zan::PresetInfoList::Index activePreset, const QByteArray &presetBlob,
                            std::optional<int> filterState = std::nullopt);
    // Component rows in the caller's transaction; they throw ScenarioDataInconsistency or
    // Zan::DbTransactionFailed.
    static void sqlInsertComponent(QSqlQuery &query, int deviceId, const DsdId::IdType<DsdId::ComponentPhantom> &component,
                                   const QVariant &mountAngle);
    // The base frame and the default number of components, each the first allowed successor of the one
    // above it.
    void sqlBuildDefaultLineArrayComponents(const SpeakerSystemDescription &system, const FrameDescription &frame,
                                            int deviceId);
    void sqlBuildClusterComponents(const SpeakerSystemDescription &system, const ClusterSetupDescription &setup,
                                   int deviceId);
    void sqlBuildDefaultSingleComponent(const SpeakerSystemDescription &system, int deviceId);

protected:
    // Extension points of the objects model. createObject throws ScenarioDataInconsistency for a
    // category without class.
    AbstractPersistentObject::UP createObject(const QSqlRecord &record) override;
    void postReloadInitHook() override;

    // Wires a new loudspeaker system (of any class) into the model: component changes, the audio
    // system status.
    AbstractPersistentObject::UP adoptSpeakerSystem(std::unique_ptr<LoudspeakerSystemObject, AbstractPersistentObject::Deleter> system);

private:
    // Finishes a system added by addSpeakerSystemInternal.
    void finishNewSpeakerSystem(LoudspeakerSystemObject *system);
    // The loudspeaker row, the component rows and the default connections of a copy.
    void cloneSpeakerSystemRows(const LoudspeakerSystemObject *system, int newId);
    void relayComponentChange(int id, int index, const QString &key);
    void onListenerObjectChanged(int row, const QString &key);
    // Keeps the soloed count and tells the systems whose effective mute it changes.
    void onMuteOrSoloChanged(int row, const QString &key);
    void refreshEffectiveMutes();
    int countSoloedSystems() const;
    int firstAutoEqId() const;
    int addAmplifierInternal(Kep::DeviceCategory category, Zan::DeviceTypeId type, Zan::DeviceUniqueId uniqueId,
                             quint16 modelId, Zan::VendorId vendor, const QString &name,
                             Zan::PresetInfoList::Index activePreset, const QByteArray &presetBlob);
    template <class T>
    QVector<T *> devicesOfClass() const;
    void relayPresetChange(int id, const QString &key);

    RoutingModel *m_routing = nullptr;
    ListenerObjectsModel *m_listeners = nullptr;
    QPointer<AudioSystemStatus> m_audioSystemStatus;
    int m_nSoloedSystems = 0;
};

} // namespace Qel
