#pragma once

#include "qel/scenario/deviceobject.h"

namespace Qel {

class VirtualMatrixPresetObject;

// The scenario's virtual matrix: the device with id 1. Its preset is the virtual-matrix preset of
// the scenario's preset library, not a dsp row.
class VirtualMatrixObject : public DeviceObject
{
    Q_OBJECT

public:
    // The port id of its only output.
    static const QString DirectOutId;

    VirtualMatrixObject(DevicesModel *model, const QSqlRecord &record);

    // The scenario's one matrix is neither renamed nor removed by the user.
    bool isLocked() const override;

    // One warning naming the subsystems whose loudspeaker systems are fed from analog and digital
    // inputs alike; empty when every subsystem keeps to one kind.
    Warnings warnings() const override;
    QStringList availableOutputs() const override;
    QIcon icon() const override;
    Zan::DPreset *preset() const override;

    VirtualMatrixPresetObject *presetObject() const;

signals:
    // The virtual-matrix preset object reported a change of that key.
    void somethingChangedOnPreset(const QString &key);
};

} // namespace Qel
