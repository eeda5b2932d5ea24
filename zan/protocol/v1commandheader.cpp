#include "zan/protocol/v1commandheader.h"

#include <QtEndian>

namespace Zan {

namespace {
constexpr int SuccessBit = 14;
}

V1CommandHeader::V1CommandHeader(const tDevParHeader &header, quint8 componentId)
    : m_componentId(componentId), m_header(header)
{
}

QByteArray V1CommandHeader::data() const
{
    if (m_componentId == WholeDevice)
        return m_header.toByteArray();
    QByteArray bytes(4, '\0');
    qToLittleEndian<quint16>(m_prefixMagic, bytes.data());
    bytes[2] = static_cast<char>(m_componentId);
    bytes[3] = static_cast<char>(m_zero);
    return bytes + m_header.toByteArray();
}

bool V1CommandHeader::isFlagSet(int bit) const
{
    return bit >= 0 && bit < 16 && (m_header.status >> bit) & 1U;
}

bool V1CommandHeader::hasError() const
{
    return !isFlagSet(SuccessBit);
}

QString V1CommandHeader::toString() const
{
    return QStringLiteral("V1Command(type=0x%1, status=0b%2, value=0x%3, seqNumber=0x%4)")
        .arg(m_header.parameter, 0, 16)
        .arg(m_header.status, 0, 2)
        .arg(m_header.value, 0, 16)
        .arg(m_header.seqNumber, 0, 16);
}

} // namespace Zan
