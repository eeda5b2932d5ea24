/*
 * Owns a base preset and answers reads at and below its context address. setBasePreset replaces
 * the preset and announces it; readValue and hasAddress make a deeper address relative to the base
 * preset before passing it on, so both must treat addresses alike.
 */
#include "qel/preset/userpresetcontext.h"

#include "zan/preset/dpreset.h"
#include "zan/preset/treetags.h"

namespace Qel {

const Zan::Tag &UserPresetContext::BasePreset = Zan::BasePresetTag;

UserPresetContext::UserPresetContext(QObject *parent)
    : Zan::PresetContext(parent)
{
}

// Defined here, where Zan::DPreset is a complete type, because unique_ptr needs that to delete the
// preset.
UserPresetContext::~UserPresetContext() = default;

Zan::TIAddr UserPresetContext::basePresetAddress()
{
    return Zan::TIAddr{Zan::ContextTag, BasePreset};
}

void UserPresetContext::setBasePreset(std::unique_ptr<Zan::DPreset> basePreset)
{
    // This deletes the previous base preset, so pointers obtained earlier must not be used
    // afterwards. The signal follows the swap so that receivers read the new preset.
    m_basePreset = std::move(basePreset);
    emit valueChanged(basePresetAddress());
}

QVariant UserPresetContext::readValue(const Zan::TIAddr &address) const
{
    const Zan::TIAddr base = basePresetAddress();
    if (address == base)
        return QVariant::fromValue(m_basePreset.get());
    if (m_basePreset && address.isDescendantOf(base))
        return m_basePreset->readValue(address.relativeFromLevel(base.level()));
    return QVariant();
}

bool UserPresetContext::hasAddress(const Zan::TIAddr &address) const
{
    const Zan::TIAddr base = basePresetAddress();
    // The address itself exists even with no base preset set; readValue then yields a null pointer
    // there, not an invalid QVariant.
    if (address == base)
        return true;
    return m_basePreset && address.isDescendantOf(base)
           && m_basePreset->hasAddress(address.relativeFromLevel(base.level()));
}

} // namespace Qel
