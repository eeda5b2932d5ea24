#include "qel/scenario/virtualmatrixobject.h"

#include "qel/presetstore/presetssystemmodel.h"
#include "qel/presetstore/virtualmatrixpresetobject.h"
#include "qel/scenario/devicesmodel.h"

#include <QIcon>

namespace Qel {

const QString VirtualMatrixObject::DirectOutId = QStringLiteral("vm.direct");

VirtualMatrixObject::VirtualMatrixObject(DevicesModel *model, const QSqlRecord &record)
    : DeviceObject(model, record)
{
    if (VirtualMatrixPresetObject *presetObject = this->presetObject())
        connect(presetObject, &AbstractPersistentObject::somethingChanged, this,
                &VirtualMatrixObject::somethingChangedOnPreset);
}

QStringList VirtualMatrixObject::availableOutputs() const
{
    return {DirectOutId};
}

QIcon VirtualMatrixObject::icon() const
{
    return QIcon(QStringLiteral(":/systemvm.png"));
}

Zan::DPreset *VirtualMatrixObject::preset() const
{
    const VirtualMatrixPresetObject *object = presetObject();
    return object ? object->preset() : nullptr;
}

VirtualMatrixPresetObject *VirtualMatrixObject::presetObject() const
{
    const PresetsSystemModel *presets = devicesModel()->presetsModel();
    return presets ? presets->virtualMatrixPresetObject() : nullptr;
}

} // namespace Qel
