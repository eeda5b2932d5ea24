/*
 * Plays a device inside the program: each request method creates a request, sends it and returns
 * it, and the command travels through the communicator's queue to executeCmd, which a subclass
 * supplies. The online flag and the answer delay steer what the communicator reports once a
 * command's turn comes. Active preset changes bypass that path and go straight to the preset list
 * syncer.
 */
#include "zan/devices/mockdevice.h"

#include "zan/common/logging.h"
#include "zan/devices/activepresetidrequest.h"
#include "zan/devices/mockcommunicator.h"
#include "zan/devices/presetlistsyncer.h"
#include "zan/devices/retrievepresetrequest.h"
#include "zan/devices/submitdevicedatarequest.h"
#include "zan/devices/submitpresetrequest.h"
#include "zan/protocol/v2devicecommandfactory.h"

#include <QDebug>

namespace Zan {

MockDevice::MockDevice(BinaryConverter *converter, const AbstractPresetPreprocessor *preprocessor, QObject *parent)
    : Device(parent)
    , m_communicator(new MockCommunicator(this))
    , m_factory(std::make_unique<V2DeviceCommandFactory>(ConnectionInfo(), 1, 1))
{
    setBinaryConverter(converter);
    setPresetPreprocessor(preprocessor);
}

// Defined here, where V2DeviceCommandFactory is a complete type, as the unique_ptr that deletes it
// requires.
MockDevice::~MockDevice() = default;

QList<AbstractDeviceCommandFactory *> MockDevice::cmdFactories() const
{
    return {m_factory.get()};
}

DeviceCommunicator *MockDevice::communicator() const
{
    return m_communicator;
}

ActivePresetIdRequest *MockDevice::sendActivePresetIdRequest()
{
    auto *request = new ActivePresetIdRequest(this);
    request->send();
    return request;
}

SubmitPresetRequest *MockDevice::submitRawPresetToPresetIdx(const QVector<QByteArray> &blocks,
                                                            PresetInfoList::Index idx)
{
    auto *request = new SubmitPresetRequest(this, blocks, idx);
    request->send();
    return request;
}

RetrievePresetRequest *MockDevice::sendRetrievePresetRequest(PresetInfoList::Index idx,
                                                             std::optional<quint8> component)
{
    auto *request = new RetrievePresetRequest(this, idx, component, false);
    request->send();
    return request;
}

SubmitDeviceDataRequest *MockDevice::submitDeviceDataInternal(const DeviceData &data, const QByteArray &extension,
                                                              bool extensionOnly, quint8 component)
{
    // With extensionOnly the record is left out of the request; otherwise value(0) passes the
    // record of the one component this device has.
    auto *request = extensionOnly
                        ? new SubmitDeviceDataRequest(this, extension, component)
                        : new SubmitDeviceDataRequest(this, data.components().value(0), extension, component);
    request->send();
    return request;
}

void MockDevice::setOnline(bool online)
{
    if (online == m_online)
        return;
    // Set before the signals, so that slots asking onlineStatus get the new state.
    m_online = online;
    emit onlineStateChanged(this);
    if (online)
        emit receivedDeviceData(this);
}

void MockDevice::setAnswerDelay(std::chrono::milliseconds delay)
{
    // While online, with a delay of 500 ms, a command with a 200 ms time-out is executed but
    // reported timed out; one with time-out 0 is still answered.
    m_communicator->setAnswerDelay(delay);
}

void MockDevice::setActivePreset(PresetInfoList::Index active, PresetInfoList::Index base, bool dirty)
{
    if (!presetListSyncer()) {
        qCWarning(Zan::lcDevices).noquote() << "No preset list syncer on" << technicalName() << "to take the active preset" << active
                             << "based on" << base << (dirty ? "(dirty)" : "");
        return;
    }
    // When something differs the syncer emits activePresetReferenceChanged for this, but not
    // activePresetChanged, which it adds for a recall notification.
    presetListSyncer()->setActivePreset(active, base, dirty);
}

} // namespace Zan
