#pragma once

#include "qel/preset/userpresetmimedata.h"

#include <QPointer>

namespace Qel {

// User presets dragged from a connected device: slots of its preset list, fetched through the syncer
// when dropped. The syncer is held weakly: a device that goes away between drag and drop leaves a
// payload without source, which receivers refuse.
class DeviceUserPresetMimeData : public UserPresetMimeData
{
    Q_OBJECT

public:
    DeviceUserPresetMimeData(Zan::PresetListSyncer *source, QVector<Zan::PresetInfoList::Index> indices);
    ~DeviceUserPresetMimeData() override;

    bool hasLocalPresets() const override;
    // The identity of the syncer's device when the payload was made.
    Zan::DeviceSpecMini deviceSpecMini() const override;
    // The device's technical name; empty once the syncer is gone.
    QString technicalNameSrc() const override;
    // Null once the syncer is gone.
    Zan::PresetListSyncer *sourceSyncer() const override;
    QVector<Zan::PresetInfoList::Index> presetIdxs() const override;

private:
    QPointer<Zan::PresetListSyncer> m_syncer;
    QVector<Zan::PresetInfoList::Index> m_indices;
    Zan::DeviceSpecMini m_spec;
};

} // namespace Qel
