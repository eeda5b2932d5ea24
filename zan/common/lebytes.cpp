#include "zan/common/lebytes.h"

#include "zan/common/exception.h"

#include <QString>
#include <QtEndian>

#include <cstring>

namespace Zan::LeBytes {

void require(const QByteArray &bytes, qint64 offset, qint64 length)
{
    if (!fits(bytes.size(), offset, length))
        throw SplitOffParseFailed(length, qMax<qint64>(0, bytes.size() - qMax<qint64>(0, offset)));
}

quint8 readU8(const QByteArray &bytes, int offset)
{
    require(bytes, offset, 1);
    return quint8(bytes.at(offset));
}

quint16 readU16(const QByteArray &bytes, int offset)
{
    require(bytes, offset, 2);
    return qFromLittleEndian<quint16>(bytes.constData() + offset);
}

quint32 readU32(const QByteArray &bytes, int offset)
{
    require(bytes, offset, 4);
    return qFromLittleEndian<quint32>(bytes.constData() + offset);
}

void writeU8(QByteArray &bytes, int offset, quint8 value)
{
    require(bytes, offset, 1);
    bytes[offset] = char(value);
}

void writeU16(QByteArray &bytes, int offset, quint16 value)
{
    require(bytes, offset, 2);
    qToLittleEndian<quint16>(value, bytes.data() + offset);
}

void writeU32(QByteArray &bytes, int offset, quint32 value)
{
    require(bytes, offset, 4);
    qToLittleEndian<quint32>(value, bytes.data() + offset);
}

void readBytes(const QByteArray &bytes, int offset, void *dest, int length)
{
    require(bytes, offset, length);
    if (length > 0)
        std::memcpy(dest, bytes.constData() + offset, size_t(length));
}

void writeBytes(QByteArray &bytes, int offset, const void *src, int length)
{
    require(bytes, offset, length);
    if (length > 0)
        std::memcpy(bytes.data() + offset, src, size_t(length));
}

QString readLatin1Field(const QByteArray &bytes, int offset, int fieldLength)
{
    require(bytes, offset, fieldLength);
    return latin1UpToNul(bytes.constData() + offset, fieldLength);
}

QString latin1UpToNul(const char *field, int maxLength)
{
    const void *nul = std::memchr(field, 0, size_t(maxLength));
    const int length = nul ? int(static_cast<const char *>(nul) - field) : maxLength;
    return QString::fromLatin1(field, length);
}

void writeLatin1Field(char *field, int fieldLength, const QString &text)
{
    const QByteArray latin1 = text.toLatin1().left(fieldLength);
    std::memset(field, 0, size_t(fieldLength));
    std::memcpy(field, latin1.constData(), size_t(latin1.size()));
}

} // namespace Zan::LeBytes
