/*
 * Supplies the empty defaults of the payload, so a subclass overrides only the accessors that its
 * kind of source can fill.
 */
#include "qel/preset/userpresetmimedata.h"

namespace Qel {

UserPresetMimeData::UserPresetMimeData() = default;

UserPresetMimeData::~UserPresetMimeData() = default;

QList<Zan::DPreset *> UserPresetMimeData::localPresets() const
{
    return {};
}

Zan::PresetListSyncer *UserPresetMimeData::sourceSyncer() const
{
    return nullptr;
}

QVector<Zan::PresetInfoList::Index> UserPresetMimeData::presetIdxs() const
{
    return {};
}

} // namespace Qel
