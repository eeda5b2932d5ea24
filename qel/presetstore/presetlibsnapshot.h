#pragma once

#include "qel/presetstore/encoderpresetinfo.h"

#include <QHash>
#include <QPair>
#include <QVector>

#include <optional>

namespace Zan {
struct DeviceSpecMini;
}

namespace Qel {

class DeviceSpecObject;
class PresetObject;
class PresetsSystemModel;
class Scenario;

namespace Kep {

// The presets of the scenario's library for beam-steering amplifiers (device type 273), grouped by
// device spec and encoder position by their names ("A01 free text"), with what keeps the encoder
// map from being complete. Holds plain pointers into the library: valid while the library does not
// change. Walks over the hashes go by ascending device spec id, then the spec's row id.
struct PresetLibSnapshot
{
    using Assigned = QVector<QPair<PresetObject *, EncoderIdx>>;
    using PresetMap = QHash<const DeviceSpecObject *, Assigned>;

    // Per device spec, its presets that follow the naming convention, sorted by encoder index.
    PresetMap presets;
    // Per device spec, how many of its presets do not follow it.
    QHash<const DeviceSpecObject *, int> outsideConvention;
    // Per device spec, the groups of presets that share an encoder index (maybe none).
    QHash<const DeviceSpecObject *, QVector<QVector<PresetObject *>>> duplicates;
    // (device spec id, encoder index) positions that must still get a preset.
    QVector<QPair<quint8, EncoderIdx>> missingAssignments;

    static PresetLibSnapshot build(const PresetsSystemModel *presets);

    QVector<Zan::DeviceSpecMini> miniSpecs() const;
    bool hasDuplicates() const;
    QVector<PresetInfo> toSortedInfos(quint8 firstBank) const;
    // Slots from position 0 of firstBank on, 256 positions a bank, in walk order; sorted by device spec
    // id, letter and number.
    static QVector<PresetInfo> toSortedInfos(const PresetMap &presets, quint8 firstBank);
};

// The device specs of a hash in walk order.
QVector<const DeviceSpecObject *> specsInWalkOrder(QVector<const DeviceSpecObject *> specs);

// The HTML report of the upload windows: only the duplicates when there are any, else the presets to
// upload, the missing assignments and the presets outside the convention; then the version, or that
// the scenario names a version a device cannot take.
QString htmlEncoderLibDescription(const PresetLibSnapshot &snapshot, std::optional<quint8> version);

// The version the scenario's description names ("version: 7", any case); 0 when it names none.
// Empty for a number above 254: a device holds the version in one byte and reads 255 as invalid, so
// the upload must not go ahead.
std::optional<quint8> extractVersionNumber(const Scenario *scenario);

} // namespace Kep
} // namespace Qel
