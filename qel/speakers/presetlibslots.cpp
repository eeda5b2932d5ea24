/*
 * Assigns slots to the factory and crossover presets and packs the library version into four
 * bytes. Both lists start at the same place, since the user-preset flag keeps their indices apart.
 */
#include "qel/speakers/presetlibslots.h"

#include "qel/errors.h"
#include "qel/speakers/presetlibmissingerror.h"

namespace Qel {

namespace {

constexpr quint8 FirstReservedBank = 16;
constexpr quint8 EndOfReservedBanks = 32;
constexpr quint8 VersionInfoTag = 4;

QVector<Zan::PresetInfoList::Index> reservedSlots(int count, bool userPresetFlag)
{
    QVector<Zan::PresetInfoList::Index> indices;
    Zan::PresetInfoList::Index index(0, userPresetFlag, FirstReservedBank);
    for (int i = 0; i < count; ++i) {
        // Stepping before the append leaves position 0 of bank 16 unused, so the first preset gets
        // position 1.
        ++index;
        if (index.bank >= EndOfReservedBanks)
            throw TooManyPresetsError();
        indices.append(index);
    }
    return indices;
}

} // namespace

PresetLibSlots presetLibSlots(int nFactoryPresets, int nCrossoverPresets, std::optional<int> libraryVersion)
{
    PresetLibSlots result;
    result.factorySlots = reservedSlots(nFactoryPresets, true);
    result.crossoverSlots = reservedSlots(nCrossoverPresets, false);
    if (!libraryVersion)
        throw PresetLibMissingError();
    // The device keeps one byte; a larger version would arrive as another, lower one.
    if (*libraryVersion < 0 || *libraryVersion > 255)
        throw InconsistentPresetLibError(
            QStringLiteral("Inconsistent preset lib: version %1 does not fit into one byte").arg(*libraryVersion));
    // Version 7, for example, gives the bytes 4, 7, 0, 0; the range check above keeps the cast
    // lossless.
    result.versionInfo.bytes = {VersionInfoTag, static_cast<quint8>(*libraryVersion), 0, 0};
    return result;
}

} // namespace Qel
