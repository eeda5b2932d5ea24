#pragma once

#include "zan/cuscon/cusconeqvalue.h"
#include "zan/cuscon/cusconvalueaddress.h"
#include "zan/device/deviceuniqueid.h"

#include <QHash>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QVector>

#include <memory>

namespace Zan {
class Device;
class SerialFilter;
class TIAddr;
} // namespace Zan

namespace Qel::Cus {

class DeviceSyncer;
class Manager;

// One device's view of the custom controllers acting on it: follows the device's controllers, keeps
// their values loaded while it lives, sums up a state and answers what the controllers do per channel.
class DeviceWatcher : public QObject
{
    Q_OBJECT
public:
    enum State { NoCusCons = 0, InSync = 1, Syncing = 2, Broken = 3 };
    Q_ENUM(State)

    // A handle that counts as interest in a syncer while it lives.
    class ExtSyncer
    {
    public:
        explicit ExtSyncer(DeviceSyncer *syncer = nullptr);
        ExtSyncer(const ExtSyncer &other);
        ExtSyncer(ExtSyncer &&other) noexcept;
        ExtSyncer &operator=(ExtSyncer other) noexcept;
        ~ExtSyncer();

        // Null once the syncer is gone.
        DeviceSyncer *syncer() const;

    private:
        DeviceSyncer *m_syncer = nullptr;
        QPointer<DeviceSyncer> m_guarded;
    };

    DeviceWatcher(const Manager *manager, const Zan::Device *device, QObject *parent = nullptr);
    ~DeviceWatcher() override;

    State state() const;

    int nCusConEqsOnChannel(const Zan::TIAddr &addr) const;
    QVector<Zan::CusConEqValue::Band> cusConEqsForChannel(const Zan::TIAddr &addr) const;
    std::unique_ptr<Zan::SerialFilter> buildCusConFilterForChannel(const Zan::TIAddr &addr) const;
    // 2: a gain control acts on the channel; 1: only mute controls; 0: neither.
    int gainCtlOnChannel(const Zan::TIAddr &addr) const;
    // (muted, gain in dB) of the controllers' values on the device.
    QPair<bool, double> cusConGainValueForChannel(const Zan::TIAddr &addr) const;
    bool hasDelayCtlOnChannel(const Zan::TIAddr &addr) const;
    // Samples at 192 kHz.
    int cusConDelay192ValueForChannel(const Zan::TIAddr &addr) const;
    bool doesAddrRelateToEqOnChannel(const Zan::CusConValueAddress &ccvAddr, const Zan::TIAddr &addr) const;
    bool doesAddrRelateToGainOnChannel(const Zan::CusConValueAddress &ccvAddr, const Zan::TIAddr &addr) const;
    bool doesAddrRelateToDelayOnChannel(const Zan::CusConValueAddress &ccvAddr, const Zan::TIAddr &addr) const;

public slots:
    void onCusConListReceived(const Zan::Device *device);
    void updateSyncerList();
    void onSyncerStateChanged(bool hasDefinitionStateChanged);

signals:
    void cusConDefinitionsChanged();
    void cusConValueStateChanged();
    void cusConValuesChanged(Zan::CusConValueAddress ccvAddr);

private:
    // The syncers of the device's controllers that are alive, in list order.
    QVector<DeviceSyncer *> liveSyncers() const;
    bool doesAddrRelate(const Zan::CusConValueAddress &ccvAddr, const Zan::TIAddr &addr,
                        bool (*matches)(int type)) const;
    void forgetDevice();

    const Manager *m_manager;
    const Zan::Device *m_device;
    Zan::DeviceUniqueId m_deviceUid;
    QHash<QByteArray, ExtSyncer> m_watched;
};

} // namespace Qel::Cus
