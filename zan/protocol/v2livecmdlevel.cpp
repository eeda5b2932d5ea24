/*
 * Translates between tree tags and the one-byte level numbers of live commands. One ordered list
 * of tags fills two hashes, one per direction, so the two lookups cannot disagree about a number.
 * Both go through table(), which builds the hashes once.
 */
#include "zan/protocol/v2livecmdlevel.h"

#include "zan/preset/treetags.h"

#include <QHash>

#include <iterator>

namespace Zan::V2LiveCmd {

namespace {

// Devices store these numbers: the order is fixed, entries are only ever appended.
struct LevelTable
{
    LevelTable()
    {
        const Tag *const tags[] = {
            &InputTag, &OutputTag, &EqTag, &GainTag, &EqTypeTag, &FrequencyTag, &QualityTag, &ActiveTag, &MuteTag,
            &DelayTag, &PhaseInversionTag, &PostFirDelayTag, &FilterTag, &CharacteristicTag, &OrderTag,
            &MatrixTag, &NameTag, &AutomixerTag, &PhantomPowerTag, &HighpassTag, &AttenuateTag,
            &AutoRangeTag, &SensitivityTag, &SensitivityMinTag, &SensitivityMaxTag, &AutoMuteTag, &OpenMicControlTag,
            &TimeToRiseTag, &TimeToFallTag, &ActivityThresholdTag, &MuteThresholdTag, &TimeToRiseSoloTag,
            &TimeToFallSoloTag, &ActivityThresholdSoloTag, &GainInactiveMicTag, &ThresholdIncPerMicTag,
            &AutomixerSoloTag, &CompressorTag, &ThresholdTag, &AttackTag, &ReleaseTag, &HoldTimeTag, &RatioTag,
            &AutoGainFlagTag, &SettingsLibIdTag, &GroupIdTag, &StereoLinkTag, &SoloTag, &BypassDelayTag, &BypassEqTag,
            &ColourTag, &InputTypeTag, &AnalogGainTag, &AesGainTag, &UltimoGainTag, &Delay192Tag,
        };
        // Appending a tag requires raising LastLevel by one. The check catches a wrong count but
        // not a changed order, which would silently renumber tags.
        static_assert(std::size(tags) == LastLevel);
        for (int i = 0; i < int(std::size(tags)); ++i) {
            // Numbers start at 1 because 0 means no level: InputTag at index 0 gets 1, GainTag at
            // index 3 gets 4, and the last tag gets 56.
            const auto level = static_cast<Level>(i + 1);
            byTag.insert(tags[i]->name(), level);
            byLevel.insert(level, tags[i]);
        }
    }

    QHash<QString, Level> byTag;
    QHash<int, const Tag *> byLevel;
};

// Built on first use, after the tags it points to.
const LevelTable &table()
{
    static const LevelTable instance;
    return instance;
}

} // namespace

Level levelByTag(const QString &tag)
{
    return table().byTag.value(tag, NoLevel);
}

const Tag *tagByLevel(Level level)
{
    return table().byLevel.value(level, nullptr);
}

} // namespace Zan::V2LiveCmd
