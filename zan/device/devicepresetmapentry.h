#pragma once

#include "zan/device/presetinfolist.h"

#include <QPair>
#include <QVector>

class QByteArray;

namespace Zan {

// One serialised encoder assignment: preset position, preset bank and a 32-bit number passed through.
struct tPresetMappingEncoderAssignment
{
    static constexpr int Size = 6;
    // A complete mapping: 3 device variants, each a 15 x 15 grid of encoder positions.
    static constexpr int CompleteCount = 675;

    quint8 presetPosition = 0;
    quint8 presetBank = 0;
    quint32 value = 0;

    static tPresetMappingEncoderAssignment fromBytes(const QByteArray &bytes, int offset = 0);
    QByteArray toBytes() const;
    // Every whole 6-byte assignment in bytes, in order.
    static QVector<tPresetMappingEncoderAssignment> listFromBytes(const QByteArray &bytes);
    static QByteArray listToBytes(const QVector<tPresetMappingEncoderAssignment> &assignments);
};

// The assignment of a device preset to a position of the device's two preset encoders.
struct DevicePresetMapEntry
{
    PresetInfoList::Index presetIdx; // position 255 with bank 255 marks a free position
    QPair<quint8, quint8> encoderIdx; // positions of encoder 1 and encoder 2, each 0 to 14
    quint32 value = 0;
    quint8 deviceSpecId = 0; // device variant, counted from 1

    DevicePresetMapEntry() = default;
    DevicePresetMapEntry(const tPresetMappingEncoderAssignment &assignment, quint8 deviceSpecId,
                         QPair<quint8, quint8> encoderIdx);

    tPresetMappingEncoderAssignment serialize() const;

    // Entry n: variant 1 + n / 225, encoder positions ((n / 15) mod 15, n mod 15).
    static QVector<DevicePresetMapEntry> fromAssignments(const QVector<tPresetMappingEncoderAssignment> &assignments);
};

} // namespace Zan
