/*
 * Presents the installed DSP definitions as a flat table in which each row is an open read-only
 * database. Fixtures come first and are scanned once by the constructor; the user's files in
 * "amp_library" follow and are closed and reopened from the folder by each import or uninstall
 * that gets past its early checks. verifyDdd classifies a candidate file and gives its full model
 * id; importDdd takes an id from its caller and uses it as the file name, without verifying the
 * content itself.
 */
#include "qel/project/dsplibrary.h"

#include "qel/devicetypeids.h"
#include "qel/logging.h"
#include "qel/preset/dcruniversal.h"
#include "qel/project/dbmanager.h"
#include "qel/project/presetlistsqlmodel.h"
#include "qel/project/projectsettings.h"
#include "zan/common/savefile.h"
#include "zan/preset/devicespecmini.h"

#include <QFile>
#include <QFont>
#include <QRegularExpression>

namespace Qel {

namespace {

// The values are the column numbers a view sees. ColumnCount must stay last, because columnCount
// returns it; a new column also needs its cases in data and headerData.
enum Column { ModelName, ModelIdColumn, Revision, Presets, Uninstall, ColumnCount };

// A definition that names no device family cannot be standalone.
constexpr Zan::DeviceTypeId SystemDeviceTypeId = Dti::KrelAmp;
constexpr quint16 NoModel = 0xFFFF;
// Stands for a missing settings row as well as for a stored 255. addFile drops such files, and
// verifyDdd reports them as NoVendor.
const Zan::VendorId UnknownVendor = Zan::VendorId(255);

const QString LibFolderName = QStringLiteral("amp_library");

// Ids become file names: only the shape buildFullModelId makes may, so that no id reaches outside
// the library folder.
bool isFullModelId(const QString &id)
{
    // Anchored, so the whole id has to match: "0x1a:00ff:0003" passes, while "0x1A:00ff:0003"
    // fails on the capital and "../0x1a:00ff:0003" on its prefix.
    static const QRegularExpression shape(
        QRegularExpression::anchoredPattern(QStringLiteral("0x[0-9a-f?]{2}:[0-9a-f?]{4}:[0-9a-f?]{4}")));
    return shape.match(id).hasMatch();
}

Zan::VendorId settingsVendor(const ProjectSettings *settings)
{
    return settings && settings->isRowPresent() ? settings->vendorId() : UnknownVendor;
}

} // namespace

DspLibrary::DspLibrary(const DCRUniversal *repository, const QDir &fixtureDir, const QDir &baseDir, QObject *parent)
    : QAbstractTableModel(parent), m_repository(repository), m_fixtureDir(fixtureDir), m_libDir(baseDir)
{
    m_hasLibDir = m_libDir.exists(LibFolderName);
    if (!m_hasLibDir) {
        qCDebug(lcProject) << "Creating amp_library dir...";
        m_hasLibDir = m_libDir.mkpath(LibFolderName);
    }
    // cd moves m_libDir from the base directory into the library folder, which is why
    // fnamForModelId and rescanLibDir can use plain file names. When this fails the table holds
    // fixtures only and importDdd refuses.
    if (m_hasLibDir)
        m_hasLibDir = m_libDir.cd(LibFolderName);
    if (!m_hasLibDir)
        qCCritical(lcProject) << "Failed to create amp_library directory." << m_libDir.filePath(LibFolderName);
    scanFixtureDir();
    rescanLibDir();
}

DspLibrary::~DspLibrary() = default;

int DspLibrary::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_fixtures.size() + m_userDefinitions.size());
}

