#include "zan/protocol/v1headertype.h"

#include "zan/protocol/blocktransfer.h"
#include "zan/protocol/tblocktxresponse.h"
#include "zan/protocol/wirefield.h"

#include <boost/crc.hpp>

namespace Zan {

namespace {

constexpr int V1HeaderSize = 12;
constexpr int ResponseBit = 15;
constexpr int CrcOffset = 10;

bool startsWithBlockHeader(const QByteArray &data)
{
    return data.startsWith(BlockTransfer::BlockTxHeader);
}

} // namespace

quint16 v1HeaderCrc(const char *bytes, int length)
{
    boost::crc_optimal<16, 0x1021, 0xFFFF, 0, false, false> crc;
    crc.process_bytes(bytes, length > 0 ? std::size_t(length) : 0);
    return crc.checksum();
}

HeaderType determineCommandHeaderType(const QByteArray &data)
{
    if (data.size() >= V1HeaderSize && data.at(1) == 1)
        return HeaderTypeBasic;
    if (data.size() < V1HeaderSize) {
        const bool block = data.size() >= BlockTransfer::BlockDataOffset && startsWithBlockHeader(data);
        return block ? HeaderTypeBlockData : HeaderTypeUnknown;
    }
    if (readWireFieldOrZero<quint16>(data, 0) == tBlockTxResponse::Magic)
        return HeaderTypeBlockTxResponse;
    if (startsWithBlockHeader(data))
        return HeaderTypeBlockData;
    if (readWireFieldOrZero<quint16>(data, 2) & (1U << ResponseBit))
        return HeaderTypeResponse;
    if (readWireFieldOrZero<quint16>(data, CrcOffset) == v1HeaderCrc(data.constData(), CrcOffset))
        return HeaderTypeCommand;
    return HeaderTypeUnknown;
}

DeviceUniqueId buildUniqueId(quint32 high, quint32 low)
{
    return DeviceUniqueId(high * 65536U + low);
}

} // namespace Zan
