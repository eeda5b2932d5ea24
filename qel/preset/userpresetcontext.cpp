#include "qel/preset/userpresetcontext.h"

#include "zan/preset/dpreset.h"

namespace Qel {

UserPresetContext::UserPresetContext(QObject *parent)
    : Zan::PresetContext(parent)
{
}

UserPresetContext::~UserPresetContext() = default;

Zan::TIAddr UserPresetContext::basePresetAddress()
{
    return Zan::TIAddr{QStringLiteral("context"), QStringLiteral("base-preset")};
}

void UserPresetContext::setBasePreset(std::unique_ptr<Zan::DPreset> basePreset)
{
    m_basePreset = std::move(basePreset);
    emit valueChanged(basePresetAddress());
}

QVariant UserPresetContext::readValue(const Zan::TIAddr &address) const
{
    if (address == basePresetAddress())
        return QVariant::fromValue(m_basePreset.get());
    return QVariant();
}

bool UserPresetContext::hasAddress(const Zan::TIAddr &address) const
{
    return address == basePresetAddress();
}

} // namespace Qel
