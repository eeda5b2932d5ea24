#pragma once

#include "qel/preset/userpresetmimedata.h"

#include <QVector>

namespace Qel {

class PresetObject;

// Presets of the scenario library dragged from one of its tables. Holds the preset objects, not
// copies: the payload is valid only while they live, inside the running program.
class LocalUserPresetMimeData : public UserPresetMimeData
{
    Q_OBJECT

public:
    explicit LocalUserPresetMimeData(const QVector<PresetObject *> &presets);
    ~LocalUserPresetMimeData() override;

    bool hasLocalPresets() const override;
    // The first preset's device spec; the unknown identity without presets or spec.
    Zan::DeviceSpecMini deviceSpecMini() const override;
    // "Local(A,B)" for presets named A and B.
    QString technicalNameSrc() const override;
    // The presets' trees in payload order, owned by their preset objects.
    QList<Zan::DPreset *> localPresets() const override;

    QVector<PresetObject *> presets() const { return m_presets; }

private:
    QVector<PresetObject *> m_presets;
};

} // namespace Qel
