#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

// Reading and writing the little-endian records of measurement files. Blocks are read whole into a
// buffer whose length is checked against the bytes the stream still holds before anything is
// allocated; values are then taken from the buffer by offset, with bounds checks.
namespace Zan::BinaryStream {

// The largest block read at once; no measurement file comes near it.
constexpr qint64 MaxBlockBytes = qint64(1) << 30;

// The file opened for binary reading, or null when it cannot be opened.
std::unique_ptr<std::istream> openFile(const std::string &path);

// Bytes between the read position and the end of a good stream, or -1 when the stream cannot tell.
qint64 remainingBytes(std::istream &in);

// Exactly length bytes from the read position, or nothing (and the stream's failbit set) when the stream
// is not good, holds fewer bytes, or length lies outside 0 ... MaxBlockBytes.
std::optional<QByteArray> readExactly(std::istream &in, qint64 length);

// length bytes from the read position; those the stream does not hold read as zero.
QByteArray readZeroPadded(std::istream &in, int length);

// Values at a byte offset of a buffer; the offset must leave room for the value (checked).
quint8 u8At(const QByteArray &bytes, int offset);
quint16 u16At(const QByteArray &bytes, int offset);
quint32 u32At(const QByteArray &bytes, int offset);
qint32 i32At(const QByteArray &bytes, int offset);
float f32At(const QByteArray &bytes, int offset);
double f64At(const QByteArray &bytes, int offset);

void appendU32(QByteArray &bytes, quint32 value);
void appendF32(QByteArray &bytes, float value);
void appendF64(QByteArray &bytes, double value);

} // namespace Zan::BinaryStream
