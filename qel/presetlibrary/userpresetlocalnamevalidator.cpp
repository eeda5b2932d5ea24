/*
 * Decides whether a typed preset name can be committed, first by the base class's regular
 * expression and then by scanning the model's presets for the same name under the same device
 * spec. setDevice and setCurrentlyEdited change what validate compares against, and both emit
 * changed() so that listeners can check the text again. The device and the edited preset are held
 * through QPointer, so a destroyed object counts as none.
 */
#include "qel/presetlibrary/userpresetlocalnamevalidator.h"

#include "qel/preset/dcruniversal.h"
#include "qel/presetstore/devicespecobject.h"
#include "qel/presetstore/presetobject.h"
#include "qel/presetstore/presetssystemmodel.h"
#include "qel/scenario/deviceobject.h"
#include "qel/store/devicespec.h"
#include "zan/preset/presetdescription.h"

namespace Qel {

UserPresetLocalNameValidator::UserPresetLocalNameValidator(const PresetsSystemModel *model, QObject *parent)
    : QRegularExpressionValidator(Zan::PresetDescription::DefaultPresetNameRegExp, parent), m_model(model)
{
    Q_ASSERT(model);
}

UserPresetLocalNameValidator::~UserPresetLocalNameValidator() = default;

void UserPresetLocalNameValidator::setDevice(const DeviceObject *device)
{
    m_device = device;
    // setRegularExpression emits changed() itself only when the expression differs.
    QSignalBlocker blocker(this);
    setRegularExpression(device ? DCRUniversal::presetNameRegExpForDti(device->deviceTypeId())
                                : Zan::PresetDescription::DefaultPresetNameRegExp);
    // Has to precede the emit: a blocked changed() would be dropped, and listeners would miss a
    // switch between two devices whose types share an expression.
    blocker.unblock();
    emit changed();
}

void UserPresetLocalNameValidator::setCurrentlyEdited(const PresetObject *preset)
{
    m_edited = preset;
    emit changed();
}

DeviceSpec UserPresetLocalNameValidator::currentRefSpec() const
{
    if (m_edited) {
        if (const DeviceSpecObject *spec = m_edited->deviceSpecObj())
            return spec->spec();
    }
    if (m_device)
        return m_device->deviceSpec();
    return DeviceSpec();
}

QValidator::State UserPresetLocalNameValidator::validate(QString &input, int &pos) const
{
    const State byExpression = QRegularExpressionValidator::validate(input, pos);
    if (byExpression != Acceptable)
        return byExpression;
    const DeviceSpec spec = currentRefSpec();
    const PresetObject *edited = m_edited.data();
    for (const PresetObject *preset : m_model->allPresetObjects()) {
        if (edited && preset == edited)
            continue;
        const DeviceSpecObject *presetSpec = preset->deviceSpecObj();
        if (!presetSpec)
            continue;
        // Both parts must match, so a name stored for one spec stays free for another. The
        // comparison is case-sensitive: "Vocal" does not take "vocal".
        if (preset->name() == input && presetSpec->spec() == spec)
            return Intermediate;
    }
    return Acceptable;
}

} // namespace Qel
