#pragma once

// The state and the jobs behind DeviceSyncer. Every device request it waits for sits in one of four
// queues (definition reads, value reads, value commands, erases); the controller is busy while any
// queue or the batch of edited positions is not empty. The values are kept three ways: the
// controller's own, each device's as last read or commanded, and each device's state against the own.
//
// The implementation is split by job: devicesyncer.cpp (the public face), devicesyncer_state.cpp
// (bookkeeping: devices, states, conflicts), devicesyncer_reads.cpp (definition and value reads),
// devicesyncer_commands.cpp (value commands), devicesyncer_mutes.cpp (mute values from the devices'
// presets) and devicesyncer_erase.cpp (erasing the controller).

#include "qel/cuscon/devicesyncer.h"
#include "zan/cuscon/cusconvalue.h"
#include "zan/cuscondef/cuscondefinition.h"
#include "zan/device/deviceuniqueid.h"
#include "zan/devices/abstractrequest.h"

#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QSet>
#include <QVector>

#include <functional>
#include <vector>

class QTimer;

namespace Zan {
class DeviceRequest;
struct CusConCtlDefinition;
} // namespace Zan

namespace Qel::Cus {

class DeviceSyncerPrivate
{
public:
    static constexpr int SpecialPosBypass = AbstractCusCon::SpecialPosBypass;

    struct SentCmd
    {
        int pos = SpecialPosBypass;
        Zan::CusConValue value;
        bool cusConBypass = false;
    };

    DeviceSyncerPrivate(DeviceSyncer *q, const Zan::tCusConInfoWithName &info, DeviceManager *deviceManager,
                        const DCRUniversal *dcr);

    // Bookkeeping (devicesyncer_state.cpp).
    std::vector<Zan::Device *> onlineDevices() const;
    int nDevicesOnline() const;
    bool isDefintionCompleteOnDevice(const Zan::Device *device) const;
    Zan::Device *deviceForUid(Zan::DeviceUniqueId uid) const;
    ValueState valueStateForDevice(const Zan::Device *device) const;
    SyncLossReason syncLossReason() const;
    QSet<Zan::Device *> devicesWithOverflowForControl(int pos) const;
    void setValueStateForDevice(ValueState state, const Zan::Device *device);
    ValueState calcValueStateTotal();
    void updateValueStateTotal();
    bool scanForConflicts();
    void perhapsEmitBusyStateChange();
    void executeCallbacks();
    DefinitionState calcDefinitionState() const;
    void updateDefinitionState();
    void perhapsEmitOverflowStateChange();
    void addDevice(Zan::Device *device);
    void onDeviceOnlineStateChanged(Zan::Device *device);
    void removeDevice(Zan::Device *device);
    void forgetDevice(QObject *device);
    // Drops the device from every per-device table and judges the states again.
    void dropDevice(Zan::Device *device);
    void abortDisconnectAndClear(QList<Zan::DeviceRequest *> &queue);

    // Reads (devicesyncer_reads.cpp).
    void readDefinition(Zan::Device *device);
    void onDefinitionRead(Zan::Device *device, const QByteArray &share, Zan::DeviceRequest *request);
    void triggerValueReload();
    void retrieveValuesFromDevice(Zan::Device *device);
    void onValuesRead(Zan::Device *device, const Zan::CusConValues &values, Zan::DeviceRequest *request);
    void onValuesReadFailed(Zan::Device *device, Zan::AbstractRequest::FailureReason reason,
                            Zan::DeviceRequest *request);
    void updateValuesForDevice(Zan::CusConValues values, const Zan::Device *device);
    void registerInterest();
    void updateSyncLevel();
    void afterSyncAttempt(std::function<void()> callback);

    // Value commands (devicesyncer_commands.cpp).
    static bool isValueCmdType(Zan::CusConCtlType type);
    bool isMutePosition(int pos) const;
    void setValue(int pos, QVariant value);
    void setBypassCtl(int pos, bool bypass);
    void setBypassCusCon(bool bypass);
    void enqueueCmdsIfNeeded(int pos);
    void releaseDeferredEdits();
    void syncAllDirtyPoss();
    void sendCmds(int pos);
    void sendCmdToDevice(int pos, Zan::Device *device);
    void onCmdFinished(Zan::Device *device, const SentCmd &sent, Zan::DeviceRequest *request);
    void onCmdFailed(Zan::Device *device, Zan::AbstractRequest::FailureReason reason, Zan::DeviceRequest *request);
    void abortPendingCmds();
    bool anyCmdsQueuedForDevice(const Zan::Device *device) const;
    void triggerInterDeviceSync(const Zan::Device *srcDev);
    void sabotage();

    // Mute values from presets (devicesyncer_mutes.cpp).
    Zan::DPreset *presetForDevice(const Zan::Device *device) const;
    void connectDevicePreset(Zan::Device *device);
    void disconnectDevicePreset(const Zan::Device *device);
    void patchValueOnPreset(int pos);
    void patchValueFromPreset(Zan::CusConValue &value, const Zan::Device *device,
                              const Zan::CusConCtlDefinition &ctl) const;
    void patchAbsValuesFromPreset(Zan::CusConValues &values, const Zan::Device *device) const;
    void updateScheduledAbsValues();
    void updateAbsValuesForDevice(Zan::Device *device);

    // Erasing (devicesyncer_erase.cpp).
    bool triggerErase();
    Zan::SimpleCommandRequest *eraseOnDevice(Zan::Device *device);
    void onEraseFinished(Zan::Device *device, Zan::DeviceRequest *request);
    void onEraseFailed(Zan::Device *device, Zan::AbstractRequest::FailureReason reason, Zan::DeviceRequest *request);
    bool finishEraseIfOffline();

    DeviceSyncer *const q;
    int m_interest = 0;
    DeviceManager *m_deviceManager;
    const DCRUniversal *m_dcr;
    Zan::CusConDefinition m_definition;
    QSet<Zan::Device *> m_devices;
    QSet<int> m_conflicts;
    Zan::CusConValues m_values;
    DefinitionState m_definitionState = DefinitionState::Empty;
    bool m_busy = false;
    QHash<const Zan::Device *, Zan::CusConValues> m_valuesOnDevice;
    QHash<const Zan::Device *, ValueState> m_valueStates;
    QHash<const Zan::Device *, SyncLossReason> m_syncLossReasons;
    ValueState m_valueStateTotal = ValueState::OutOfSync;
    QList<int> m_dirtyPoss;
    QList<Zan::DeviceRequest *> m_definitionReads;
    QList<Zan::DeviceRequest *> m_valueReads;
    QList<Zan::DeviceRequest *> m_valueCmds;
    QList<Zan::DeviceRequest *> m_erases;
    QTimer *m_batchTimer;
    QList<std::function<void()>> m_callbacks;
    // Edits made while the values were not in sync: sent once they are.
    QList<int> m_deferredPoss;
    // Erasing: devices that still carry the controller and wait to come online.
    bool m_eraseTriggered = false;
    QSet<const Zan::Device *> m_pendingErases;
    QHash<const Zan::Device *, QVector<QMetaObject::Connection>> m_presetConnections;
};

} // namespace Qel::Cus
