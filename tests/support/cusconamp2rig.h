#pragma once

// A logical-channel amplifier (the virtual device) behind a device manager, with custom controllers
// installed on it the way a submission installs them, the controller manager and the device's
// controller watcher: what a controller window has of one device.

#include "qel/cuscon/devicesyncer.h"
#include "qel/cuscon/devicewatcher.h"
#include "qel/cuscon/manager.h"
#include "qel/sync/devicemanager.h"
#include "zan/cuscon/cusconeqvalue.h"
#include "zan/cuscondef/cuscondefinition.h"

#include "support/logcapture.h"
#include "support/refusingdevice.h"
#include "support/virtualamp2panel.h"
#include "support/waitfor.h"
#include "zan/preset/treetags.h"

#include <QSignalSpy>

#include <chrono>
#include <memory>
#include <vector>

namespace CusConRig {

inline Zan::TIAddr channel(int n)
{
    return Zan::TIAddr{Zan::DeviceTag, Zan::InputTag, n};
}

// A control of the type connected to the channels of the device (a channel twice: two connections).
inline Zan::CusConCtlDefinition control(const char *name, Zan::CusConCtlType type, Zan::DeviceUniqueId uid,
                                        const std::vector<int> &channels, int nBands = 0)
{
    Zan::CusConCtlDefinition c;
    c.name = name;
    c.type = type;
    for (int n : channels)
        c.connections.push_back({uid, channel(n)});
    if (type == Zan::CusConCtlType::EqParametric)
        c.defaultValueEq = Zan::CusConEqValue::buildZeroEq(nBands);
    return c;
}

inline QVariant gain(double dB, bool muted = false)
{
    return QVariant::fromValue(QPair<bool, double>(muted, dB));
}

inline QVariant bands(const Zan::CusConEqValue::Bands &list)
{
    return QVariant::fromValue(Zan::CusConEqValue(std::make_unique<Zan::CusConEqValue::Bands>(list)));
}

inline Zan::CusConEqValue::Band band(double hz, Zan::Eqtype type, double q, double dB, bool active = true)
{
    return {Zan::BiquadParam{hz, type, q, dB}, active};
}

} // namespace CusConRig

// The base of the rig comes first, so that the device outlives the managers that speak to it.
struct CusConAmp2Device
{
    std::unique_ptr<RefusingAmp2Device> amp2 = refusingAmp2Device();
};

class CusConAmp2Rig : public CusConAmp2Device
{
public:
    static constexpr Zan::DeviceUniqueId Uid = VirtualAmp2::Uid;

    CusConAmp2Rig()
    {
        using namespace std::chrono_literals;
        amp2->setAnswerDelay(1ms);
        manager.setRescanIntervalMs(20);
        devices.injectDevice(amp2.get());
    }

    // Installs the controller on the device with these values; true once the watcher knows its values.
    bool install(const std::shared_ptr<const Zan::CusConDefinition> &definition, const Zan::CusConValues &values)
    {
        if (!VirtualAmp2::submit(amp2.get(), definition, values))
            return false;
        return waitFor([&] {
            const Qel::Cus::DeviceSyncer *syncer = manager.cusConById(definition->id());
            return syncer && watcher.state() == Qel::Cus::DeviceWatcher::InSync && !syncer->isBusy()
                && !syncer->valuesOnDevice(amp2.get()).ctlValues.isEmpty();
        }, 10000);
    }

    // Sets one control through the controller; true once the watcher reported the change.
    bool setValue(const QByteArray &id, int position, const QVariant &value)
    {
        Qel::Cus::DeviceSyncer *syncer = manager.cusConById(id);
        if (!syncer)
            return false;
        QSignalSpy changed(&watcher, &Qel::Cus::DeviceWatcher::cusConValuesChanged);
        syncer->setValue(position, value);
        return waitFor([&] { return changed.count() > 0 && !syncer->isBusy(); }, 10000);
    }

    LogCapture log;
    // The manager takes the repository as its own kind of pointer; nothing here changes it.
    Qel::DeviceManager devices{const_cast<Qel::DCRUniversal *>(projectTestRepository()), QHostAddress(QStringLiteral("127.0.0.1"))};
    Qel::Cus::Manager manager{&devices, projectTestRepository()};
    Qel::Cus::DeviceWatcher watcher{&manager, amp2.get()};
};
