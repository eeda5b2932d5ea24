#pragma once

#include "qel/cuscon/abstractcuscon.h"
#include "zan/cuscon/cusconvalue.h"
#include "zan/cuscon/cusconvalueaddress.h"
#include "zan/cuscondef/cuscondefinition.h"
#include "zan/devices/abstractrequest.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QVector>

#include <functional>
#include <vector>

class QTimer;

namespace Zan {
class DPreset;
class DeviceRequest;
class SimpleCommandRequest;
struct tCusConInfoWithName;
} // namespace Zan

namespace Qel {
class DCRUniversal;
class DeviceManager;
} // namespace Qel

namespace Qel::Cus {

// One custom controller installed on devices, kept equal on all of them: reads each device's share of
// the definition and its values, batches edits into value commands (140 ms), derives mute values from
// the devices' live presets and erases the controller. Devices are not owned; a destroyed device is
// dropped.
class DeviceSyncer : public AbstractCusCon
{
    Q_OBJECT
public:
    static constexpr int DefaultBatchIntervalMs = 140;
    // Value commands address a control by one byte; 255 stands for the controller bypass.
    static constexpr int MaxControls = 255;

    DeviceSyncer(const Zan::tCusConInfoWithName &info, DeviceManager *deviceManager, const DCRUniversal *dcr,
                 QObject *parent = nullptr);
    ~DeviceSyncer() override;

    QByteArray id() const { return m_definition.id(); }
    QString displayName() const { return m_definition.displayName(); }

    const Zan::CusConDefinition &definition() const override { return m_definition; }
    const Zan::CusConValues &values() const override { return m_values; }
    const QSet<Zan::Device *> &devices() const override { return m_devices; }
    void setValue(int pos, QVariant value) override;
    void setBypassCtl(int pos, bool bypass) override;
    void setBypassCusCon(bool bypass) override;
    DefinitionState definitionState() const override { return m_definitionState; }
    ValueState valueState() const override { return m_valueStateTotal; }
    QSet<Zan::Device *> devicesWithOverflowForControl(int pos) const override;
    Zan::Device *deviceForUid(unsigned int uid) const override;

    const QSet<int> &conflicts() const { return m_conflicts; }
    bool isBusy() const { return m_busy; }
    Zan::CusConValues valuesOnDevice(const Zan::Device *device) const;
    ValueState valueStateForDevice(const Zan::Device *device) const;
    SyncLossReason syncLossReason() const;
    std::vector<Zan::Device *> onlineDevices() const;
    int nDevicesOnline() const;
    int nDevicesInvolved() const { return m_definition.nDevicesInvolved; }
    bool isDefintionCompleteOnDevice(const Zan::Device *device) const;

    // Values.
    void triggerValueReload();
    void retrieveValuesFromDevice(Zan::Device *device);
    void registerInterest();
    void unregisterInterest();
    void updateSyncLevel();
    // Runs the callback once the values are in sync or the next attempt ended; at once when no device
    // is online (no attempt can start).
    void afterSyncAttempt(std::function<void()> callback);

    // Devices and definition.
    void addDevice(Zan::Device *device);
    void removeDevice(Zan::Device *device);
    // True when the controller was declared erased at once (it has no device).
    bool triggerErase();
    // Null when the device is offline.
    Zan::SimpleCommandRequest *eraseOnDevice(Zan::Device *device);

    // Value commands.
    bool anyCmdsQueuedForDevice(const Zan::Device *device) const;
    void triggerInterDeviceSync(const Zan::Device *srcDev);
    // Diagnostic: sends the first device a value of its own. Only with the developer setting
    // "developer/cusConSabotage" on; the command writes a wrong value into a real device.
    void sabotage();

    // Mute values from presets: the live preset of a device with preset access, else null.
    Zan::DPreset *presetForDevice(const Zan::Device *device) const;

    // For tests and benchmarks: the batch interval (140 ms by default).
    void setBatchIntervalMs(int ms);

signals:
    void stateChanged(bool hasDefinitionStateChanged);
    void valueStateChangedForDevice(const Zan::Device *device);
    void valuesChangedOnDevice(Zan::CusConValueAddress addr, Zan::Device *device);
    void busyStateChanged();
    void deviceDiscovered(Zan::Device *device);

private:
    struct SentCmd
    {
        int pos = SpecialPosBypass;
        Zan::CusConValue value;
        bool cusConBypass = false;
    };

    // State.
    void setValueStateForDevice(ValueState state, const Zan::Device *device);
    ValueState calcValueStateTotal();
    void updateValueStateTotal();
    bool scanForConflicts();
    void perhapsEmitBusyStateChange();
    void executeCallbacks();
    DefinitionState calcDefinitionState() const;
    void updateDefinitionState();
    void perhapsEmitOverflowStateChange();

    // Reading.
    void onValuesRead(Zan::Device *device, const Zan::CusConValues &values, Zan::DeviceRequest *request);
    void onValuesReadFailed(Zan::Device *device, Zan::AbstractRequest::FailureReason reason,
                            Zan::DeviceRequest *request);
    void updateValuesForDevice(Zan::CusConValues values, const Zan::Device *device);
    void onDefinitionRead(Zan::Device *device, const QByteArray &share, Zan::DeviceRequest *request);
    void onDeviceOnlineStateChanged(Zan::Device *device);
    void forgetDevice(QObject *device);
    void abortDisconnectAndClear(QList<Zan::DeviceRequest *> &queue);
    bool finishEraseIfOffline();
    void onEraseFinished(Zan::Device *device, Zan::DeviceRequest *request);
    void onEraseFailed(Zan::Device *device, Zan::AbstractRequest::FailureReason reason, Zan::DeviceRequest *request);

    // Commands.
    void enqueueCmdsIfNeeded(int pos);
    void syncAllDirtyPoss();
    void sendCmds(int pos);
    void sendCmdToDevice(int pos, Zan::Device *device);
    void abortPendingCmds();
    void onCmdFinished(Zan::Device *device, const SentCmd &sent, Zan::DeviceRequest *request);
    void onCmdFailed(Zan::Device *device, Zan::AbstractRequest::FailureReason reason, Zan::DeviceRequest *request);
    void releaseDeferredEdits();
    bool isMutePosition(int pos) const;

    // Mute values from presets.
    void connectDevicePreset(Zan::Device *device);
    void disconnectDevicePreset(const Zan::Device *device);
    void patchValueOnPreset(int pos);
    void patchValueFromPreset(Zan::CusConValue &value, const Zan::Device *device,
                              const Zan::CusConCtlDefinition &ctl) const;
    void patchAbsValuesFromPreset(Zan::CusConValues &values, const Zan::Device *device) const;
    void updateScheduledAbsValues();
    void updateAbsValuesForDevice(Zan::Device *device);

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
