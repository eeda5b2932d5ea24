#pragma once

#include <QList>
#include <QMap>
#include <QSet>

#include <functional>

class PresetManager;
class QString;

namespace Qel {
class DbManager;
class PresetListSqlModel;
} // namespace Qel

// The designer document's project: saving it to a file, opening one in two steps, clearing it, moving and
// deleting preset rows, importing presets with their measurements, and the measurements no preset uses.
class ProjectStore
{
public:
    explicit ProjectStore(PresetManager *document) : m_document(document) {}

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

private:
    void copyAndConvertPresets(const Qel::PresetListSqlModel *source, const QSet<int> &presetIds,
                               const QMap<int, int> &measurementIdMap);
    bool saveWorkingPresetIntoFile(const QString &path) const;

    PresetManager *m_document;
};
