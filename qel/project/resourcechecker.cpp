/*
 * Counts what one preset uses and looks for a second crossover preset with the same identity in
 * the project's list. The constructor does all the work, walking the preset's input and output
 * items once and storing plain numbers next to their limits. crossoverIdentity is shared by both
 * sides of the duplicate search, so the preset and the list rows are judged by the same rule.
 */
#include "qel/project/resourcechecker.h"

#include "qel/preset/devamplifier.h"
#include "qel/preset/presettypeids.h"
#include "qel/preset/xoverpresetids.h"
#include "qel/project/presetlistsqlmodel.h"
#include "zan/preset/deviceconfigrepo.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/treefunctions.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treeitemaddresshelper.h"
#include "zan/preset/treetags.h"

#include <algorithm>
#include <optional>

namespace Qel {

namespace {

// Families whose image fixes the biquad slots of an output; every other family has no known limit.
struct BiquadSlots
{
    Zan::PresetTypeId presetType;
    int perOutput;
};
constexpr BiquadSlots FixedBiquadSlots[] = {
    {Pti::CrossoverPreset, 32},
    {252, 16},
};

// Type 252 gives 16, for instance; a type that is not in the table gives Unlimited.
int biquadSlotsPerOutput(Zan::PresetTypeId presetType)
{
    for (const BiquadSlots &family : FixedBiquadSlots) {
        if (family.presetType == presetType)
            return family.perOutput;
    }
    return AbstractResource::Unlimited;
}

QList<Zan::TreeItem *> children(const Zan::DPreset *preset, const QString &tag)
{
    return preset->deviceItem()->childrenByXmlTag(tag);
}

} // namespace

std::optional<Amp2::FullId> crossoverIdentity(const Zan::DPreset *preset)
{
    // Accepts null, so the duplicate search can pass on what the list returns without a check of
    // its own.
    if (!preset || Zan::DeviceConfigRepo::presetTypeId(preset) != Pti::CrossoverPreset)
        return std::nullopt;
    const Zan::TreeItem *meta =
        Zan::TreeItemAddressHelper::itemOrNull(preset, Zan::TIAddr{Zan::DeviceTag, Zan::SpeakerMetaTag});
    if (!meta)
        return std::nullopt;
    return Amp2::readFullId(meta);
}

namespace {

// The identity is known to hold a value when the loop starts, so rows without one never compare
// equal to it. With ownRow at -1 no row is skipped.
bool hasDuplicateIdIn(const Zan::DPreset *preset, const PresetListSqlModel *presets, int ownRow)
{
    const std::optional<Amp2::FullId> identity = crossoverIdentity(preset);
    if (!identity || !presets)
        return false;
    for (int row = 0; row < presets->rowCount(); ++row) {
        if (row != ownRow && crossoverIdentity(presets->presetRef(row)) == identity)
            return true;
    }
    return false;
}

} // namespace

ResourceChecker::ResourceChecker(const Zan::DPreset *preset, const PresetListSqlModel *presets, int row)
{
    // Without a preset the members keep their defaults: nothing used, no limit, no duplicate.
    if (!preset)
        return;
    const QList<Zan::TreeItem *> inputs = children(preset, Zan::InputTag);
    const QList<Zan::TreeItem *> outputs = children(preset, Zan::OutputTag);

    int taps = 0;
    int biquadsPerOutput = 0;
    for (const Zan::TreeItem *output : outputs) {
        // Taps are added up because the outputs draw on one limit, while biquads are limited per
        // output, so the fullest output counts. Outputs with 1000 and 2000 taps and 10 and 14
        // biquads give 3000 taps and 14 biquads.
        taps += Zan::nTaps(output);
        biquadsPerOutput = std::max(biquadsPerOutput, Zan::nBiquadsForChannel(output));
    }
    m_firTaps = CountedResource(taps, Dev::nMaxFirTapsForPreset(preset));
    m_biquads = CountedResource(biquadsPerOutput, biquadSlotsPerOutput(Zan::DeviceConfigRepo::presetTypeId(preset)));
    m_inputs = CountedResource(inputs.size(), AbstractResource::Unlimited);
    QList<Zan::TreeItem *> delayed;
    for (Zan::TreeItem *channel : inputs + outputs) {
        // Families whose channels have no delay use no delay memory.
        if (!channel->childrenByXmlTag(Zan::DelayTag).isEmpty())
            delayed << channel;
    }
    m_delayMemory = CountedResource(Zan::countDelaySamples(delayed), AbstractResource::Unlimited);
    m_hasDuplicateId = hasDuplicateIdIn(preset, presets, row);
}

} // namespace Qel