int DspLibrary::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant DspLibrary::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const int row = index.row();
    // Answered before the switch on the column, so the id can be had from any cell of the row.
    if (role == Qt::UserRole + 1)
        return fullModelId(row);
    switch (index.column()) {
    case ModelName:
        if (role == Qt::DisplayRole)
            return deviceModelName(row);
        if (role == Qt::FontRole) {
            QFont font;
            font.setWeight(75);
            font.setPointSize(14);
            return font;
        }
        break;
    case ModelIdColumn:
        if (role == Qt::DisplayRole)
            return fullModelId(row);
        break;
    case Revision:
        if (role == Qt::DisplayRole)
            return projectSettings(row)->revision();
        break;
    case Presets:
        if (role == Qt::DisplayRole) {
            const PresetListSqlModel *presets = presetListModel(row);
            QStringList names;
            // The null test is part of the loop condition: a definition without a preset model
            // shows an empty cell.
            for (int i = 0; presets && i < presets->rowCount(); ++i)
                names << presets->presetName(i);
            return names.join(QStringLiteral(", "));
        }
        break;
    case Uninstall:
        if (role == Qt::ToolTipRole) {
            if (isFixture(row))
                return tr("DSP Definition belongs to this software packet and cannot be uninstalled");
            return canBeUninstalled(row) ? tr("Click to uninstall") : tr("DSP Definition is currently in use");
        }
        if (role == Qt::UserRole)
            return QStringLiteral("button");
        break;
    default:
        break;
    }
    return {};
}

QVariant DspLibrary::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case ModelName:
        return tr("Model Name");
    case ModelIdColumn:
        return tr("Model Id");
    case Revision:
        return tr("Rev.");
    case Presets:
        return tr("Presets");
    case Uninstall:
        return tr("Uninstall");
    default:
        return {};
    }
}

Qt::ItemFlags DspLibrary::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Without ItemIsEnabled the cell can be selected but not operated. The in-use check is asked
    // again on each call.
    if (index.column() == Uninstall && !canBeUninstalled(index.row()))
        return Qt::ItemIsSelectable;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}

void DspLibrary::setInUseCheck(InUseCheck check)
{
    m_inUseCheck = std::move(check);
    // An empty table has no valid index to report, hence the guard. Only the Uninstall column is
    // announced, because its flags and tooltip are what depends on the check.
    if (rowCount() > 0)
        emit dataChanged(index(0, Uninstall), index(rowCount() - 1, Uninstall));
}

void DspLibrary::setPresetCompatibilityCheck(PresetCompatibilityCheck check)
{
    m_compatibilityCheck = std::move(check);
}

DbManager *DspLibrary::dbManager(int row) const
{
    Q_ASSERT(row >= 0 && row < rowCount());
    // Rows run through both lists in turn: with 2 fixtures, row 1 is the second fixture and row 3
    // is m_userDefinitions[1]. The range is only asserted, so callers have to pass a row below
    // rowCount().
    return isFixture(row) ? m_fixtures[size_t(row)].get() : m_userDefinitions[size_t(row) - m_fixtures.size()].get();
}

// The accessors below dereference this without a test. They can because addFile turns away a file
// without settings: settingsVendor gives UnknownVendor for a null pointer.
ProjectSettings *DspLibrary::projectSettings(int row) const
{
    return dbManager(row)->projectSettings();
}

PresetListSqlModel *DspLibrary::presetListModel(int row) const
{
    return dbManager(row)->presetListModel();
}

QString DspLibrary::fullModelId(int row) const
{
    return projectSettings(row)->fullModelId();
}

QString DspLibrary::deviceModelName(int row) const
{
    const QString name = projectSettings(row)->modelName();
    // A definition without a model name of its own shows the repository's name for its device
    // type, or nothing when there is no repository.
    if (!name.isEmpty())
        return name;
    return m_repository ? m_repository->deviceNameByTypeId(deviceTypeId(row)) : QString();
}

Zan::DeviceTypeId DspLibrary::deviceTypeId(int row) const
{
    const ProjectSettings *settings = projectSettings(row);
    return settings->isRowPresent() ? settings->deviceTypeId() : Zan::DeviceTypeId();
}

quint16 DspLibrary::modelId(int row) const
{
    const ProjectSettings *settings = projectSettings(row);
    return settings->isRowPresent() ? settings->modelId() : NoModel;
}

Zan::VendorId DspLibrary::vendorId(int row) const
{
    return settingsVendor(projectSettings(row));
}

bool DspLibrary::isFixture(int row) const
{
    return row >= 0 && size_t(row) < m_fixtures.size();
}

