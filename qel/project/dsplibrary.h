#pragma once

#include "zan/device/vendorid.h"

#include <QAbstractTableModel>
#include <QDir>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace Zan {
class DPreset;
struct DeviceSpecMini;
} // namespace Zan

namespace Qel {

class DbManager;
class DCRUniversal;
class PresetListSqlModel;
class ProjectSettings;

// The DSP definition files the program knows, one row each: first the fixtures that come with the
// program, then those the user installed into "amp_library" under the base folder. Installed files
// are named by their full model id with ":" replaced by "_" (0x31_0041_0002). GUI thread only.
class DspLibrary : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum VerifyStatus : quint32 {
        NotReadable = 0,
        SignatureInvalid = 1,
        NoModelId = 2,
        NoVendor = 3,
        FixedInApplication = 4,
        NotStandalone = 5,
        NewModel = 6,
        NewerRevision = 7,
        OlderRevision = 8,
        SameRevision = 9,
    };
    Q_ENUM(VerifyStatus)

    struct VerifyResult
    {
        VerifyStatus status = NotReadable;
        // Empty for NotReadable, SignatureInvalid, NoModelId and NotStandalone.
        QString fullModelId;
        // For the revision statuses: user presets of the installed definition may not fit the file's.
        bool breaksCompatibility = false;
        // Set by the scenario when a device of it uses the model and compatibility breaks.
        bool breaksScenario = false;
    };

    // What an install or uninstall did; the reason says why it failed.
    struct ChangeResult
    {
        bool success = false;
        QString reason;
    };

    // Whether a full model id is used by the open scenario.
    using InUseCheck = std::function<bool(const QString &fullModelId)>;
    // Whether user presets made on the installed base preset stay valid on the new one.
    using PresetCompatibilityCheck = std::function<bool(const Zan::DPreset &installed, const Zan::DPreset &replacement)>;

    // Scans the fixture folder and the user folder "amp_library" in baseDir, which is created when
    // missing; when it cannot be, the library holds the fixtures only.
    DspLibrary(const DCRUniversal *repository, const QDir &fixtureDir, const QDir &baseDir, QObject *parent = nullptr);
    ~DspLibrary() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    void setInUseCheck(InUseCheck check);
    // Without one every installed preset counts as possibly incompatible, so an update warns.
    void setPresetCompatibilityCheck(PresetCompatibilityCheck check);

    DbManager *dbManager(int row) const;
    ProjectSettings *projectSettings(int row) const;
    PresetListSqlModel *presetListModel(int row) const;

    QString fullModelId(int row) const;
    QString deviceModelName(int row) const;
    Zan::DeviceTypeId deviceTypeId(int row) const;
    quint16 modelId(int row) const;
    Zan::VendorId vendorId(int row) const;
    bool isFixture(int row) const;
    bool canBeUninstalled(int row) const;
    // The first row, fixtures first; -1 when none.
    int rowForModelId(const QString &fullModelId) const;
    bool contains(const Zan::DeviceSpecMini &spec) const;
    QString fnamForModelId(QString fullModelId) const;

    // Never throws: every problem with the file is a status.
    VerifyResult verifyDdd(const QString &path) const;
    // Installs the file under the id verifyDdd gave; an installed file of that id is replaced in one
    // step and kept when the new one cannot be written.
    ChangeResult importDdd(const QString &path, const QString &fullModelId);
    ChangeResult uninstall(const QString &fullModelId);

private:
    void scanFixtureDir();
    void rescanLibDir();
    void closeUserDefinitions();
    void addFile(const QString &path, std::vector<std::unique_ptr<DbManager>> &list) const;
    bool isCompatible(const DbManager &installed, const DbManager &file) const;

    const DCRUniversal *m_repository;
    InUseCheck m_inUseCheck;
    PresetCompatibilityCheck m_compatibilityCheck;
    QDir m_fixtureDir;
    QDir m_libDir;
    bool m_hasLibDir = false;
    std::vector<std::unique_ptr<DbManager>> m_fixtures;
    std::vector<std::unique_ptr<DbManager>> m_userDefinitions;
};

} // namespace Qel
