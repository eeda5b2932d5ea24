#pragma once

// The presets of a beam-steering amplifier's library as they go to the device: slot, checksum and
// the encoder position (letter A to O, number 01 to 15) each is played at, per model variant.

#include "zan/device/devicepresetmapentry.h"
#include "zan/device/presetinfolist.h"

#include <QByteArray>
#include <QString>
#include <QVector>

#include <utility>

namespace Qel {

class DeviceSpecObject;
class PresetObject;

namespace Kep {

// (letter index, number index), each 0 to 14: A01 is (0, 0), O15 is (14, 14).
using EncoderIdx = std::pair<quint8, quint8>;

struct PresetInfo
{
    PresetObject *preset = nullptr;
    // The device slot; position 255 of bank 255 in an empty info.
    Zan::PresetInfoList::Index index{255, false, 255};
    quint32 checksum = 0;
    EncoderIdx encoderIdx{0, 0};
    quint8 deviceSpecId = 0;

    Zan::DevicePresetMapEntry toPresetMapEntry() const;

    // The info that plays at the position: its own, else the nearest lower number of its letter, else
    // the same search in the letters below; an empty info when none. sortedInfos is ordered by device
    // spec id, letter and number.
    static PresetInfo find(const QVector<PresetInfo> &sortedInfos, quint8 deviceSpecId, EncoderIdx encoderIdx);
    // The complete map: variants 1 to 3, letters and numbers 0 to 14 each, in this nesting order.
    static QVector<Zan::DevicePresetMapEntry> listToCompleteMapEntries(const QVector<PresetInfo> &sortedInfos);
    // The complete map in the device's record form.
    static QByteArray serializeList(const QVector<PresetInfo> &sortedInfos);
};

// The model variant of a specification (Qel::deviceSpecId of its compact identity); 255 for null.
quint8 deviceSpecId(const DeviceSpecObject *spec);
// "M", "MS", "MSS" for 1 to 3, else "dsi" and two lower-case hexadecimal digits.
QString stringifyDeviceSpecId(quint8 id);
// "A01" … "O15".
QString stringifyEncoderIdx(const EncoderIdx &idx);

} // namespace Kep
} // namespace Qel
