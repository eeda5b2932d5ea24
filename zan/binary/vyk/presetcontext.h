#pragma once

#include "zan/binary/amplifiercharacteristic.h"
#include "zan/preset/presetcontext.h"

#include <QVector>

#include <optional>

namespace VykBin {

// The /context values of a Vyk preset: the device type, its amplifier data, how the outputs are
// divided among the DSP components and the ADC input level. Filled once by its creator, then read.
class PresetContext : public Zan::PresetContext
{
    Q_OBJECT

public:
    explicit PresetContext(Zan::DeviceTypeId deviceTypeId, QObject *parent = nullptr);

    QVariant readValue(const Zan::TIAddr &address) const override;
    bool hasAddress(const Zan::TIAddr &address) const override;

    Zan::AmplifierCharacteristic amplifierCharacteristic;
    // Outputs of each component, in component order.
    QVector<int> outDivision;
    std::optional<double> adcInDbu;
};

} // namespace VykBin
