#include "zan/devices/directlyconnecteddevice.h"

#include "zan/common/logging.h"
#include "zan/devices/activepresetidrequest.h"
#include "zan/devices/devicenotificationprocessor.h"
#include "zan/devices/presetlistsyncer.h"
#include "zan/devices/retrievedevicedatarequest.h"
#include "zan/devices/retrievepresetrequest.h"
#include "zan/devices/simplecommandrequest.h"
#include "zan/devices/submitdevicedatarequest.h"
#include "zan/devices/submitpresetrequest.h"
#include "zan/protocol/abstractdevicecommandfactory.h"
#include "zan/protocol/devicecommunicator.h"
#include "zan/protocol/monitoringdata.h"

#include <QDebug>

#include <algorithm>

namespace Zan {

namespace {

AbstractHeader::ProtocolVersion toProtocolVersion(int version)
{
    return version == AbstractHeader::V2 ? AbstractHeader::V2 : AbstractHeader::V1;
}

QString hexWithBase(quint32 value)
{
    return QStringLiteral("0x%1").arg(value, 0, 16);
}

// Preset recall notification: byte 1 flags, byte 2 the recalled position, byte 3 the base position,
// bytes 4 and 5 the banks of both.
namespace Recall {
constexpr int MinSize = 4;
constexpr int MinSizeWithBanks = 6;
constexpr quint8 Dirty = 0x01;
constexpr quint8 UserPreset = 0x02;
constexpr quint8 SeparateBase = 0x04;
constexpr quint8 WithBanks = 0x08;
} // namespace Recall

} // namespace

DirectlyConnectedDevice::DirectlyConnectedDevice(DeviceCommunicator *communicator, ConnectionInfo contact,
                                                 DeviceUniqueId uniqueId, int protocolVersion, QObject *parent)
    : Device(parent)
    , m_communicator(communicator)
    , m_contact(std::move(contact))
    , m_uniqueId(uniqueId)
    , m_factory(AbstractDeviceCommandFactory::createDeviceCommandFactory(toProtocolVersion(protocolVersion),
                                                                         m_contact, 1, 0))
{
    connectCommunicator();
}

DirectlyConnectedDevice::~DirectlyConnectedDevice() = default;

QList<AbstractDeviceCommandFactory *> DirectlyConnectedDevice::cmdFactories() const
{
    return {m_factory.get()};
}

void DirectlyConnectedDevice::connectCommunicator()
{
    if (!m_communicator)
        return;
    connect(m_communicator, &DeviceCommunicator::receivedNonResponse, this,
            &DirectlyConnectedDevice::onNonResponseReceived);
    connect(m_communicator, &DeviceCommunicator::actionGlitch, this, &DirectlyConnectedDevice::onActionGlitch);
}

void DirectlyConnectedDevice::init(const DeviceData &data, BinaryConverter *converter,
                                   const AbstractPresetPreprocessor *preprocessor, int nComponents,
                                   const DeviceDataExtension &extension, PresetListSyncer *syncer)
{
    qCDebug(Zan::lcDevices).noquote() << "Init device: uniqueId" << hexWithBase(m_uniqueId.value()) << ", FW"
                                      << data.firmwareVersion().toString();
    setBinaryConverter(converter);
    setPresetPreprocessor(preprocessor);
    setPresetListSyncer(syncer);
    m_deviceData = data;
    m_extension = extension;
    m_nComponents = nComponents;
    m_factory->setNumComponents(nComponents);
    if (nComponents > 1)
        reloadDeviceData();
}

RetrieveDeviceDataRequest *DirectlyConnectedDevice::reloadDeviceData()
{
    auto *request = new RetrieveDeviceDataRequest(this);
    connect(request, &AbstractRequest::finished, this, &DirectlyConnectedDevice::onDeviceDataReceived);
    request->send();
    return request;
}

void DirectlyConnectedDevice::onDeviceDataReceived()
{
    const auto *request = qobject_cast<const RetrieveDeviceDataRequest *>(sender());
    if (!request)
        return;
    m_deviceData = request->deviceData();
    m_extension = request->extension();
    emit deviceDataChanged(this);
    emit receivedDeviceData(this);
}

int DirectlyConnectedDevice::protocolVersion() const
{
    return m_factory->protocolVersion();
}

void DirectlyConnectedDevice::setConnectionAlive(bool alive)
{
    if (alive == m_connectionAlive)
        return;
    m_connectionAlive = alive;
    emit onlineStateChanged(this);
}

DeviceCommunicator *DirectlyConnectedDevice::communicator() const
{
    return m_communicator.data();
}

void DirectlyConnectedDevice::setCommunicator(DeviceCommunicator *communicator)
{
    if (communicator == m_communicator)
        return;
    if (m_communicator)
        disconnect(m_communicator, nullptr, this, nullptr);
    m_communicator = communicator;
    connectCommunicator();
}

void DirectlyConnectedDevice::setContactData(const ConnectionInfo &contact, int protocolVersion)
{
    const AbstractHeader::ProtocolVersion version = toProtocolVersion(protocolVersion);
    // Before init the count is 0; a factory for no component would build no device-data read, and
    // the device could never be initialised after moving to the other version.
    if (m_factory->protocolVersion() != version)
        m_factory.reset(AbstractDeviceCommandFactory::createDeviceCommandFactory(version, contact,
                                                                                 std::max(m_nComponents, 1), 0));
    if (contact == m_contact)
        return;
    m_contact = contact;
    m_factory->setConnectionInfo(contact);
    emit deviceDataChanged(this);
}

void DirectlyConnectedDevice::setDeviceNotificationProcessor(std::unique_ptr<DeviceNotificationProcessor> processor)
{
    m_notificationProcessor = std::move(processor);
}

SimpleCommandRequest *DirectlyConnectedDevice::prepareSwitchToBootloaderRequest(bool flag)
{
    auto *request = new SimpleCommandRequest(this, [flag](const AbstractDeviceCommandFactory *f) {
        return QList<DeviceCommand>{f->switchToBootloaderCmd(flag)};
    });
    request->retainLocalIp();
    return request;
}

void DirectlyConnectedDevice::onNonResponseReceived(BasicHeader header)
{
    if (header.uniqueId() != m_uniqueId)
        return;
    if (header.isFlagSet(BasicHeader::NTF) || header.msgType() == BasicHeader::MsgMonitoringData)
        processNotification(header);
    else
        qCDebug(Zan::lcDevices).noquote() << "Ignoring non-response non-notification from" << name() << ":"
                                          << hexWithBase(header.msgType());
}

void DirectlyConnectedDevice::onActionGlitch(BasicHeader header)
{
    if (header.uniqueId() == m_uniqueId)
        emit actionGlitch();
}

void DirectlyConnectedDevice::processAncillaryNotification(const BasicHeader &header)
{
    qCDebug(Zan::lcDevices).noquote() << "Received ancillary notification from" << technicalName() << ":"
                                      << hexWithBase(header.msgType());
    processNotification(header);
}

void DirectlyConnectedDevice::processNotification(const BasicHeader &header)
{
    switch (header.msgType()) {
    case BasicHeader::MsgLiveCommand: {
        const LiveCmdGroup group = liveCmdGroupFromByteArray(header.msgData());
        if (group.isEmpty()) {
            qCDebug(Zan::lcDevices).noquote() << "Ignoring unsupported live cmd from" << name();
            return;
        }
        // A live change edits the active preset: the syncer marks it dirty before anyone reacts.
        if (PresetListSyncer *syncer = presetListSyncer())
            syncer->notifyActivePresetSmudged();
        emit liveCmdGroupReceived(group);
        return;
    }
    case BasicHeader::MsgDeviceData:
        if (!m_notificationProcessor) {
            qCDebug(Zan::lcDevices) << "Ignoring MsgDeviceData notification: no processor installed";
        } else if (m_notificationProcessor->applyDeviceDataNotification(header.msgData(), m_deviceData,
                                                                       m_extension)) {
            emit deviceDataChanged(this);
        } else {
            qCDebug(Zan::lcDevices).noquote() << "Ignoring unsupported Zan::DeviceData notification from" << name();
        }
        return;
    case BasicHeader::MsgPresetRecall:
        processPresetRecall(header.msgData());
        return;
    case BasicHeader::MsgMonitoringData: {
        const MonitoringData data(header.msgData());
        if (data.isValid())
            emit receivedMonitoringData(this, data, header.componentId());
        else
            qCWarning(Zan::lcDevices).noquote() << "Received invalid MonitoringData from" << name();
        return;
    }
    default:
        qCDebug(Zan::lcDevices).noquote() << "Ignoring unsupported notification from" << name() << ":"
                                          << hexWithBase(header.msgType());
    }
}

void DirectlyConnectedDevice::processPresetRecall(const QByteArray &payload)
{
    if (payload.size() < Recall::MinSize) {
        qCWarning(Zan::lcDevices) << "Received presetRecall notification too small" << payload.size();
        return;
    }
    const auto byte = [&payload](int i) { return quint8(payload.at(i)); };
    const quint8 flags = byte(1);
    const bool withBanks = flags & Recall::WithBanks;
    if (withBanks && payload.size() < Recall::MinSizeWithBanks) {
        qCWarning(Zan::lcDevices) << "Received presetRecallWithBanks notification too small" << payload.size();
        return;
    }
    const PresetInfoList::Index recalled{byte(2), bool(flags & Recall::UserPreset), withBanks ? byte(4) : quint8(0)};
    const PresetInfoList::Index base = (flags & Recall::SeparateBase)
        ? PresetInfoList::Index{byte(3), false, withBanks ? byte(5) : quint8(0)}
        : recalled;
    emit recallNotificationReceived(recalled, base, flags & Recall::Dirty);
}

ActivePresetIdRequest *DirectlyConnectedDevice::sendActivePresetIdRequest()
{
    auto *request = new ActivePresetIdRequest(this);
    request->send();
    return request;
}

SubmitPresetRequest *DirectlyConnectedDevice::submitRawPresetToPresetIdx(const QVector<QByteArray> &blocks,
                                                                         PresetInfoList::Index idx)
{
    return sendSubmitPresetRequest(blocks, idx);
}

RetrievePresetRequest *DirectlyConnectedDevice::sendRetrievePresetRequest(PresetInfoList::Index idx,
                                                                          std::optional<quint8> component)
{
    auto *request = new RetrievePresetRequest(this, idx, component, false);
    request->send();
    return request;
}

SubmitDeviceDataRequest *DirectlyConnectedDevice::submitDeviceDataInternal(const DeviceData &data,
                                                                           const QByteArray &extension,
                                                                           bool extensionOnly, quint8 component)
{
    auto *request = extensionOnly ? new SubmitDeviceDataRequest(this, extension, component)
                                  : new SubmitDeviceDataRequest(this, data.data(), extension, component);
    // Whether the write went through or not, what the device holds now is read back.
    const auto reload = [this, request] { request->setFollowUpRequest(reloadDeviceData()); };
    connect(request, &AbstractRequest::finished, this, reload);
    connect(request, &AbstractRequest::failed, this, reload);
    request->send();
    return request;
}

tDeviceData DirectlyConnectedDevice::patchDeviceDataForMember(const tDeviceData &record, int) const
{
    tDeviceData patched = record;
    patched.firmwareVersion = m_deviceData.data().firmwareVersion;
    return patched;
}

} // namespace Zan
