#pragma once

#include "qel/project/abstractpresetdb.h"
#include "zan/device/vendorid.h"
#include "zan/preset/devicespecmini.h"

#include <QJsonObject>
#include <QObject>
#include <QSqlDatabase>
#include <QString>

#include <memory>

namespace Zan {
class AmplifierCharacteristic;
class PresetContext;
class PresetDescription;
} // namespace Zan

namespace Qel {

class DCRUniversal;
class DefaultFlatMeasurementListModel;
class DemoDeviceSingletonTable;
class MeasurementListModel;
class PresetListSqlModel;
class ProjectDbContext;
class ProjectSettings;

enum class ExportErrorCode {
    Success = 0,
    CannotReplaceTarget = 1, // the existing target file could not be replaced
    ExportFailed = 2,
};

// A project database: the designer's working project, or one ".jovp" or ".ddd" file opened
// read-only. Belongs to the GUI thread.
class DbManager : public QObject, public AbstractPresetDb
{
    Q_OBJECT

public:
    // Whether the file is usable, and why not. The first that holds wins, in this order: the file
    // cannot be opened; a table is missing, a single-row table has two rows or the first query fails;
    // the version is missing or below 1; the version is newer; a preset does not load.
    enum FileState {
        Okay = 0,
        OldOrDemoVersion = 1,
        NotReadable = 2,
        InvalidPresets = 3,
        CannotBeOpened = 4,
        NewerVersion = 5,
    };
    Q_ENUM(FileState)

    struct VerifyResult
    {
        FileState fileState = CannotBeOpened;
        Zan::VendorId vendorId = Zan::VendorId(255);
        Zan::DeviceTypeId deviceTypeId{};
        quint16 modelId = 0xFFFF;
        int fileVersion = 0;
        QString deviceName;
        int presetCount = 0;

        Zan::DeviceSpecMini toDeviceSpecMini() const;
    };

    ~DbManager() override;

    // The working project at fileName (standardProjectFnam() by default), created with its schema
    // when needed and brought to the current version; the file state tells whether that worked.
    static std::unique_ptr<DbManager> makeProjectDbManager(const DCRUniversal *repository,
                                                           const QString &fileName = standardProjectFnam());
    // Never null; problems show in fileState(). Creates nothing.
    static std::unique_ptr<DbManager> makeReadonlyDbManager(const DCRUniversal *repository, const QString &fileName);
    // The file "project" in the application data folder.
    static QString standardProjectFnam();
    // Opens the file read-only; never throws.
    static VerifyResult verifyFile(const DCRUniversal *repository, const QString &fileName);
    static QString statusAsText(FileState state);

    FileState fileState() const { return m_fileState; }
    // The stored "file_version", also for a newer file; 0 when there is none.
    int getFileVersion() const;
    QString fnam() const { return m_fileName; }
    QSqlDatabase database() const;

    const DemoDeviceSingletonTable *demoDeviceTable() const override { return m_demoDevice; }
    DemoDeviceSingletonTable *demoDeviceTable() { return m_demoDevice; }
    const ProjectSettings *projectSettings() const override { return m_settings; }
    ProjectSettings *projectSettings() { return m_settings; }
    const PresetListSqlModel *presetListModel() const override { return m_presets; }
    PresetListSqlModel *presetListModel() { return m_presets; }
    bool hasBinaryPresets() const override;
    std::unique_ptr<BinaryPresetListSqlModel> buildBinaryPresetModel() const override;
    // Null when the file lacks the table.
    DefaultFlatMeasurementListModel *measurementListModel() const { return m_measurements; }
    MeasurementListModel *extraMeasurementListModel() const { return m_extraMeasurements; }

    // Whether the stored signature matches the file's content. An integrity check: it detects damage
    // and casual edits, not who made the file.
    bool verifyDddSignature() const;
    const Zan::PresetDescription *kepPresetDescription() const;
    std::shared_ptr<Zan::PresetContext> presetContext() const;
    const Zan::AmplifierCharacteristic *amplifierCharacteristic() const;
    void reloadModels();

    // Replaces the working project by the file's; false, and the working project unchanged, when the
    // file is no readable project of this or an older version.
    bool readProject(const QString &path);
    // False, and the file as it was, on failure.
    bool writeProject(const QString &path);
    // Empties the project for a new device: no presets and measurements, the demo device reset and
    // the model fields back to their defaults. Device type, vendor and configuration stay.
    bool clearDb();
    // Writes a device definition file: the presets as binary images (withBinaryPresets) and as rows
    // (withPresetRows), with the ranges cleared and signed. On failure no file is left and the old
    // target is intact.
    ExportErrorCode exportProject(const QString &path, bool withBinaryPresets, bool withPresetRows);

    bool setDeviceTypeId(Zan::DeviceTypeId deviceTypeId);
    bool setDeviceConfiguration(const QJsonObject &configuration);

private:
    DbManager(const DCRUniversal *repository, QString connectionName, QString fileName);

    // Reads the measurement lists and then the preset list again; the context itself is not reloaded.
    void reloadTableModels();

    void openAndCheck(bool readOnly);
    void createTableObjects(bool readOnly);

    const DCRUniversal *m_repository;
    QString m_connectionName;
    QString m_fileName;
    FileState m_fileState = CannotBeOpened;
    ProjectSettings *m_settings = nullptr;
    DemoDeviceSingletonTable *m_demoDevice = nullptr;
    PresetListSqlModel *m_presets = nullptr;
    DefaultFlatMeasurementListModel *m_measurements = nullptr;
    MeasurementListModel *m_extraMeasurements = nullptr;
    std::shared_ptr<ProjectDbContext> m_context;
};

} // namespace Qel
