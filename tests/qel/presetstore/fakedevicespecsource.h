#pragma once

#include "qel/presetstore/devicespecsource.h"

#include <QObject>

// The devices model's side of the seam, with the device specs a test gives it.
class FakeDeviceSpecSource : public QObject, public Qel::DeviceSpecSource
{
    Q_OBJECT
    Q_INTERFACES(Qel::DeviceSpecSource)

public:
    QVector<Qel::DeviceSpec> specs;
    QVector<Qel::DeviceSpec> dspDeviceSpecs() const override { return specs; }
};
