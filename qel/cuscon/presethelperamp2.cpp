#include "qel/cuscon/presethelper_p.h"

#include "qel/preset/logicalchannels.h"
#include "qel/sync/syncmanageramp2.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/presetdescription.h"
#include "zan/preset/tiaddr.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treetags.h"

#include <QCoreApplication>

namespace Qel::Cus {

namespace {

bool isUnused(const Zan::DPreset *preset, const Zan::TIAddr &addr)
{
    return Amp2::unusedChannelAddrs(preset).contains(addr);
}

} // namespace

template <>
bool PresetHelperAmp2::isAddressAvailable(const Zan::TIAddr &addr) const
{
    return m_syncManager->preset()->hasAddress(addr);
}

template <>
bool PresetHelperAmp2::isAddressActive(const Zan::TIAddr &addr) const
{
    const Zan::DPreset *preset = m_syncManager->preset();
    return preset->hasAddress(addr) && !isUnused(preset, addr);
}

template <>
int PresetHelperAmp2::nFreeEqs(const Zan::TIAddr &addr) const
{
    const Zan::DPreset *preset = m_syncManager->preset();
    // An item kind the description does not know allows no bands.
    const int nMax = addr.isEmpty() ? 0 : preset->presetDescription()->nMaxChildren(addr.last().first, Zan::EqTag);
    return nMax - (preset->hasAddress(addr) ? preset->nChildren(addr, Zan::EqTag) : 0);
}

template <>
QVector<QMetaObject::Connection> PresetHelperAmp2::connectToRelevantPresetChanges(QObject *context,
                                                                                  std::function<void()> fn) const
{
    const Zan::DPreset *preset = m_syncManager->preset();
    return {QObject::connect(preset, &Zan::DPreset::presetChanged, context, [fn] { fn(); }),
            QObject::connect(preset, &Zan::DPreset::structureChanged, context,
                             [fn](const Zan::TIAddr &, Zan::ChangeType, const Zan::TIAddr &) { fn(); })};
}

template <>
QString PresetHelperAmp2::addrToDisplayString(const Zan::TIAddr &addr) const
{
    const Zan::DPreset *preset = m_syncManager->preset();
    const int number = addr.isEmpty() ? 1 : addr.last().second + 1;
    const Zan::TreeItem *name = preset->itemForAddressOrNull(addr.child(Zan::NameTag));
    if (!name)
        return QCoreApplication::translate("Qel::Cus::ConnectionModel", "<channel #%1>").arg(number);
    if (isUnused(preset, addr))
        return QCoreApplication::translate("Qel::Cus::ConnectionModel", "<inactive channel #%1>").arg(number);
    return QStringLiteral("%1: %2").arg(Amp2::channelFormula(preset, addr), name->data().toString());
}

template class FamilyPresetHelper<SyncManagerAmp2>;

} // namespace Qel::Cus
