#pragma once

// A controller window's view of one logical-channel amplifier, from the libraries alone (the gallery
// and the benchmarks use it too): the virtual amplifier behind a device manager bound to loopback,
// the controller manager and the amplifier's controller watcher, and controllers installed on it the
// way a submission installs them.

#include "qel/cuscon/devicesyncer.h"
#include "qel/cuscon/devicewatcher.h"
#include "qel/cuscon/manager.h"
#include "qel/sync/devicemanager.h"
#include "zan/cuscondef/cuscondefinition.h"
#include "zan/devices/submitcuscondefinitionrequest.h"
#include "zan/devices/submitcusconvaluerequest.h"

#include "support/virtualamp2.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <chrono>
#include <functional>
#include <memory>

namespace VirtualAmp2 {

// Runs the event loop until done() holds; false after the time-out.
inline bool spinUntil(const std::function<bool()> &done, int timeoutMs = 10000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

// Sends the definition, then the values, to the device; true once both were taken.
inline bool submit(Zan::Device *device, const std::shared_ptr<const Zan::CusConDefinition> &definition,
                   const Zan::CusConValues &values)
{
    auto *defined = new Zan::SubmitCusConDefinitionRequest(device, definition);
    bool definedDone = false;
    QObject::connect(defined, &Zan::AbstractRequest::finished, [&definedDone] { definedDone = true; });
    defined->send();
    if (!spinUntil([&] { return definedDone; }))
        return false;
    auto *valued = new Zan::SubmitCusConValueRequest(device, definition->infoStruct(), values);
    bool valuedDone = false;
    QObject::connect(valued, &Zan::AbstractRequest::finished, [&valuedDone] { valuedDone = true; });
    valued->send();
    if (!spinUntil([&] { return valuedDone; }))
        return false;
    emit device->cusConListChangePossible();
    return true;
}

// The amplifier first, so that it outlives the managers that speak to it.
struct AmplifierHolder
{
    explicit AmplifierHolder(const Qel::DCRUniversal *repository) : amp2(makeAmplifier(repository))
    {
        amp2->setAnswerDelay(std::chrono::milliseconds(1));
    }
    std::unique_ptr<Qel::Amp2MockDevice> amp2;
};

class Panel : public AmplifierHolder
{
public:
    // The manager takes the repository as its own kind of pointer; nothing here changes it.
    explicit Panel(const Qel::DCRUniversal *repository)
        : AmplifierHolder(repository)
        , repo(repository)
        , devices(const_cast<Qel::DCRUniversal *>(repository), QHostAddress(QStringLiteral("127.0.0.1")))
        , manager(&devices, repository)
        , watcher(&manager, amp2.get())
    {
        manager.setRescanIntervalMs(20);
        devices.injectDevice(amp2.get());
    }

    // True once the watcher knows the controller's values.
    bool install(const std::shared_ptr<const Zan::CusConDefinition> &definition, const Zan::CusConValues &values)
    {
        if (!submit(amp2.get(), definition, values))
            return false;
        return spinUntil([&] {
            const Qel::Cus::DeviceSyncer *syncer = manager.cusConById(definition->id());
            return syncer && watcher.state() == Qel::Cus::DeviceWatcher::InSync
                && !syncer->valuesOnDevice(amp2.get()).ctlValues.isEmpty();
        });
    }

    const Qel::DCRUniversal *repo;
    Qel::DeviceManager devices;
    Qel::Cus::Manager manager;
    Qel::Cus::DeviceWatcher watcher;
};

} // namespace VirtualAmp2
