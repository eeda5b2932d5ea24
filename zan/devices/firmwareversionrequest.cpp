#include "zan/devices/firmwareversionrequest.h"

#include "zan/common/lebytes.h"
#include "zan/common/logging.h"
#include "zan/devices/device.h"
#include "zan/protocol/basicheader.h"
#include "zan/protocol/v2devicecommandfactory.h"

#include <QDebug>

namespace Zan {

namespace {

// The answer's message data is read as a record of this size, zero-filled when shorter.
constexpr int RecordSize = 70;
// The value of the request's message data that selects the version record.
constexpr quint32 VersionRecordSelector = 1;

} // namespace

FirmwareVersionRequest::FirmwareVersionRequest(Device *device)
    : DeviceRequest(device)
{
}

void FirmwareVersionRequest::send()
{
    m_records.clear();
    if (!speaksOnlyVersion2(device())) {
        qCWarning(Zan::lcDevices) << "Firmware versions can only be asked of a version-2 device";
        failLater(ProcessingError);
        return;
    }
    DeviceRequest::send();
}

QList<DeviceCommand> FirmwareVersionRequest::buildCommands(const AbstractDeviceCommandFactory *factory) const
{
    const auto *v2 = dynamic_cast<const V2DeviceCommandFactory *>(factory);
    if (!v2)
        return {};
    BasicHeader header;
    header.setMsgType(BasicHeader::MsgDeviceData);
    header.setFlag(BasicHeader::EXP, true);
    header.setFlag(BasicHeader::REQ, true);
    QByteArray selector(4, '\0');
    LeBytes::writeU32(selector, 0, VersionRecordSelector);
    header.addByteArray(selector);
    return v2->toEachComponent(header, QByteArray());
}

void FirmwareVersionRequest::processResponse(QSharedPointer<AbstractHeader> header, const QByteArray &)
{
    // An answer that cannot be read as a version record would otherwise leave the request
    // waiting for ever.
    if (header->protocolVersion() != AbstractHeader::V2) {
        qCCritical(Zan::lcDevices) << "Received answer in unsupported protocol version" << int(header->protocolVersion());
        fail(ProcessingError);
        return;
    }
    QByteArray data = header->msgData().left(RecordSize);
    data.append(QByteArray(RecordSize - data.size(), '\0'));
    Record r;
    r.firmware = FirmwareVersionNumber::fromUint32(LeBytes::readU32(data, 2));
    r.currentBootloader = FirmwareVersionNumber::fromUint32(LeBytes::readU32(data, 6));
    r.requiredBootloader = FirmwareVersionNumber::fromUint32(LeBytes::readU32(data, 10));
    r.reserved = LeBytes::readU32(data, 14);
    const int component = header->componentId();
    if (component >= sentCommandCount() || m_records.contains(component)) {
        qCWarning(Zan::lcDevices) << "Version answer of unexpected component" << component;
        fail(ProcessingError);
        return;
    }
    m_records.insert(component, r);
    if (m_records.size() >= sentCommandCount())
        finish();
}

FirmwareVersionNumber FirmwareVersionRequest::firmwareVersion(int i) const
{
    return m_records.value(i).firmware;
}

FirmwareVersionNumber FirmwareVersionRequest::currentBootloaderVersion(int i) const
{
    return m_records.value(i).currentBootloader;
}

FirmwareVersionNumber FirmwareVersionRequest::requiredBootloaderVersion(int i) const
{
    return m_records.value(i).requiredBootloader;
}

} // namespace Zan
