#pragma once

// What several windows offer of a device the same way: its selectable presets, and the question before
// taking over a device another control unit uses.

#include "zan/device/presetinfolist.h"

#include <QList>
#include <QStringList>

class QComboBox;
class QWidget;

namespace Zan {
class Device;
}

namespace JovSharedUi {

// The presets of the device's list that every component holds compatibly (of bank 0 only on the
// beam-steering type), in list order; none without a consistent list.
QList<Zan::PresetInfoList::Index> selectableIdxsForDevice(const Zan::Device *device);
// Their names as the device reports them.
QStringList selectableNamesForDevice(const Zan::Device *device);
// Refills the box with the selectable presets (the active one selected and marked "*" when modified,
// each carrying its index) without emitting a selection signal; empty for a null device.
void updatePresetSelector(const Zan::Device *device, QComboBox *comboBox);

} // namespace JovSharedUi

namespace Kos {

// True when the user chose to take over the device's connection from another control unit.
bool askIfDeviceTakeOver(const Zan::Device *device, QWidget *parent);

} // namespace Kos
