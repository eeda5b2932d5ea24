#pragma once

#include "zan/device/vendorid.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>

#include <functional>

class DeviceTypeChanger;
class QString;
class WorkingPresetKeeper;

namespace Qel {
class DbManager;
class PresetListSqlModel;
} // namespace Qel

// The designer document's project: saving it to a file, opening one in two steps, clearing it, moving and
// deleting preset rows, importing presets with their measurements, and the measurements no preset uses.
class ProjectStore : public QObject
{
    Q_OBJECT

public:
    ProjectStore(Qel::DbManager *db, WorkingPresetKeeper *working, DeviceTypeChanger *deviceType)
        : m_db(db), m_working(working), m_deviceType(deviceType)
    {
    }

    // Calls exactly one of the two once the project file is written or has failed. Should the working
    // preset's write-back into the working database fail, the file still gets the edits: it is written
    // from the database and the working preset is stored into the file's copy of its row.
    void saveProject(const QString &path, std::function<void()> onSuccess, std::function<void()> onFailure);
    bool beginOpenProject(const QString &path);
    // True when a preset of the project read needed a repair.
    bool endOpenProject();
    void clearProject();
    void deletePreset(int row);
    void swapPresets(int rowA, int rowB);
    void importPresetsFromDb(const Qel::DbManager *source, const QSet<int> &presetIds);
    void findUnusedMeasurements(std::function<void(const QList<int> &)> onResult);

signals:
    // The project file read is for another device type than the project before it.
    void deviceTypeChanged(Zan::DeviceTypeId id);
    // Another project stands in the database: one opened, or a new empty one.
    void projectLoaded();
    void presetsImported();

private:
    void copyAndConvertPresets(const Qel::PresetListSqlModel *source, const QSet<int> &presetIds,
                               const QMap<int, int> &measurementIdMap);
    bool saveWorkingPresetIntoFile(const QString &path) const;

    Qel::DbManager *m_db;
    WorkingPresetKeeper *m_working;
    DeviceTypeChanger *m_deviceType;
};
