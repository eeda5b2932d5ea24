/*
 * Presents the virtual matrix as a device that holds no preset of its own: the preset and the
 * output names are fetched through presetObject() on each call. That lookup goes over the devices
 * model to its presets model and yields null when the latter is absent, which the methods here
 * tolerate.
 */
#include "qel/scenario/virtualmatrixobject.h"

#include "qel/presetstore/presetssystemmodel.h"
#include "qel/presetstore/virtualmatrixpresetobject.h"
#include "qel/scenario/devicesmodel.h"
#include "qel/scenario/loudspeakersystemobject.h"
#include "qel/scenario/signalsources.h"
#include "qel/scenario/subsystemsourcecheck.h"

#include <QIcon>

namespace Qel {

const QString VirtualMatrixObject::DirectOutId = QStringLiteral("vm.direct");

VirtualMatrixObject::VirtualMatrixObject(DevicesModel *model, const QSqlRecord &record)
    : DeviceObject(model, record)
{
    // Signal to signal: the key is passed on unchanged. The link is made only here, so the preset
    // object has to exist when the matrix is constructed.
    if (VirtualMatrixPresetObject *presetObject = this->presetObject())
        connect(presetObject, &AbstractPersistentObject::somethingChanged, this,
                &VirtualMatrixObject::somethingChangedOnPreset);
}

bool VirtualMatrixObject::isLocked() const
{
    return true;
}

DeviceObject::Warnings VirtualMatrixObject::warnings() const
{
    QVector<SubsystemSource> systems;
    // Declared outside the loop because each call receives the same map.
    Kep::SourceMap sources; // systems on one amplifier output share its sources
    for (const LoudspeakerSystemObject *system : devicesModel()->speakerSystems())
        systems.append({system->vmOutNumber(), Kep::inputClassForSpeaker(system, sources)});
    // Without a preset object the outputs get empty names, and the source check still runs.
    const VirtualMatrixPresetObject *names = presetObject();
    return subsystemSourceWarnings(systems,
                                   [names](int output) { return names ? names->nameForOutput(output) : QString(); });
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
