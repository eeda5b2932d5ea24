#pragma once

#include <memory>

namespace Qel {

class BinaryPresetListSqlModel;
class DemoDeviceSingletonTable;
class PresetListSqlModel;
class ProjectSettings;

// A source of presets with the device they are made for: a project database or a speaker library's
// preset list.
class AbstractPresetDb
{
public:
    virtual ~AbstractPresetDb();

    virtual const DemoDeviceSingletonTable *demoDeviceTable() const = 0;
    // Null when the source has no settings table.
    virtual const ProjectSettings *projectSettings() const = 0;
    virtual const PresetListSqlModel *presetListModel() const = 0;
    virtual bool hasBinaryPresets() const = 0;
    // Null when the source holds no binary presets.
    virtual std::unique_ptr<BinaryPresetListSqlModel> buildBinaryPresetModel() const = 0;

protected:
    AbstractPresetDb() = default;
    AbstractPresetDb(const AbstractPresetDb &) = default;
    AbstractPresetDb &operator=(const AbstractPresetDb &) = default;
};

} // namespace Qel
