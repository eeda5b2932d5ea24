#pragma once

#include "zan/common/presettypeid.h"
#include "zan/device/vendorid.h"
#include "zan/preset/presetbinaryfilemapperinterface.h"

#include <QHash>
#include <QObject>

#include <memory>

namespace Zan {

class AbstractPresetPreprocessor;
class DPreset;
class DeviceData;
class PresetDescription;

// Tells the program, per preset type and device type, how presets are built: which description
// belongs to a preset type, which binary mapper converts it, which preprocessor prepares presets
// for a device type, and how many components a device has. Nothing changes after construction,
// so it may be shared read-only.
class DeviceConfigRepo : public QObject
{
    Q_OBJECT

public:
    explicit DeviceConfigRepo(QObject *parent = nullptr);
    ~DeviceConfigRepo() override;

    // Null for a preset type the repository does not know.
    virtual const PresetDescription *configByPresetTypeId(PresetTypeId presetTypeId) const = 0;
    // A new mapper owned by the caller, or null when the preset type has no binary form.
    virtual std::unique_ptr<PresetBinaryFileMapperInterface>
    buildBinaryMapperForPresetTypeId(PresetTypeId presetTypeId) const = 0;
    // Owned by the repository and valid as long as it lives.
    virtual const AbstractPresetPreprocessor *presetPreprocessor(DeviceTypeId deviceTypeId) const = 0;

    // What a configurable system claims; otherwise the count of the device type, 1 when unknown.
    int nComponents(const DeviceData &deviceData) const;
    // A preset with the description's defaults and the given type id, owned by parent when given,
    // else by the caller. A preset type without description throws Zan::Exception.
    DPreset *createEmptyPreset(PresetTypeId presetTypeId, QObject *parent = nullptr) const;

    // Device types from 256 on are configurable systems that report their own component count.
    static bool isDeviceTypeConfigurableSystem(DeviceTypeId deviceTypeId);
    static DeviceTypeId deviceTypeId(const DeviceData &deviceData);
    // Device types above 21 report flags in their preset information.
    static bool arePresetInfoFlagsSupported(const DeviceData &deviceData);
    static PresetTypeId presetTypeId(const DPreset *preset);

protected:
    const QHash<PresetTypeId, int> &componentsByPresetType() const { return m_componentsByPresetType; }

private:
    QHash<DeviceTypeId, int> m_componentsByDeviceType;
    QHash<PresetTypeId, int> m_componentsByPresetType;
};

} // namespace Zan
