#include "zan/devices/retrievecusconlistrequest.h"

#include "zan/common/logging.h"
#include "zan/devices/device.h"
#include "zan/protocol/abstractdevicecommandfactory.h"

#include <QDebug>

#include <cstring>

namespace Zan {

namespace {
constexpr int FlagsSize = 4;
constexpr int WithListBit = 1;
} // namespace

bool RetrieveCusconListRequest::Result::isConsistent() const
{
    for (const QVector<tCusConInfoWithName> &list : lists) {
        if (list.size() != lists.first().size())
            return false;
        for (int i = 0; i < list.size(); ++i) {
            if (std::memcmp(list.at(i).bytes, lists.first().at(i).bytes, tCusConInfo::Size) != 0)
                return false;
        }
    }
    return true;
}

RetrieveCusconListRequest::RetrieveCusconListRequest(Device *device)
    : DeviceRequest(device)
{
}

QVector<tCusConInfoWithName> RetrieveCusconListRequest::recordsOfAnswer(const QByteArray &data)
{
    QVector<tCusConInfoWithName> list;
    for (qint64 offset = FlagsSize; data.size() - offset >= tCusConInfoWithName::Size; offset += tCusConInfoWithName::Size)
        list.append(tCusConInfoWithName::fromBytes(data.constData() + offset));
    return list;
}

void RetrieveCusconListRequest::send()
{
    m_received = 0;
    m_result = {};
    DeviceRequest::send();
}

QList<DeviceCommand> RetrieveCusconListRequest::buildCommands(const AbstractDeviceCommandFactory *factory) const
{
    return factory->retrieveCusConListCmds();
}

void RetrieveCusconListRequest::processResponse(QSharedPointer<AbstractHeader> header, const QByteArray &data)
{
    if (header->protocolVersion() != AbstractHeader::V2) {
        qCWarning(Zan::lcDevices) << "RetrieveCusconList got unexpected header version" << header->protocolVersion();
        fail(ProcessingError);
        return;
    }
    if (data.size() < FlagsSize) {
        qCWarning(Zan::lcDevices) << "PresetListRequest block data size too small" << data.size();
        fail(ProcessingError);
        return;
    }
    if (!validateFlags(tV2Flags::fromBytes(data.left(FlagsSize)), {WithListBit}))
        return;

    m_result.lists.append(recordsOfAnswer(data));
    if (++m_received == sentCommandCount())
        finish();
}

} // namespace Zan
