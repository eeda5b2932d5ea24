/*
 * Converts preset records between raw bytes and structs at fixed offsets. fromBytes checks that a
 * whole record lies at the offset before reading, and toBytes writes the same layout, so an offset
 * changed in one must change in the other. The name stays as raw bytes here. listFromBytes checks
 * the length for all records once, then each record again as it is read.
 */
#include "zan/device/presetinforecords.h"

#include "zan/common/lebytes.h"

#include <QByteArray>

namespace Zan {

namespace {

// Decodes count records of type R, refusing a count the bytes cannot hold before allocating.
template <typename R>
QVector<R> recordsFromBytes(const QByteArray &bytes, int count)
{
    // The product is taken in 64 bits, so a large count cannot overflow int before the check; 3
    // records of 26 bytes need 78 bytes from offset 0.
    LeBytes::require(bytes, 0, qint64(qMax(count, 0)) * R::Size);
    QVector<R> records;
    records.reserve(count);
    for (int i = 0; i < count; ++i)
        records.append(R::fromBytes(bytes, i * R::Size));
    return records;
}

} // namespace

tPresetInfo tPresetInfo::fromBytes(const QByteArray &bytes, int offset)
{
    using namespace LeBytes;
    require(bytes, offset, Size);
    tPresetInfo r;
    r.position = readU8(bytes, offset + 0);
    r.userFlags = readU8(bytes, offset + 1);
    r.basePosition = readU8(bytes, offset + 2);
    readBytes(bytes, offset + 3, r.name.data(), NameSize);
    return r;
}

QByteArray tPresetInfo::toBytes() const
{
    using namespace LeBytes;
    // The writers address fixed offsets, so the buffer has its full length from the start.
    QByteArray b(Size, '\0');
    writeU8(b, 0, position);
    writeU8(b, 1, userFlags);
    writeU8(b, 2, basePosition);
    writeBytes(b, 3, name.data(), NameSize);
    return b;
}

QVector<tPresetInfo> tPresetInfo::listFromBytes(const QByteArray &bytes, int count)
{
    return recordsFromBytes<tPresetInfo>(bytes, count);
}

tPresetInfo2 tPresetInfo2::fromBytes(const QByteArray &bytes, int offset)
{
    using namespace LeBytes;
    require(bytes, offset, Size);
    tPresetInfo2 r;
    r.flags = readU8(bytes, offset + 0);
    r.bank = readU8(bytes, offset + 1);
    r.position = readU8(bytes, offset + 2);
    r.baseBank = readU8(bytes, offset + 3);
    r.basePosition = readU8(bytes, offset + 4);
    // Four bytes at offsets 5 to 8, which is why the name starts at 9.
    r.dataSize = readU32(bytes, offset + 5);
    readBytes(bytes, offset + 9, r.name.data(), NameSize);
    return r;
}

QByteArray tPresetInfo2::toBytes() const
{
    using namespace LeBytes;
    QByteArray b(Size, '\0');
    writeU8(b, 0, flags);
    writeU8(b, 1, bank);
    writeU8(b, 2, position);
    writeU8(b, 3, baseBank);
    writeU8(b, 4, basePosition);
    writeU32(b, 5, dataSize);
    writeBytes(b, 9, name.data(), NameSize);
    return b;
}

QVector<tPresetInfo2> tPresetInfo2::listFromBytes(const QByteArray &bytes, int count)
{
    return recordsFromBytes<tPresetInfo2>(bytes, count);
}

} // namespace Zan
