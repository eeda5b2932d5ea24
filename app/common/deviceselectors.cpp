#include "app/common/deviceselectors.h"

#include "app/common/prompter.h"
#include "qel/devicetypeids.h"
#include "zan/devices/device.h"
#include "zan/devices/presetlistsyncer.h"

#include <QCoreApplication>
#include <QVector>

namespace JovSharedUi {

namespace {

// An entry missing on some component or incompatible there.
constexpr int Unusable = 2;

QVector<Zan::PresetInfoList::UniversalPresetInfo> selectablePresetsForDevice(const Zan::Device *device)
{
    QVector<Zan::PresetInfoList::UniversalPresetInfo> selectable;
    const Zan::PresetListSyncer *syncer = device ? device->presetListSyncer() : nullptr;
    if (!syncer)
        return selectable;
    const Zan::PresetInfoList &list = syncer->presetList();
    if (list.componentCount() == 0 || !list.isConsistent())
        return selectable;
    const QVector<Zan::PresetInfoList::UniversalPresetInfo> &first = list.rawList(0);
    for (int j = 0; j < first.size(); ++j) {
        if (list.compatState(j) == Unusable)
            continue;
        if (device->typeId() == Qel::Dti::Tqro273 && first.at(j).index.bank != 0)
            continue;
        selectable.append(first.at(j));
    }
    return selectable;
}

} // namespace

QList<Zan::PresetInfoList::Index> selectableIdxsForDevice(const Zan::Device *device)
{
    QList<Zan::PresetInfoList::Index> idxs;
    for (const auto &entry : selectablePresetsForDevice(device))
        idxs.append(entry.index);
    return idxs;
}

QStringList selectableNamesForDevice(const Zan::Device *device)
{
    QStringList names;
    for (const auto &entry : selectablePresetsForDevice(device))
        names.append(entry.name);
    return names;
}

} // namespace JovSharedUi

namespace Kos {

bool askIfDeviceTakeOver(const Zan::Device *device, QWidget *parent)
{
    const QString name = device ? device->name() : QString();
    const Prompter::Box box{
        Prompter::Icon::Information,
        QCoreApplication::translate("Zan::Device", "Take Over Connection to \"%1\"").arg(name),
        QCoreApplication::translate("Zan::Device",
                                    "\"%1\" is currently engaged with another control unit. Do you want to take over "
                                    "its connection?")
            .arg(name),
        {},
        {},
        {{QCoreApplication::translate("Zan::Device", "Take Over"), Prompter::Role::Accept},
         {QCoreApplication::translate("Zan::Device", "Cancel"), Prompter::Role::Reject}},
        -1};
    return Prompter::current().show(parent, box) == 0;
}

} // namespace Kos
