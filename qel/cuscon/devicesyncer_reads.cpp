// DeviceSyncer's reads: each device's share of the definition, and the values while anybody is interested.

#include "qel/cuscon/devicesyncer_p.h"

#include "qel/logging.h"
#include "zan/binary/binaryconverter.h"
#include "zan/common/exception.h"
#include "zan/devices/device.h"
#include "zan/devices/retrievecuscondefinitionrequest.h"
#include "zan/devices/retrievecusconvaluesrequest.h"

namespace Qel::Cus {

// Requests are sent here and their answers fed into the shared state: a definition share goes into
// m_definition and, while m_interest is above zero, leads on to a value read for the same device.
// Values read are stored per device, and the first answer after a reload also becomes the
// controller's own m_values, against which the others are compared. Each request sits in its queue
// from before it is sent until its finished or failed handler removes it, and each handler then
// has the busy flag judged again.
void DeviceSyncerPrivate::readDefinition(Zan::Device *device)
{
    auto *request = new Zan::RetrieveCusConDefinitionRequest(m_definition.id(), device);
    QObject::connect(request, &Zan::AbstractRequest::finished, q,
                     [this, device, request] { onDefinitionRead(device, request->result(), request); });
    QObject::connect(request, &Zan::AbstractRequest::failed, q,
                     [this, request](Zan::AbstractRequest::FailureReason reason) {
                         qCWarning(lcCusCon).noquote() << "RetrieveControllerDefinitionRequest failed:"
                                                       << Zan::AbstractRequest::reasonToString(reason);
                         m_definitionReads.removeOne(request);
                         perhapsEmitBusyStateChange();
                     });
    m_definitionReads.append(request);
    perhapsEmitBusyStateChange();
    request->send();
}

void DeviceSyncerPrivate::onDefinitionRead(Zan::Device *device, const QByteArray &share, Zan::DeviceRequest *request)
{
    try {
        const Zan::BinaryConverter *converter = device->binaryConverter();
        if (!converter)
            throw Zan::Exception(QStringLiteral("no binary converter"));
        // A share that cannot be read is only logged; the steps below still run, so the request
        // leaves its queue and the busy flag can fall.
        m_definition.readBackFromDevice(device->uniqueId(), share, *converter);
    } catch (const Zan::Exception &e) {
        qCWarning(lcCusCon).noquote() << "Failed reading CusCon definition from" << device->technicalName() << ":"
                                      << e.what();
    }
    emit q->deviceAddedToDefinition(device);
    updateDefinitionState();
    m_definitionReads.removeOne(request);
    perhapsEmitBusyStateChange();
    if (m_definition.containsAbsControls())
        connectDevicePreset(device);
    if (m_interest > 0)
        retrieveValuesFromDevice(device);
}

void DeviceSyncerPrivate::triggerValueReload()
{
    qCDebug(lcCusCon).noquote() << "triggerValueReload on" << m_definition.technicalName();
    m_values.isBypass = false;
    // The empty list is the mark by which updateValuesForDevice knows to adopt the next answer as
    // the controller's own values.
    m_values.ctlValues.clear();
    // Edits on the values being replaced are void.
    m_deferredPoss.clear();
    for (Zan::Device *device : m_devices)
        if (isDefintionCompleteOnDevice(device))
            retrieveValuesFromDevice(device);
}

void DeviceSyncerPrivate::retrieveValuesFromDevice(Zan::Device *device)
{
    auto *request = new Zan::RetrieveCusConValuesRequest(m_definition.id(), device);
    QObject::connect(request, &Zan::AbstractRequest::finished, q,
                     [this, device, request] { onValuesRead(device, request->result(), request); });
    QObject::connect(request, &Zan::AbstractRequest::failed, q,
                     [this, device, request](Zan::AbstractRequest::FailureReason reason) {
                         onValuesReadFailed(device, reason, request);
                     });
    m_valueReads.append(request);
    // Set before send(), so that an answer arriving at once is not overwritten by Syncing
    // afterwards.
    setValueStateForDevice(ValueState::Syncing, device);
    perhapsEmitBusyStateChange();
    request->send();
}

void DeviceSyncerPrivate::onValuesRead(Zan::Device *device, const Zan::CusConValues &values,
                                       Zan::DeviceRequest *request)
{
    m_valueReads.removeOne(request);
    m_syncLossReasons.remove(device);
    // The values must be stored before the state turns InSync, since that change can start
    // scanForConflicts, which compares what m_valuesOnDevice holds.
    updateValuesForDevice(values, device);
    perhapsEmitBusyStateChange();
    setValueStateForDevice(ValueState::InSync, device);
    emit q->valuesChangedOnDevice({m_definition.id(), SpecialPosBypass}, device);
}

void DeviceSyncerPrivate::onValuesReadFailed(Zan::Device *device, Zan::AbstractRequest::FailureReason reason,
                                             Zan::DeviceRequest *request)
{
    m_valueReads.removeOne(request);
    qCWarning(lcCusCon).noquote() << "Zan::RetrieveCusConValuesRequest to" << device->technicalName() << "failed:"
                                  << Zan::AbstractRequest::reasonToString(reason);
    // Recorded before the state changes, so that listeners to the state signals already get the
    // new reason.
    m_syncLossReasons.insert(device, reason == Zan::AbstractRequest::ProcessingError ? SyncLossReason::UnreadableFormat
                                                                                     : SyncLossReason::Unknown);
    perhapsEmitBusyStateChange();
    setValueStateForDevice(ValueState::OutOfSync, device);
}

// Takes the values by value because mutes are patched into them before they are stored. If one
// device answers first with a gain of -3 and another then with -6, -3 becomes the controller's own
// value and the second device shows up as a conflict. Mutes are instead aggregated again over all
// devices with each later answer.
void DeviceSyncerPrivate::updateValuesForDevice(Zan::CusConValues values, const Zan::Device *device)
{
    const bool hasMutes = m_definition.containsAbsControls();
    if (hasMutes)
        patchAbsValuesFromPreset(values, device);
    m_valuesOnDevice.insert(device, values);
    if (m_values.ctlValues.isEmpty()) {
        // Edits on the values now replaced are void.
        m_deferredPoss.clear();
        m_values = values;
        emit q->valuesLoaded();
    } else if (hasMutes) {
        updateScheduledAbsValues();
    }
}

void DeviceSyncerPrivate::registerInterest()
{
    // Only the step from no interest to the first one can start a reload; later registrations just
    // raise the count.
    if (m_interest++ == 0 && m_valueStateTotal == ValueState::OutOfSync)
        triggerValueReload();
}

void DeviceSyncerPrivate::updateSyncLevel()
{
    if (m_interest > 0 && m_valueStateTotal == ValueState::OutOfSync)
        triggerValueReload();
}

void DeviceSyncerPrivate::afterSyncAttempt(std::function<void()> callback)
{
    switch (m_valueStateTotal) {
    case ValueState::OutOfSync:
        // With no device online no read could bring an answer, so the callback runs at once
        // instead of waiting.
        if (nDevicesOnline() == 0) {
            callback();
            return;
        }
        // Queued before the reload, which may already change the total state and run the waiting
        // callbacks.
        m_callbacks.append(std::move(callback));
        triggerValueReload();
        return;
    case ValueState::Syncing:
    case ValueState::CmdsQueued:
        m_callbacks.append(std::move(callback));
        return;
    // The values are settled, with or without conflicts, so there is nothing to wait for.
    default:
        callback();
    }
}

} // namespace Qel::Cus
