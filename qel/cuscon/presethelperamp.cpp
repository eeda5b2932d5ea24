#include "qel/cuscon/presethelper_p.h"

#include "qel/cuscon/cusconhelpers.h"
#include "qel/sync/syncmanageramp.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/tiaddr.h"
#include "zan/preset/treetags.h"

namespace Qel::Cus {


template <>
bool PresetHelperAmp::isAddressAvailable(const Zan::TIAddr &addr) const
{
    const Zan::DPreset *preset = m_syncManager->preset();
    if (!preset->hasAddress(addr))
        return false;
    if (addr.isEmpty() || addr.last().first != Zan::OutputTag)
        return true;
    const Zan::TIAddr active = addr.child(Zan::ActiveTag);
    if (!preset->hasAddress(active))
        return false;
    const QVariant value = preset->readValue(active);
    return value.canConvert<bool>() && value.toBool();
}

template <>
bool PresetHelperAmp::isAddressActive(const Zan::TIAddr &addr) const
{
    return isAddressAvailable(addr);
}

template <>
int PresetHelperAmp::nFreeEqs(const Zan::TIAddr &addr) const
{
    const Zan::DPreset *preset = m_syncManager->preset();
    return preset->hasAddress(addr) ? preset->nChildren(addr, Zan::EqTag) : 0;
}

template <>
QVector<QMetaObject::Connection> PresetHelperAmp::connectToRelevantPresetChanges(QObject *context,
                                                                                 std::function<void()> fn) const
{
    // Which outputs exist and how many bands they take follows the factory preset a user preset patches.
    return {QObject::connect(m_syncManager->preset(), &Zan::DPreset::valueChanged, context,
                             [fn](const Zan::TIAddr &address) {
                                 if (!address.isEmpty() && address.last().first == Zan::BasePresetTag)
                                     fn();
                             })};
}

template <>
QString PresetHelperAmp::addrToDisplayString(const Zan::TIAddr &addr) const
{
    return Cus::addrToDisplayString(addr);
}

template class FamilyPresetHelper<SyncManagerAmp>;

} // namespace Qel::Cus
