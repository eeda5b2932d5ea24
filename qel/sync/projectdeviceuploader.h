#pragma once

#include "zan/devices/abstractrequest.h"

#include "zan/device/presetinfolist.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QVector>

#include <functional>
#include <memory>

class QWidget;

namespace Zan {
class Device;
class DeviceData;
class PresetListSyncer;
class XoverPresetInfoList;
} // namespace Zan

namespace Qel {

class AbstractPresetDb;
class PresetDeviceIncompatibilityList;
class UploadPrompter;

// Puts the presets of a project or device definition file onto one connected device. One upload is one
// uploader: checks that may ask questions, then the device requests in stages (erase and write the
// presets; once every write succeeded, the vendor and model identity; then re-read the preset list and,
// when nothing failed, recall the first preset). At most one error box per upload. The uploader is a
// child of the window that started it and ends itself after the last request.
class ProjectDeviceUploader : public QObject
{
    Q_OBJECT
public:
    enum UploadProjectStage {
        CheckDeviceState = 0,
        DeletePresets = 1,
        UploadPreset = 2,
        UpdateModelIdentity = 3,
        RefreshPresetList = 4,
        RecallFirstPreset = 5,
    };

    // What to send of a crossover upload: rows of the file's preset list left out, rows sent into an
    // existing device slot; proceed is false when the user cancelled.
    struct DuplicateHandlingInstructions
    {
        QSet<int> skipRows;
        QHash<int, Zan::PresetInfoList::Index> overwriteRows;
        bool proceed = true;
    };

    // Shared by every stage and failure handler of one upload: the first failure sets it and shows its box.
    using ErrorFlag = std::shared_ptr<bool>;

    // A null prompter shows QMessageBoxes.
    ProjectDeviceUploader(std::shared_ptr<const AbstractPresetDb> project, Zan::Device *device, QWidget *parent,
                          UploadPrompter *prompter = nullptr);
    ~ProjectDeviceUploader() override;

    // Developer checks when developer is set, user checks otherwise; then the upload. Returns at once.
    static void tryUpload(std::shared_ptr<const AbstractPresetDb> project, Zan::Device *device, bool developer,
                          QWidget *parent, UploadPrompter *prompter = nullptr);
    // Clears the device's model identity, then sets its device type to the generic 135, one write after
    // the other; a failed write is reported in a box and ends the reset. Returns at once. The handlers
    // live as long as parent (the boxes' parent).
    static void resetDeviceToGeneric(Zan::Device *device, QWidget *parent, UploadPrompter *prompter = nullptr);
    // Every crossover preset of the file, or the selected rows, to a logical-channel amplifier; presets
    // the device holds already are skipped or uploaded again as the user chooses. Returns at once.
    static void tryUploadXovers(std::shared_ptr<const AbstractPresetDb> project, Zan::Device *device, QWidget *parent,
                                UploadPrompter *prompter = nullptr);
    static void tryUploadSelectedXovers(std::shared_ptr<const AbstractPresetDb> project, const QVector<int> &rows,
                                        Zan::Device *device, QWidget *parent, UploadPrompter *prompter = nullptr);
    // A Jov module (developer preset type 6500) whose firmware cannot edit limiters.
    static bool isFirmwareUpdateNeeded(const Zan::DeviceData &deviceData);

    bool performInteractiveCompatibilityChecksWithDeveloper(ErrorFlag flag);
    bool prepareForUserUpload(ErrorFlag flag);
    // Issues the preset writes and what follows them; the uploader ends itself after the last request.
    void startUpload(ErrorFlag flag);

    void eraseSurplusFactoryPresets(ErrorFlag flag);
    void eraseUserPresets(ErrorFlag flag);
    void uploadPresetsOverwrite(ErrorFlag flag);
    void uploadVendorIdIfNecessary(ErrorFlag flag);
    void uploadModelIdentIfNecessary(ErrorFlag flag);
    void updatePresetListAndRecallFirst(ErrorFlag flag, bool deleteWhenDone);
    // The critical error box of a stage; request may be null.
    void showUploadProjectError(UploadProjectStage stage, const QString &presetName,
                                const Zan::AbstractRequest *request, Zan::AbstractRequest::FailureReason reason);

    void ensureXoverListInSync(std::function<void()> success,
                               std::function<void(Zan::AbstractRequest::FailureReason)> failure);
    // Throws ConflictsPreinstalledException (a Zan::Exception) when a duplicate sits in a pre-installed
    // slot. Only requested rows that are crossover presets of the file are sent.
    DuplicateHandlingInstructions askForDuplicateHandling(const Zan::XoverPresetInfoList &fileList,
                                                          const Zan::XoverPresetInfoList &deviceList,
                                                          const QVector<int> &rows);
    void uploadXoverPresets(ErrorFlag flag, const DuplicateHandlingInstructions &instructions);
    void updateXoverPresetList(ErrorFlag flag, bool deleteWhenDone);

    bool askDeveloperIfUserPresetsCanBeDeleted(const QStringList &names);
    bool askIfUserPresetsCanBeDeleted();
    bool askIfContinueWithoutModelInfo();
    bool askIfContinueWithoutModelInfoGenericHack();
    bool askIfContinueWithModelIdChange();
    bool askIfContinueWithIncompats(const PresetDeviceIncompatibilityList &list);

    QWidget *parentWindow() const;
    Zan::Device *device() const;
    Zan::PresetListSyncer *syncer() const;
    UploadPrompter *prompter() const;

    // Names of the device's factory presets the upload replaces or removes.
    QStringList removedFactoryPresetNames() const;
    bool deviceHasUserPresets() const;

    // Counts a write of the first stage: the next stage starts once every counted write has ended.
    void trackWrite(Zan::AbstractRequest *request, ErrorFlag flag, UploadProjectStage stage, const QString &presetName);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace Qel
