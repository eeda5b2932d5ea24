#include "zan/device/devicepresetmapentry.h"

#include "zan/common/lebytes.h"

#include <QByteArray>

namespace Zan {

tPresetMappingEncoderAssignment tPresetMappingEncoderAssignment::fromBytes(const QByteArray &bytes, int offset)
{
    using namespace LeBytes;
    require(bytes, offset, Size);
    tPresetMappingEncoderAssignment a;
    a.presetPosition = readU8(bytes, offset);
    a.presetBank = readU8(bytes, offset + 1);
    a.value = readU32(bytes, offset + 2);
    return a;
}

QByteArray tPresetMappingEncoderAssignment::toBytes() const
{
    using namespace LeBytes;
    QByteArray b(Size, '\0');
    writeU8(b, 0, presetPosition);
    writeU8(b, 1, presetBank);
    writeU32(b, 2, value);
    return b;
}

QVector<tPresetMappingEncoderAssignment> tPresetMappingEncoderAssignment::listFromBytes(const QByteArray &bytes)
{
    const int count = bytes.size() / Size;
    QVector<tPresetMappingEncoderAssignment> list;
    list.reserve(count);
    for (int i = 0; i < count; ++i)
        list.append(fromBytes(bytes, i * Size));
    return list;
}

QByteArray tPresetMappingEncoderAssignment::listToBytes(const QVector<tPresetMappingEncoderAssignment> &assignments)
{
    QByteArray bytes;
    bytes.reserve(assignments.size() * Size);
    for (const tPresetMappingEncoderAssignment &a : assignments)
        bytes += a.toBytes();
    return bytes;
}

DevicePresetMapEntry::DevicePresetMapEntry(const tPresetMappingEncoderAssignment &assignment, quint8 deviceSpecId,
                                           QPair<quint8, quint8> encoderIdx)
    : presetIdx(assignment.presetPosition, false, assignment.presetBank)
    , encoderIdx(encoderIdx)
    , value(assignment.value)
    , deviceSpecId(deviceSpecId)
{
}

tPresetMappingEncoderAssignment DevicePresetMapEntry::serialize() const
{
    tPresetMappingEncoderAssignment a;
    a.presetPosition = presetIdx.position;
    a.presetBank = presetIdx.bank;
    a.value = value;
    return a;
}

QVector<DevicePresetMapEntry>
DevicePresetMapEntry::fromAssignments(const QVector<tPresetMappingEncoderAssignment> &assignments)
{
    QVector<DevicePresetMapEntry> entries;
    entries.reserve(assignments.size());
    for (int n = 0; n < assignments.size(); ++n) {
        entries.append(DevicePresetMapEntry(assignments.at(n), quint8(1 + n / 225),
                                            qMakePair(quint8((n / 15) % 15), quint8(n % 15))));
    }
    return entries;
}

} // namespace Zan
