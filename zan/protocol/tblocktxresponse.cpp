#include "zan/protocol/tblocktxresponse.h"

#include "zan/protocol/wirefield.h"

#include <QtEndian>

namespace Zan {

namespace {

constexpr int MagicOffset = 0;
constexpr int MaskOffset = 2;
constexpr int TrailerOffset = 10;

} // namespace

QByteArray tBlockTxResponse::toByteArray() const
{
    QByteArray bytes(Size, '\0');
    char *p = bytes.data();
    qToLittleEndian<quint16>(magic, p + MagicOffset);
    qToLittleEndian<quint64>(blockMask, p + MaskOffset);
    qToLittleEndian<quint16>(trailer, p + TrailerOffset);
    return bytes;
}

tBlockTxResponse tBlockTxResponse::fromByteArray(const QByteArray &bytes)
{
    tBlockTxResponse response;
    response.magic = readWireFieldOrZero<quint16>(bytes, MagicOffset);
    response.blockMask = readWireFieldOrZero<quint64>(bytes, MaskOffset);
    response.trailer = readWireFieldOrZero<quint16>(bytes, TrailerOffset);
    return response;
}

} // namespace Zan
