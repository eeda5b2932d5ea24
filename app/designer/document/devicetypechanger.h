#pragma once

#include "zan/device/vendorid.h"

class PresetManager;
class QJsonObject;

// The designer document's device type: switching it, which types a project converts to, and repairing the
// presets against the current context.
class DeviceTypeChanger
{
public:
    explicit DeviceTypeChanger(PresetManager *document) : m_document(document) {}

    void setCurrentDeviceTypeId(Zan::DeviceTypeId id);
    bool canConvertTo(Zan::DeviceTypeId id) const;
    bool isConversionSupported(Zan::DeviceTypeId from, Zan::DeviceTypeId to) const;
    void setDeviceConfiguration(const QJsonObject &config);
    void adaptPresetsToContext();
    void switchWorkingPresetToCurrentType();
    // True when a listed preset needed a repair.
    bool tryRepairPresets();
    void patchProjectSettingsForCurrentDti();

private:
    PresetManager *m_document;
};
