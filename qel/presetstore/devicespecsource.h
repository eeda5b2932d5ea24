#pragma once

#include <QObject>
#include "qel/store/devicespec.h"

#include <QVector>

namespace Qel {

// The device specs of the scenario's DSP devices, in the order of those devices. The devices model
// answers it and registers itself with the scenario manager; the preset store asks it whether a
// stored device spec has a device in the scenario.
class DeviceSpecSource
{
public:
    virtual ~DeviceSpecSource() = default;
    virtual QVector<DeviceSpec> dspDeviceSpecs() const = 0;
};

} // namespace Qel

// Found with ScenarioDbManager::part<T>() on a registered QObject that lists it in Q_INTERFACES.
Q_DECLARE_INTERFACE(Qel::DeviceSpecSource, "corvana.Qel.DeviceSpecSource")
