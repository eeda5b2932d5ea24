/*
 * Decides which presets of a device may be offered and hands them out as indexes, as names or as a
 * filled combo box. All three go through selectablePresetsForDevice, so they agree on contents and
 * order. The question before a take-over stands apart and uses the program's prompter.
 */
#include "app/common/deviceselectors.h"

#include "app/common/prompter.h"
#include "qel/devicetypeids.h"
#include "qel/preset/dcruniversal.h"
#include "qel/preset/presetstructure.h"
#include "zangui/style/globalstyleparams.h"
#include "zan/devices/device.h"
#include "zan/devices/presetlistsyncer.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QSignalBlocker>
#include <QVector>

namespace JovSharedUi {

namespace {

// An entry missing on some component or incompatible there.
constexpr int Unusable = 2;

// Walks the first component's list and uses the same position j to ask for the state across the
// components, which makes sense just for a consistent list. A null device, one without a syncer
// and an inconsistent list all give an empty result.
QVector<Zan::PresetInfoList::UniversalPresetInfo> selectablePresetsForDevice(const Zan::Device *device)
{
    QVector<Zan::PresetInfoList::UniversalPresetInfo> selectable;
    const Zan::PresetListSyncer *syncer = device ? device->presetListSyncer() : nullptr;
    if (!syncer)
        return selectable;
    const Zan::PresetInfoList &list = syncer->presetList();
    // The count is tested first because rawList(0) below needs a component to read from.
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

// Taken once: they live until the program ends.
const QIcon &presetIcon(bool userModifiable)
{
    // The first call of presetIcon settles both icons, so it has to come after the style object is
    // set up; without one they stay empty for the run.
    static const auto make = [](const char *name) {
        const ZanGui::GlobalStyleParams *style = ZanGui::GlobalStyleParams::instance();
        return style ? style->icon(QLatin1String(name), Zan::IconColourScheme::Button, QString()) : QIcon();
    };
    static const QIcon user = make("smile32");
    static const QIcon factory = make("factory32");
    return userModifiable ? user : factory;
}

} // namespace

// Position i here belongs to position i of selectableNamesForDevice as long as the device's list
// does not change between the two calls.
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

void updatePresetSelector(const Zan::Device *device, QComboBox *comboBox)
{
    Q_ASSERT(comboBox);
    // Blocks until the function returns, so neither clearing, filling nor the final selection
    // looks like a choice by the user.
    const QSignalBlocker blocker(comboBox);
    comboBox->clear();
    if (!device)
        return;
    const auto selectable = selectablePresetsForDevice(device);
    const Zan::PresetListSyncer *syncer = device->presetListSyncer();
    const std::optional<Zan::PresetInfoList::Index> active = syncer ? syncer->activePreset() : std::nullopt;
    const bool modified = syncer && syncer->isDirty();
    const auto structure = static_cast<Qel::PresetStructure>(Qel::DCRUniversal::presetStructure(device->deviceData()));
    // Stays -1, no selection, when there is no active preset or the filter left it out.
    int current = -1;
    for (const auto &entry : selectable) {
        const bool isActive = active && *active == entry.index;
        // The star is for display: an active, modified "Hall" reads "Hall*" while its item data is
        // the plain index. Identify a preset by the data, not by the text.
        const QString text = isActive && modified ? entry.name + QLatin1Char('*') : entry.name;
        const QVariant data = QVariant::fromValue(entry.index);
        // A flat list gets no icons, as they tell user presets from factory ones.
        if (structure != Qel::FlatPresetList)
            comboBox->addItem(presetIcon(Qel::isUserModifiablePreset(entry.index, structure)), text, data);
        else
            comboBox->addItem(text, data);
        if (isActive)
            current = comboBox->count() - 1;
    }
    // Needed for -1 as well, because Qt selects the first item by itself when it is added to an
    // empty box.
    comboBox->setCurrentIndex(current);
}

} // namespace JovSharedUi

namespace Kos {

// A null device leaves the name in the question empty.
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
    // 0 is the position of "Take Over" in the button list above, so that button must stay first.
    // Any other result counts as a refusal.
    return Prompter::current().show(parent, box) == 0;
}

} // namespace Kos
