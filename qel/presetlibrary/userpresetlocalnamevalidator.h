#pragma once

#include <QPointer>
#include <QRegularExpressionValidator>

namespace Qel {

class DeviceObject;
class PresetObject;
class PresetsSystemModel;
struct DeviceSpec;

// Checks a name typed for a preset of the scenario library: it must fit the preset-name rule of the
// selected device's type and must not be taken by another preset of the same device spec. A taken
// name is intermediate, so an editor keeps the text without committing it.
class UserPresetLocalNameValidator : public QRegularExpressionValidator
{
    Q_OBJECT

public:
    // The model is not owned.
    explicit UserPresetLocalNameValidator(const PresetsSystemModel *model, QObject *parent = nullptr);
    ~UserPresetLocalNameValidator() override;

    // The device whose presets are meant; its type's expression applies (the default one for null).
    void setDevice(const DeviceObject *device);
    // The preset being renamed: it never collides with itself. Null for none.
    void setCurrentlyEdited(const PresetObject *preset);

    State validate(QString &input, int &pos) const override;

    // The spec names are compared within: the edited preset's, else the device's, else the unknown
    // amplifier (vendor 255, type 0).
    DeviceSpec currentRefSpec() const;

private:
    const PresetsSystemModel *m_model;
    QPointer<const DeviceObject> m_device;
    QPointer<const PresetObject> m_edited;
};

} // namespace Qel
