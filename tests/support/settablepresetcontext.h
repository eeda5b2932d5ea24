#pragma once

#include "zan/preset/presetcontext.h"

#include <QHash>

// A preset context whose values tests set by address (addresses begin with "context"); unset
// addresses are absent and read as an invalid QVariant.
class SettablePresetContext : public Zan::PresetContext
{
public:
    explicit SettablePresetContext(QObject *parent = nullptr);

    // Emits valueChanged.
    void setValue(const Zan::TIAddr &address, const QVariant &value);
    // Measured delay of a measurement id in ms, under /context/measurement-delay[id].
    void setMeasurementDelay(int measurementId, double delayMs);

    QVariant readValue(const Zan::TIAddr &address) const override;
    bool hasAddress(const Zan::TIAddr &address) const override;

private:
    QHash<Zan::TIAddr, QVariant> m_values;
};
