#include "zan/protocol/deviceerror.h"

#include <QtEndian>

namespace Zan {

DeviceError::DeviceError(const QByteArray &bytes)
{
    if (bytes.size() < Size)
        return;
    m_code = qFromLittleEndian<quint16>(bytes.constData());
    m_extraFlags = static_cast<quint8>(bytes.at(2));
}

QByteArray DeviceError::toBytes() const
{
    QByteArray bytes(Size, '\0');
    qToLittleEndian<quint16>(m_code, bytes.data());
    bytes[2] = static_cast<char>(m_extraFlags);
    return bytes;
}

QString DeviceError::toString() const
{
    if (!isError())
        return QStringLiteral("(no error code)");
    return QStringLiteral("error code 0x%1").arg(m_code, 0, 16);
}

} // namespace Zan
