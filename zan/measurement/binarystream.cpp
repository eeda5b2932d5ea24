/*
 * Reads blocks from a stream into byte buffers and converts between those buffers and
 * little-endian numbers. A reader takes a block with readExactly, which fails as a whole, or
 * readZeroPadded, which fills gaps with zeros, and then picks values out by offset. Errors stay in
 * the stream state, so a caller of readZeroPadded has to look there to notice a short read.
 */
#include "zan/measurement/binarystream.h"

#include "zan/common/lebytes.h"

#include <QtEndian>

#include <cstring>
#include <fstream>
#include <istream>

namespace Zan::BinaryStream {

namespace {

// Reads grow the buffer by at most this much beyond the bytes that actually arrived, so a stream that
// cannot tell its length still never makes us allocate for data it does not hold.
constexpr qint64 ChunkBytes = qint64(1) << 20;

// Copies the bit pattern instead of converting the value: 0x3F800000 becomes 1.0f, not
// 1065353216.0f. memcpy avoids the undefined behaviour of a pointer cast between unrelated types.
template <typename To, typename From>
To bitCast(From from)
{
    static_assert(sizeof(To) == sizeof(From), "sizes differ");
    To to;
    std::memcpy(&to, &from, sizeof(To));
    return to;
}

template <typename T>
void appendLittleEndian(QByteArray &bytes, T value)
{
    char raw[sizeof(T)];
    qToLittleEndian<T>(value, raw);
    bytes.append(raw, int(sizeof(T)));
}

} // namespace

std::unique_ptr<std::istream> openFile(const std::string &path)
{
    auto file = std::make_unique<std::ifstream>(path, std::ios::binary);
    if (!file->is_open())
        return nullptr;
    return file;
}

qint64 remainingBytes(std::istream &in)
{
    if (!in.good())
        return -1;
    const std::istream::pos_type here = in.tellg();
    if (here == std::istream::pos_type(-1))
        return -1;
    // Measuring moves the read position to the end, so each path after this restores it.
    in.seekg(0, std::ios::end);
    const std::istream::pos_type end = in.tellg();
    if (!in.good() || end == std::istream::pos_type(-1)) {
        // A stream that cannot seek: leave it where it was, as good as before.
        in.clear();
        in.seekg(here);
        return -1;
    }
    in.seekg(here);
    return qint64(end - here);
}

std::optional<QByteArray> readExactly(std::istream &in, qint64 length)
{
    const qint64 available = remainingBytes(in);
    // An unknown length (-1) passes this check; a short stream is then caught by the loop below.
    if (!in.good() || length < 0 || length > MaxBlockBytes || (available >= 0 && available < length)) {
        in.setstate(std::ios::failbit);
        return std::nullopt;
    }
    QByteArray bytes;
    while (bytes.size() < length) {
        const qint64 done = bytes.size();
        // A length of 2.5 MiB is read as 1, 1 and 0.5 MiB. The int casts hold because length is at
        // most 2^30.
        const qint64 chunk = qMin(ChunkBytes, length - done);
        bytes.resize(int(done + chunk));
        in.read(bytes.data() + done, std::streamsize(chunk));
        if (in.gcount() != std::streamsize(chunk)) {
            in.setstate(std::ios::failbit);
            return std::nullopt;
        }
    }
    return bytes;
}

QByteArray readZeroPadded(std::istream &in, int length)
{
    // A negative length gives an empty buffer and leaves the stream untouched.
    QByteArray bytes(qMax(length, 0), '\0');
    if (in.good() && length > 0)
        in.read(bytes.data(), length);
    return bytes;
}

quint8 u8At(const QByteArray &bytes, int offset)
{
    return LeBytes::readU8(bytes, offset);
}

quint16 u16At(const QByteArray &bytes, int offset)
{
    return LeBytes::readU16(bytes, offset);
}

quint32 u32At(const QByteArray &bytes, int offset)
{
    return LeBytes::readU32(bytes, offset);
}

qint32 i32At(const QByteArray &bytes, int offset)
{
    return bitCast<qint32>(LeBytes::readU32(bytes, offset));
}

float f32At(const QByteArray &bytes, int offset)
{
    return bitCast<float>(LeBytes::readU32(bytes, offset));
}

double f64At(const QByteArray &bytes, int offset)
{
    // The bounds check must precede the raw pointer access, which has none of its own.
    LeBytes::require(bytes, offset, 8);
    return bitCast<double>(qFromLittleEndian<quint64>(bytes.constData() + offset));
}

void appendU32(QByteArray &bytes, quint32 value)
{
    appendLittleEndian<quint32>(bytes, value);
}

void appendF32(QByteArray &bytes, float value)
{
    appendLittleEndian<quint32>(bytes, bitCast<quint32>(value));
}

void appendF64(QByteArray &bytes, double value)
{
    appendLittleEndian<quint64>(bytes, bitCast<quint64>(value));
}

} // namespace Zan::BinaryStream