bool DspLibrary::canBeUninstalled(int row) const
{
    if (isFixture(row))
        return false;
    // With no check set, each user definition counts as removable. uninstall does not repeat this
    // test, so it has to be asked beforehand.
    return !(m_inUseCheck && m_inUseCheck(fullModelId(row)));
}

// The first match wins. Fixtures have the lower rows, so a fixture hides a user file with the same
// id, and verifyDdd then answers FixedInApplication.
int DspLibrary::rowForModelId(const QString &id) const
{
    for (int row = 0; row < rowCount(); ++row) {
        if (fullModelId(row) == id)
            return row;
    }
    return -1;
}

bool DspLibrary::contains(const Zan::DeviceSpecMini &spec) const
{
    return rowForModelId(spec.fullModelId()) >= 0;
}

QString DspLibrary::fnamForModelId(QString id) const
{
    // The id is taken by value because replace changes it in place. "0x01:0002:0003" becomes
    // "0x01_0002_0003", a name the filter in rescanLibDir finds again; Windows allows no colon in
    // file names.
    return m_libDir.absoluteFilePath(id.replace(QLatin1Char(':'), QLatin1Char('_')));
}

// The tests run in a fixed order and the first that fails decides the status. fullModelId stays
// empty until the file has proved readable, signed, with a model id and standalone, so it is also
// set for NoVendor.
DspLibrary::VerifyResult DspLibrary::verifyDdd(const QString &path) const
{
    VerifyResult result;
    const std::unique_ptr<DbManager> file = DbManager::makeReadonlyDbManager(m_repository, path);
    if (file->fileState() != DbManager::Okay)
        return result; // NotReadable
    if (!file->verifyDddSignature()) {
        result.status = SignatureInvalid;
        return result;
    }
    const ProjectSettings *settings = file->projectSettings();
    if (!settings->isRowPresent() || settings->modelId() == NoModel) {
        result.status = NoModelId;
        return result;
    }
    if (settings->deviceTypeId() == SystemDeviceTypeId || !settings->isStandalone()) {
        result.status = NotStandalone;
        return result;
    }
    result.fullModelId = settings->fullModelId();
    if (settingsVendor(settings) == UnknownVendor) {
        result.status = NoVendor;
        return result;
    }
    const int row = rowForModelId(result.fullModelId);
    if (row < 0) {
        result.status = NewModel;
        return result;
    }
    if (isFixture(row)) {
        result.status = FixedInApplication;
        return result;
    }
    const int installedRevision = projectSettings(row)->revision();
    const int fileRevision = settings->revision();
    result.status = fileRevision > installedRevision   ? NewerRevision
                    : fileRevision < installedRevision ? OlderRevision
                                                       : SameRevision;
    // Worked out for a newer, an older and an equal revision alike; for the statuses returned
    // earlier the flag keeps its initial value.
    result.breaksCompatibility = !isCompatible(*dbManager(row), *file);
    return result;
}

// Presets are compared by position. With 4 installed and 6 in the file, the first 4 pairs are
// checked and the other 2 ignored; with only 3 in the file the answer is false at once. A preset
// that cannot be had, or no check being set, also counts as incompatible, unless nothing is
// installed to break.
bool DspLibrary::isCompatible(const DbManager &installed, const DbManager &file) const
{
    const PresetListSqlModel *old = installed.presetListModel();
    const PresetListSqlModel *replacement = file.presetListModel();
    const int count = old ? old->rowCount() : 0;
    if (count == 0)
        return true;
    if (!replacement || replacement->rowCount() < count || !m_compatibilityCheck)
        return false;
    for (int i = 0; i < count; ++i) {
        const Zan::DPreset *a = old->presetRef(i);
        const Zan::DPreset *b = replacement->presetRef(i);
        if (!a || !b || !m_compatibilityCheck(*a, *b))
            return false;
    }
    return true;
}

