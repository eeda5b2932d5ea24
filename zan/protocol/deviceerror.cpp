#include "zan/protocol/deviceerror.h"

#include <QtEndian>

namespace Zan {

DeviceError::DeviceError(const QByteArray &bytes)
{
    if (bytes.size() < Size)
        return;
    m_value = qFromLittleEndian<quint32>(bytes.constData());
}

QByteArray DeviceError::toBytes() const
{
    QByteArray bytes(Size, '\0');
    qToLittleEndian<quint32>(m_value, bytes.data());
    return bytes;
}

QString DeviceError::toString() const
{
    static const char *const texts[] = {
        nullptr,           "BAD_REQUEST", "UNKNOWN_RESOURCE",        "BUSY",
        "OUT_OF_RESOURCE", "INTERNAL",    "INCONSISTENT_BOOTLOADER", "SYNC_LOST",
    };
    const quint16 c = code();
    if (c == NoErrorCode)
        return QStringLiteral("(no error code)");
    if (c < int(sizeof(texts) / sizeof(texts[0])) && texts[c])
        return QString::fromLatin1(texts[c]);
    return QStringLiteral("UNKNOWN (%1)").arg(c);
}

} // namespace Zan
