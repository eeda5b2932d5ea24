#pragma once

#include <QByteArray>
#include <QtGlobal>

// Offset-based little-endian access to device records. Every access checks offset + size against the
// buffer length in 64-bit arithmetic and throws Zan::SplitOffParseFailed when the bytes are not there,
// so a short or hostile buffer never leads to a read or write outside it.
namespace Zan::LeBytes {

// True when [offset, offset + length) lies inside a buffer of the given size.
constexpr bool fits(qint64 size, qint64 offset, qint64 length)
{
    return offset >= 0 && length >= 0 && offset <= size && length <= size - offset;
}

// Throws Zan::SplitOffParseFailed unless fits(buffer size, offset, length).
void require(const QByteArray &bytes, qint64 offset, qint64 length);

quint8 readU8(const QByteArray &bytes, int offset);
quint16 readU16(const QByteArray &bytes, int offset);
quint32 readU32(const QByteArray &bytes, int offset);

void writeU8(QByteArray &bytes, int offset, quint8 value);
void writeU16(QByteArray &bytes, int offset, quint16 value);
void writeU32(QByteArray &bytes, int offset, quint32 value);

// Copies length bytes from offset into dest / from src to offset.
void readBytes(const QByteArray &bytes, int offset, void *dest, int length);
void writeBytes(QByteArray &bytes, int offset, const void *src, int length);

// Latin-1 text of a zero-padded field of fieldLength bytes: up to the first zero byte or the field end.
QString readLatin1Field(const QByteArray &bytes, int offset, int fieldLength);
// Latin-1 text of a field held in a record struct: up to the first zero byte or maxLength.
QString latin1UpToNul(const char *field, int maxLength);
// Writes text as Latin-1 into a fieldLength field, cut at the field end, rest zero-filled.
void writeLatin1Field(char *field, int fieldLength, const QString &text);

} // namespace Zan::LeBytes
