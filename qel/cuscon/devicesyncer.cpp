#include "qel/cuscon/devicesyncer.h"

#include "qel/cuscon/devicesyncer_p.h"
#include "zan/cuscondef/tcusconinfowithname.h"

#include <QTimer>

namespace Qel::Cus {

DeviceSyncerPrivate::DeviceSyncerPrivate(DeviceSyncer *q, const Zan::tCusConInfoWithName &info,
                                         DeviceManager *deviceManager, const DCRUniversal *dcr)
    : q(q)
    , m_deviceManager(deviceManager)
    , m_dcr(dcr)
    , m_definition(info)
    , m_batchTimer(new QTimer(q))
{
    m_batchTimer->setSingleShot(true);
    m_batchTimer->setInterval(DeviceSyncer::DefaultBatchIntervalMs);
    QObject::connect(m_batchTimer, &QTimer::timeout, q, [this] { syncAllDirtyPoss(); });
}

DeviceSyncer::DeviceSyncer(const Zan::tCusConInfoWithName &info, DeviceManager *deviceManager,
                           const DCRUniversal *dcr, QObject *parent)
    : AbstractCusCon(parent)
    , d(std::make_unique<DeviceSyncerPrivate>(this, info, deviceManager, dcr))
{
}

DeviceSyncer::~DeviceSyncer() = default;

void DeviceSyncer::setBatchIntervalMs(int ms)
{
    d->m_batchTimer->setInterval(ms);
}

// ---- read access ----

QByteArray DeviceSyncer::id() const
{
    return d->m_definition.id();
}

QString DeviceSyncer::displayName() const
{
    return d->m_definition.displayName();
}

const Zan::CusConDefinition &DeviceSyncer::definition() const
{
    return d->m_definition;
}

const Zan::CusConValues &DeviceSyncer::values() const
{
    return d->m_values;
}

const QSet<Zan::Device *> &DeviceSyncer::devices() const
{
    return d->m_devices;
}

DefinitionState DeviceSyncer::definitionState() const
{
    return d->m_definitionState;
}

ValueState DeviceSyncer::valueState() const
{
    return d->m_valueStateTotal;
}

const QSet<int> &DeviceSyncer::conflicts() const
{
    return d->m_conflicts;
}

bool DeviceSyncer::isBusy() const
{
    return d->m_busy;
}

int DeviceSyncer::nDevicesInvolved() const
{
    return d->m_definition.nDevicesInvolved;
}

Zan::CusConValues DeviceSyncer::valuesOnDevice(const Zan::Device *device) const
{
    return d->m_valuesOnDevice.value(device);
}

ValueState DeviceSyncer::valueStateForDevice(const Zan::Device *device) const
{
    return d->valueStateForDevice(device);
}

SyncLossReason DeviceSyncer::syncLossReason() const
{
    return d->syncLossReason();
}

std::vector<Zan::Device *> DeviceSyncer::onlineDevices() const
{
    return d->onlineDevices();
}

int DeviceSyncer::nDevicesOnline() const
{
    return d->nDevicesOnline();
}

bool DeviceSyncer::isDefintionCompleteOnDevice(const Zan::Device *device) const
{
    return d->isDefintionCompleteOnDevice(device);
}

Zan::Device *DeviceSyncer::deviceForUid(Zan::DeviceUniqueId uid) const
{
    return d->deviceForUid(uid);
}

QSet<Zan::Device *> DeviceSyncer::devicesWithOverflowForControl(int pos) const
{
    return d->devicesWithOverflowForControl(pos);
}

// ---- values ----

void DeviceSyncer::triggerValueReload()
{
    d->triggerValueReload();
}

void DeviceSyncer::retrieveValuesFromDevice(Zan::Device *device)
{
    d->retrieveValuesFromDevice(device);
}

void DeviceSyncer::registerInterest()
{
    d->registerInterest();
}

void DeviceSyncer::unregisterInterest()
{
    --d->m_interest;
}

void DeviceSyncer::updateSyncLevel()
{
    d->updateSyncLevel();
}

void DeviceSyncer::afterSyncAttempt(std::function<void()> callback)
{
    d->afterSyncAttempt(std::move(callback));
}

// ---- devices and definition ----

void DeviceSyncer::addDevice(Zan::Device *device)
{
    d->addDevice(device);
}

void DeviceSyncer::removeDevice(Zan::Device *device)
{
    d->removeDevice(device);
}

bool DeviceSyncer::triggerErase()
{
    return d->triggerErase();
}

Zan::SimpleCommandRequest *DeviceSyncer::eraseOnDevice(Zan::Device *device)
{
    return d->eraseOnDevice(device);
}

// ---- value commands ----

void DeviceSyncer::setValue(int pos, QVariant value)
{
    d->setValue(pos, std::move(value));
}

void DeviceSyncer::setBypassCtl(int pos, bool bypass)
{
    d->setBypassCtl(pos, bypass);
}

void DeviceSyncer::setBypassCusCon(bool bypass)
{
    d->setBypassCusCon(bypass);
}

bool DeviceSyncer::anyCmdsQueuedForDevice(const Zan::Device *device) const
{
    return d->anyCmdsQueuedForDevice(device);
}

void DeviceSyncer::triggerInterDeviceSync(const Zan::Device *srcDev)
{
    d->triggerInterDeviceSync(srcDev);
}

void DeviceSyncer::sabotage()
{
    d->sabotage();
}

// ---- mute values from presets ----

Zan::DPreset *DeviceSyncer::presetForDevice(const Zan::Device *device) const
{
    return d->presetForDevice(device);
}

} // namespace Qel::Cus
