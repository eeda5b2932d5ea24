#include "zan/protocol/responseheader.h"

#include "zan/common/lebytes.h"
#include "zan/protocol/tdevparheader.h"
#include "zan/protocol/wirefield.h"

#include <QtEndian>

namespace Zan {

namespace {

constexpr int FinalBit = 15;
constexpr int SuccessBit = 14;
constexpr int FailureBit = 13;


} // namespace

ResponseHeader::ResponseHeader(const tHeaderResponse &response) : m_bytes(response.toByteArray()) {}

ResponseHeader::ResponseHeader(const QByteArray &received) : m_bytes(received) {}

quint16 ResponseHeader::status() const
{
    return readWireFieldOrZero<quint16>(m_bytes, 2);
}

bool ResponseHeader::isFlagSet(int bit) const
{
    return bit >= 0 && bit < 16 && (status() >> bit) & 1U;
}

bool ResponseHeader::isFinal() const
{
    return isFlagSet(FinalBit);
}

bool ResponseHeader::hasError() const
{
    return !(isFlagSet(SuccessBit) && !isFlagSet(FailureBit));
}

DeviceUniqueId ResponseHeader::uniqueId() const
{
    return DeviceUniqueId(readWireFieldOrZero<quint32>(m_bytes, 4));
}

quint16 ResponseHeader::seqNo() const
{
    return readWireFieldOrZero<quint16>(m_bytes, 8);
}

quint16 ResponseHeader::msgType() const
{
    return readWireFieldOrZero<quint16>(m_bytes, 0);
}

QByteArray ResponseHeader::msgData() const
{
    return m_bytes.mid(10, 2);
}

QString ResponseHeader::toString() const
{
    return QStringLiteral("V1Response(type=0x%1, status=0b%2, uniqueId=0x%3, seqNumber=0x%4)")
        .arg(msgType(), 0, 16)
        .arg(status(), 0, 2)
        .arg(uniqueId().value(), 0, 16)
        .arg(seqNo(), 0, 16);
}

} // namespace Zan
