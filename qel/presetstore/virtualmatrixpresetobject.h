#pragma once

#include "qel/presetstore/presetobject.h"

namespace Qel {

// The row with id 1: the preset of the scenario's virtual matrix. It always exists and is never
// removed.
class VirtualMatrixPresetObject : public PresetObject
{
    Q_OBJECT

public:
    VirtualMatrixPresetObject(PresetsSystemModel *model, const QSqlRecord &record);

    // The name of the subsystem that virtual-matrix output feeds; empty outside the subsystems.
    QString nameForOutput(int output) const;

    // Deletes nothing.

protected:
    // Operations of the persistent-object base.
    void removeFromDb() override;
};

} // namespace Qel
