#include "zan/protocol/v1headertype.h"

#include "zan/protocol/wirefield.h"

#include <boost/crc.hpp>

namespace Zan {

namespace {

constexpr int V1HeaderSize = 12;
constexpr int BlockNumberSize = 1;
constexpr quint16 BlockTxResponseMagic = 0xFEDC;
constexpr int ResponseBit = 15;
constexpr int CrcOffset = 10;

bool startsWithBlockHeader(const QByteArray &data)
{
    return data.startsWith(v1BlockTxHeader());
}

} // namespace

const QByteArray &v1BlockTxHeader()
{
    static const QByteArray header = QByteArray::fromHex("DEADBABE0815FF");
    return header;
}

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
        const bool block = data.size() >= v1BlockTxHeader().size() + BlockNumberSize && startsWithBlockHeader(data);
        return block ? HeaderTypeBlockData : HeaderTypeUnknown;
    }
    if (readWireFieldOrZero<quint16>(data, 0) == BlockTxResponseMagic)
        return HeaderTypeBlockTxResponse;
    if (startsWithBlockHeader(data))
        return HeaderTypeBlockData;
    if (readWireFieldOrZero<quint16>(data, 2) & (1U << ResponseBit))
        return HeaderTypeResponse;
    if (readWireFieldOrZero<quint16>(data, CrcOffset) == v1HeaderCrc(data.constData(), CrcOffset))
        return HeaderTypeCommand;
    return HeaderTypeUnknown;
}

quint32 buildUniqueId(quint32 high, quint32 low)
{
    return high * 65536U + low;
}

} // namespace Zan
