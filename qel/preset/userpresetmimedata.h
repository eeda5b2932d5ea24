#pragma once

#include "zan/device/presetinfolist.h"
#include "zan/preset/devicespecmini.h"

#include <QList>
#include <QMimeData>
#include <QVector>

namespace Zan {
class DPreset;
class PresetListSyncer;
} // namespace Zan

namespace Qel {

// The payload of user presets dragged or copied between preset tables: either presets of the
// scenario library (trees held in memory) or slots of a device, read through its syncer.
// It carries no MIME type of its own; receivers recognise it by casting, and its plain text is
// only a readable summary.
class UserPresetMimeData : public QMimeData
{
    Q_OBJECT

public:
    UserPresetMimeData();
    ~UserPresetMimeData() override;

    // True when the payload holds presets of the scenario library.
    virtual bool hasLocalPresets() const = 0;
    // The device kind the presets are made for.
    virtual Zan::DeviceSpecMini deviceSpecMini() const = 0;
    // Names the source, for logs.
    virtual QString technicalNameSrc() const = 0;
    // The scenario-library presets; empty here.
    virtual QList<Zan::DPreset *> localPresets() const;
    // The syncer of the source device; null here.
    virtual Zan::PresetListSyncer *sourceSyncer() const;
    // The dragged preset slots; empty here.
    virtual QVector<Zan::PresetInfoList::Index> presetIdxs() const;
};

} // namespace Qel
