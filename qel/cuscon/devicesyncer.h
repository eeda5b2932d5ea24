#pragma once

#include "qel/cuscon/abstractcuscon.h"
#include "zan/cuscon/cusconvalue.h"
#include "zan/cuscon/cusconvalueaddress.h"
#include "zan/cuscondef/cuscondefinition.h"

#include <QSet>

#include <functional>
#include <memory>
#include <vector>

namespace Zan {
class DPreset;
class SimpleCommandRequest;
struct tCusConInfoWithName;
} // namespace Zan

namespace Qel {
class DCRUniversal;
class DeviceManager;
} // namespace Qel

namespace Qel::Cus {

class DeviceSyncerPrivate;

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

    QByteArray id() const;
    QString displayName() const;

    const Zan::CusConDefinition &definition() const override;
    const Zan::CusConValues &values() const override;
    const QSet<Zan::Device *> &devices() const override;
    void setValue(int pos, QVariant value) override;
    void setBypassCtl(int pos, bool bypass) override;
    void setBypassCusCon(bool bypass) override;
    DefinitionState definitionState() const override;
    ValueState valueState() const override;
    QSet<Zan::Device *> devicesWithOverflowForControl(int pos) const override;
    Zan::Device *deviceForUid(Zan::DeviceUniqueId uid) const override;

    const QSet<int> &conflicts() const;
    bool isBusy() const;
    Zan::CusConValues valuesOnDevice(const Zan::Device *device) const;
    ValueState valueStateForDevice(const Zan::Device *device) const;
    SyncLossReason syncLossReason() const;
    std::vector<Zan::Device *> onlineDevices() const;
    int nDevicesOnline() const;
    int nDevicesInvolved() const;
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
    std::unique_ptr<DeviceSyncerPrivate> d;
};

} // namespace Qel::Cus
