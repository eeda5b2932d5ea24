/*
 * Works out which preset plays at each encoder position of each model variant and writes the
 * result as device records. find fills gaps from lower positions, listToCompleteMapEntries calls
 * it for every position, and serializeList joins the serialized entries. All of them need the
 * infos sorted by the key that keyOf builds, because the search is binary.
 */
#include "qel/presetstore/encoderpresetinfo.h"

#include "qel/devices/devicespecid.h"
#include "qel/presetstore/devicespecobject.h"
#include "zan/preset/devicespecmini.h"

#include <algorithm>
#include <tuple>

namespace Qel {
namespace Kep {

namespace {

constexpr int EncoderSteps = 15;
constexpr quint8 FirstVariant = 1;
constexpr quint8 LastVariant = 3;

// Tuples compare element by element, so variant outranks letter and letter outranks number. This
// has to agree with the order of the sorted list.
std::tuple<quint8, quint8, quint8> keyOf(quint8 deviceSpecId, const EncoderIdx &idx)
{
    return {deviceSpecId, idx.first, idx.second};
}

std::tuple<quint8, quint8, quint8> keyOf(const PresetInfo &info)
{
    return keyOf(info.deviceSpecId, info.encoderIdx);
}

} // namespace

Zan::DevicePresetMapEntry PresetInfo::toPresetMapEntry() const
{
    Zan::DevicePresetMapEntry entry;
    entry.presetIdx = index;
    entry.encoderIdx = qMakePair(encoderIdx.first, encoderIdx.second);
    entry.value = checksum;
    entry.deviceSpecId = deviceSpecId;
    return entry;
}

PresetInfo PresetInfo::find(const QVector<PresetInfo> &sortedInfos, quint8 deviceSpecId, EncoderIdx encoderIdx)
{
    for (;;) {
        const auto key = keyOf(deviceSpecId, encoderIdx);
        const auto it = std::lower_bound(sortedInfos.cbegin(), sortedInfos.cend(), key,
                                         [](const PresetInfo &info, const auto &k) { return keyOf(info) < k; });
        if (it != sortedInfos.cend() && keyOf(*it) == key)
            return *it;
        // The element before the insertion point is the nearest lower one. If it belongs to
        // another variant, or there is none, no lower letter can help either.
        if (it == sortedInfos.cbegin() || std::prev(it)->deviceSpecId != deviceSpecId)
            return {};
        if (std::prev(it)->encoderIdx.first == encoderIdx.first)
            return *std::prev(it);
        // Guards the decrement: a quint8 of 0 would wrap to 255 and the search would go on from
        // there.
        if (encoderIdx.first == 0)
            return {};
        // The number is kept for the next letter. With C08, B04 and B10 stored, a search for C06
        // finds nothing lower under C, goes on at B06 and returns B04, not B10.
        --encoderIdx.first;
    }
}

// Three variants of 15 by 15 positions give 675 entries, whatever the length of the input.
// Positions without a preset get an empty info.
QVector<Zan::DevicePresetMapEntry> PresetInfo::listToCompleteMapEntries(const QVector<PresetInfo> &sortedInfos)
{
    QVector<Zan::DevicePresetMapEntry> entries;
    entries.reserve(Zan::tPresetMappingEncoderAssignment::CompleteCount);
    for (quint8 variant = FirstVariant; variant <= LastVariant; ++variant) {
        for (quint8 letter = 0; letter < EncoderSteps; ++letter) {
            for (quint8 number = 0; number < EncoderSteps; ++number) {
                PresetInfo info = find(sortedInfos, variant, {letter, number});
                if (info.preset)
                    info.deviceSpecId = variant;
                // find may return an info from a lower position, so the entry is given the
                // position asked for, while slot and checksum stay those of the preset found.
                info.encoderIdx = {letter, number};
                entries.append(info.toPresetMapEntry());
            }
        }
    }
    return entries;
}

QByteArray PresetInfo::serializeList(const QVector<PresetInfo> &sortedInfos)
{
    QByteArray bytes;
    for (const Zan::DevicePresetMapEntry &entry : listToCompleteMapEntries(sortedInfos))
        bytes += entry.serialize().toBytes();
    return bytes;
}

quint8 deviceSpecId(const DeviceSpecObject *spec)
{
    return spec ? Qel::deviceSpecId(spec->deviceSpecMini()) : quint8(255);
}

QString stringifyDeviceSpecId(quint8 id)
{
    switch (id) {
    case 1:
        return QStringLiteral("M");
    case 2:
        return QStringLiteral("MS");
    case 3:
        return QStringLiteral("MSS");
    }
    // Zero-padded to two digits: 10 gives "dsi0a" and 255 gives "dsiff".
    return QStringLiteral("dsi%1").arg(id, 2, 16, QLatin1Char('0'));
}

QString stringifyEncoderIdx(const EncoderIdx &idx)
{
    // The letter counts up from A and the number is shown one higher: (2, 9) gives "C10".
    return QChar(QLatin1Char('A').unicode() + idx.first) + QStringLiteral("%1").arg(idx.second + 1, 2, 10, QLatin1Char('0'));
}

} // namespace Kep
} // namespace Qel