DspLibrary::ChangeResult DspLibrary::importDdd(const QString &path, const QString &id)
{
    qCDebug(lcProject) << "Importing" << path << "(modelId=" << id << ")...";
    if (!isFullModelId(id))
        return {false, tr("\"%1\" is no model id.").arg(id)};
    if (!m_hasLibDir)
        return {false, tr("The DSP definition folder is missing.")};
    QFile source(path);
    if (!source.open(QIODevice::ReadOnly))
        return {false, tr("Cannot read %1: %2").arg(path, source.errorString())};
    // readAll returns what it got even when reading stops early, so the error state is tested
    // afterwards. Up to here nothing installed has been touched.
    const QByteArray content = source.readAll();
    if (source.error() != QFile::NoError)
        return {false, tr("Cannot read %1: %2").arg(path, source.errorString())};

    // The reset encloses the closing and reopening of the user rows, whose models go away in
    // between. No return may stand before endResetModel, so a failed write is reported only after
    // it.
    beginResetModel();
    const QString destination = fnamForModelId(id);
    if (QFile::exists(destination)) {
        qCDebug(lcProject) << "Removing old version...";
        // No database may hold the old file open while it is replaced.
        closeUserDefinitions();
    }
    QString error;
    // Written beside the destination and renamed over it: a failed write keeps the old version.
    const bool copied = Zan::saveWholeFile(destination, content, &error);
    qCDebug(lcProject) << "copy to:" << destination << "success:" << (copied ? "true" : "false");
    // Needed after a failed write too: the definitions closed above are opened again, the old
    // version among them.
    rescanLibDir();
    endResetModel();
    if (!copied)
        return {false, tr("Cannot install %1: %2").arg(destination, error)};
    return {true, {}};
}

DspLibrary::ChangeResult DspLibrary::uninstall(const QString &id)
{
    if (!isFullModelId(id))
        return {false, tr("\"%1\" is no model id.").arg(id)};
    beginResetModel();
    // Windows does not delete a file that is still open. All user definitions are closed, and the
    // rescan below reopens what is left, whether or not the removal worked.
    closeUserDefinitions();
    QFile file(fnamForModelId(id));
    const bool removed = file.remove();
    if (!removed)
        qCWarning(lcProject) << "Uninstall" << id << ": remove failed";
    rescanLibDir();
    endResetModel();
    if (!removed)
        return {false, tr("Cannot remove %1: %2").arg(file.fileName(), file.errorString())};
    return {true, {}};
}

void DspLibrary::scanFixtureDir()
{
    // Called from the constructor only. It appends without clearing, so a second call would list
    // each fixture twice.
    const QStringList names = m_fixtureDir.entryList({QStringLiteral("*.jovp"), QStringLiteral("*.ddd")},
                                                     QDir::Files, QDir::Name);
    for (const QString &name : names)
        addFile(m_fixtureDir.absoluteFilePath(name), m_fixtures);
}

void DspLibrary::rescanLibDir()
{
    // Done before the folder test, and before addFile appends, so that no row is left over or
    // doubled.
    closeUserDefinitions();
    if (!m_hasLibDir)
        return;
    // Each question mark matches exactly one character, so a name with an extension or suffix is
    // not listed.
    for (const QString &name : m_libDir.entryList({QStringLiteral("0x??_????_????")}, QDir::Files, QDir::Name))
        addFile(m_libDir.absoluteFilePath(name), m_userDefinitions);
}

void DspLibrary::closeUserDefinitions()
{
    // Destroys the managers: pointers had from dbManager, projectSettings or presetListModel for
    // user rows are invalid afterwards.
    m_userDefinitions.clear();
}

void DspLibrary::addFile(const QString &path, std::vector<std::unique_ptr<DbManager>> &list) const
{
    std::unique_ptr<DbManager> file = DbManager::makeReadonlyDbManager(m_repository, path);
    // A file that fails here or at the vendor test is logged and left out, not shown as a broken
    // row; its manager is destroyed on return.
    if (file->fileState() != DbManager::Okay) {
        qCWarning(lcProject) << "Can't add" << path << ": state =" << int(file->fileState());
        return;
    }
    const Zan::VendorId vendor = settingsVendor(file->projectSettings());
    if (vendor == UnknownVendor) {
        qCDebug(lcProject) << "Dropping" << path << "without vendor: vendorId =" << int(vendor);
        return;
    }
    list.push_back(std::move(file));
}

} // namespace Qel
