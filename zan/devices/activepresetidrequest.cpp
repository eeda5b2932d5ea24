#include "zan/devices/activepresetidrequest.h"

#include "zan/common/lebytes.h"
#include "zan/common/logging.h"
#include "zan/devices/device.h"
#include "zan/protocol/abstractdevicecommandfactory.h"

#include <QDebug>

namespace Zan {

namespace {
enum V2Flag : quint8 {
    Dirty = 0x01,
    ActiveIsUserPreset = 0x02,
    BaseIndexPresent = 0x04,
    BanksPresent = 0x08,
};
constexpr int V1Size = 2;
constexpr int V2Size = 4;
constexpr int V2SizeWithBanks = 6;
} // namespace

ActivePresetIdRequest::ActivePresetIdRequest(Device *device)
    : DeviceRequest(device)
{
}

QList<DeviceCommand> ActivePresetIdRequest::buildCommands(const AbstractDeviceCommandFactory *factory) const
{
    return {factory->activePresetIdCmd()};
}

void ActivePresetIdRequest::processResponse(QSharedPointer<AbstractHeader> header, const QByteArray &data)
{
    // Version-1 headers carry no message data: their answer comes as the transferred bytes.
    const QByteArray msg = header->msgData().isEmpty() ? data : header->msgData();
    const bool ok = header->protocolVersion() == AbstractHeader::V2 ? parseV2(msg) : parseV1(msg);
    if (ok)
        finish();
}

bool ActivePresetIdRequest::parseV1(const QByteArray &msg)
{
    if (msg.size() < V1Size) {
        failTooSmall(msg.size());
        return false;
    }
    m_active = PresetInfoList::Index(LeBytes::readU8(msg, 0), false, 0);
    m_base = m_active;
    m_dirty = LeBytes::readU8(msg, 1) & Dirty;
    return true;
}

bool ActivePresetIdRequest::parseV2(const QByteArray &msg)
{
    if (msg.size() < V2Size) {
        failTooSmall(msg.size());
        return false;
    }
    const quint8 flags = LeBytes::readU8(msg, 1);
    m_active = PresetInfoList::Index(LeBytes::readU8(msg, 2), flags & ActiveIsUserPreset, 0);
    m_base = PresetInfoList::Index(LeBytes::readU8(msg, 3), false, 0);
    m_dirty = flags & Dirty;
    if (flags & BanksPresent) {
        if (msg.size() < V2SizeWithBanks) {
            failTooSmall(msg.size());
            return false;
        }
        m_active.bank = LeBytes::readU8(msg, 4);
        m_base.bank = LeBytes::readU8(msg, 5);
    }
    if (!(flags & BaseIndexPresent))
        m_base = m_active;
    return true;
}

void ActivePresetIdRequest::failTooSmall(int size)
{
    qCWarning(Zan::lcDevices) << "Size of received msg too small" << size;
    fail(ProcessingError);
}

} // namespace Zan
