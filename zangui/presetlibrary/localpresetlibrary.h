#pragma once

#include "zan/common/presettypeid.h"
#include "zangui/presetlibrary/abstractpresetlibrary.h"

#include <QDir>
#include <QList>

namespace Zan {
class DeviceConfigRepo;
class DeviceNameRepo;
} // namespace Zan

namespace ZanGui {

// The user's own presets on disk: a folder "presets" below a root folder with one preset XML file
// per preset, named by a UUID, and "index.json", which fixes their order. Every operation updates the
// files at once. Removed presets are deleted through the event loop, so a pointer from preset() stays
// valid until control returns to it.
class LocalPresetLibrary : public AbstractPresetLibrary
{
    Q_OBJECT

public:
    // Creates rootPath/presets when missing and loads it. Without the folder the library stays empty
    // and saves nothing. Neither repository is owned.
    LocalPresetLibrary(Zan::DeviceConfigRepo *repo, Zan::DeviceNameRepo *names, const QString &rootPath,
                       QObject *parent = nullptr);
    ~LocalPresetLibrary() override;

    // Reloads the folder in the index's order; without a readable index, all preset files oldest
    // first. Unreadable files are skipped, and the index is rewritten from what loaded.
    void rescan();
    // Stores a copy as a new file and appends it; its position. Throws Zan::PresetSaveFailed, or
    // Zan::PresetLoadFailed when the written file does not read back (it then stays, unlisted).
    int newPreset(const Zan::DPreset *preset);
    // Appends the folder's file; throws Zan::PresetLoadFailed. Leaves the index alone.
    void addPreset(const QString &fileName, bool announce);
    // Takes over source's whole state, context included, and saves it. A failed save leaves the
    // preset as it was and rethrows.
    void overwritePreset(int pos, const Zan::DPreset *source);
    // Throws NameExists when a preset of the same type, itself included, has the name; a failed
    // save restores the old name and rethrows.
    void renamePreset(int pos, const QString &name) override;
    void movePreset(int from, int to) override;
    void deletePreset(int pos);
    // Reads the preset's file again, silently.
    void reloadPreset(int pos);
    // Removes the library's files and the index; the presets in memory stay.
    void deleteAllFiles();

    int nPresets() const override;
    QStringList presetNames() const override;
    QStringList presetNamesOfType(Zan::PresetTypeId typeId) const;
    QStringList presetTypes() const override;
    Zan::DPreset *preset(int pos) const override;
    // The first preset of the same type and name; -1 when none.
    int positionOf(const Zan::DPreset *preset) const override;

    QString presetFilePath(int pos) const;
    QString indexFilePath() const;
    QString presetDir() const;

    // Writes the index from the file names; a failure is logged, never thrown.
    void updateIndex();
    // The index's file names in order. Throws (a Zan::Exception) when it cannot be read, is larger
    // than 1 MiB or breaks the format; a name listed twice counts once.
    QStringList filenamesFromIndex() const;

signals:
    // After each of the library's change signals.
    void libraryChanged();

private:
    QStringList filenamesByModificationTime() const;
    // filenamesFromIndex(), telling whether a name was listed more than once.
    QStringList readIndex(bool *repeats) const;

    QDir m_folder;
    QList<Zan::DPreset *> m_presets;
    QStringList m_fileNames;
    Zan::DeviceConfigRepo *m_repo;
    Zan::DeviceNameRepo *m_names;
};

} // namespace ZanGui
