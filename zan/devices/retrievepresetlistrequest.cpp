#include "zan/devices/retrievepresetlistrequest.h"

#include "zan/common/logging.h"
#include "zan/device/presetinforecords.h"
#include "zan/devices/device.h"
#include "zan/preset/deviceconfigrepo.h"
#include "zan/protocol/abstractdevicecommandfactory.h"

#include <QDebug>

namespace Zan {

namespace {
constexpr int WordSize = 4;
constexpr int WithRecords2Bit = 4;
constexpr int WithVersionBit = 6;
// Version-1 lists have no banks.
constexpr int V1Bank = -2;
} // namespace

RetrievePresetListRequest::RetrievePresetListRequest(Device *device)
    : DeviceRequest(device)
{
}

QList<DeviceCommand> RetrievePresetListRequest::buildCommands(const AbstractDeviceCommandFactory *factory) const
{
    return factory->retrievePresetListCmds(PresetListReqPresetList);
}

void RetrievePresetListRequest::processResponse(QSharedPointer<AbstractHeader> header, const QByteArray &data)
{
    if (header->protocolVersion() == AbstractHeader::V2) {
        if (!addV2Component(data))
            return;
    } else {
        addRecords26(data, V1Bank);
    }
    if (++m_received == sentCommandCount())
        finish();
}

bool RetrievePresetListRequest::addV2Component(QByteArray bytes)
{
    if (bytes.size() < WordSize) {
        qCWarning(Zan::lcDevices) << "PresetListRequest block data size too small" << bytes.size();
        fail(ProcessingError);
        return false;
    }
    const tV2Flags listWord = tV2Flags::fromBytes(bytes.left(WordSize));
    bytes.remove(0, WordSize);
    const int bank = quint8(listWord.bits >> 16) == 0xFF ? -1 : int(quint8(listWord.bits >> 16));
    if (!validateFlags(listWord, {WithRecords2Bit, WithVersionBit}))
        return false;

    if (listWord.firstByte() & (1 << WithVersionBit)) {
        if (bytes.size() < WordSize) {
            qCWarning(Zan::lcDevices) << "PresetListRequest: missing announced version info" << bytes.size();
            fail(ProcessingError);
            return false;
        }
        const int byteSize = quint8(bytes.at(0));
        if (byteSize < WordSize) {
            qCWarning(Zan::lcDevices) << "PresetListRequest: unexexpected version info byteSize" << byteSize;
            fail(ProcessingError);
            return false;
        }
        m_libraryVersion = quint8(bytes.at(1));
        bytes.remove(0, WordSize);
        if (byteSize - WordSize > bytes.size()) {
            qCWarning(Zan::lcDevices) << "PresetListRequest: missing anounced version info byteSize" << byteSize << ", remaining ="
                       << bytes.size();
            fail(ProcessingError);
            return false;
        }
        bytes.remove(0, byteSize - WordSize);
    }

    if (listWord.firstByte() & (1 << WithRecords2Bit)) {
        const QVector<tPresetInfo2> records = tPresetInfo2::listFromBytes(bytes, bytes.size() / tPresetInfo2::Size);
        m_list.addComponent2(records.constData(), records.size(), bank);
    } else {
        addRecords26(bytes, bank);
    }
    return true;
}

void RetrievePresetListRequest::addRecords26(const QByteArray &bytes, int bank)
{
    const QVector<tPresetInfo> records = tPresetInfo::listFromBytes(bytes, bytes.size() / tPresetInfo::Size);
    const DeviceData deviceData = device() ? device()->deviceData() : DeviceData();
    m_list.addComponent(records.constData(), records.size(), bank,
                        !DeviceConfigRepo::arePresetInfoFlagsSupported(deviceData));
}

} // namespace Zan
