/*
 * Resolves output names live through the owning model's subsystem list, and makes database removal
 * a no-op.
 */
#include "qel/presetstore/virtualmatrixpresetobject.h"

#include "qel/presetstore/presetssystemmodel.h"
#include "qel/presetstore/subsystemlist.h"

namespace Qel {

VirtualMatrixPresetObject::VirtualMatrixPresetObject(PresetsSystemModel *model, const QSqlRecord &record)
    : PresetObject(model, record)
{
}

QString VirtualMatrixPresetObject::nameForOutput(int output) const
{
    // The output number is passed on unchanged and unchecked, so outputs and subsystems must share
    // one numbering.
    return presetsModel()->subsystems()->name(output);
}

void VirtualMatrixPresetObject::removeFromDb() {}

} // namespace Qel
