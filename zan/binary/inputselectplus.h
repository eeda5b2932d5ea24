#pragma once

#include "zan/common/dspenums.h"

#include <QByteArray>
#include <QVector>

namespace Zan {

class DeviceDataExtension;
class PresetDescription;

// The input priority levels of an amplifier with input fallback, as its device-data extension record
// (tag 8, 66 bytes: eight 8-byte level entries, highest priority first) carries them. Holds only the
// entries in use, in priority order.
class InputSelectPlus
{
public:
    enum AesSpdifSwitch : quint8 { SwitchOff = 0, SwitchOn = 1 };

    static constexpr quint8 RecordTag = 8;
    static constexpr int RecordSize = 66;
    static constexpr int EntrySize = 8;
    static constexpr int MaxLevels = 8;

    InputSelectPlus() = default;
    // The used entries of a record; a shorter record counts as zero-padded.
    explicit InputSelectPlus(const QByteArray &record);

    // The levels of the first component's extension record of tag 8; none without one.
    static InputSelectPlus fromDeviceDataExtension(const DeviceDataExtension &extension);

    int size() const { return m_entries.size(); }

    // Level indexes must be below size().
    double gain(const PresetDescription *description, int level) const;
    double threshold(const PresetDescription *description, int level) const;
    Inputtype inputtype(int level) const;
    quint8 aesSpdifSwitch(int level) const;
    QVector<Inputtype> inputtypes() const;

    // Appends a level of the lowest priority. Throws IllegalItemData for a value the item cannot code.
    void addPrioLevel(Inputtype inputtype, double gain, double threshold, const PresetDescription *description,
                      AesSpdifSwitch aesSpdifSwitch);

    // The 66-byte record of the first eight levels.
    QByteArray buildDeviceDataExt() const;

private:
    QVector<QByteArray> m_entries;
};

} // namespace Zan
