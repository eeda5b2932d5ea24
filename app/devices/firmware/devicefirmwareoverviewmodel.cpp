/*
 * Extends a flat device table with firmware versions and upload status, and runs the uploads. Rows
 * correspond one to one to those of the source model; name and type are passed through, while the
 * other cells are worked out on each query from the row's device, the repository and the device's
 * uploader. An upload starts through setData() or triggerUploadForDevice(), and the uploader's
 * signals come back to the views as dataChanged on the status cell. The map of uploads is the only
 * state kept here, and it serves both for running uploads and for the results of ended ones.
 */
#include "app/devices/firmware/devicefirmwareoverviewmodel.h"

#include "app/devices/firmware/firmwarecompatibility.h"
#include "app/logging.h"

#include "qel/firmware/firmwarerepositoryuniversal.h"
#include "qel/sync/abstractdeviceoverviewmodel.h"
#include "zan/devices/directlyconnecteddevice.h"
#include "zan/devices/firmwareuploader.h"
#include "zangui/delegates/itemroles.h"
#include "zangui/scaling/widgethelpers.h"
#include "zangui/style/globalstyleparams.h"

#include <algorithm>
#include <chrono>

using Zan::FirmwareVersionNumber;

namespace {

// Stands for "no version known" in both version getters, so callers can compare versions without
// checking for a missing device first.
const FirmwareVersionNumber Unset(-1, -1, -1, -1);

// Takes the getter rather than a colour, so the style is asked anew on each query and nothing is
// cached here.
QVariant styleColour(QColor (ZanGui::GlobalStyleParams::*colour)() const)
{
    return (ZanGui::GlobalStyleParams::instance()->*colour)();
}

} // namespace

DeviceFirmwareOverviewModel::DeviceFirmwareOverviewModel(Qel::AbstractDeviceOverviewModel *source,
                                                         const Qel::FirmwareRepositoryUniversal *repository,
                                                         bool selectionWording, QObject *parent)
    : QAbstractProxyModel(parent)
    , m_source(source)
    , m_repository(repository)
    , m_selectionWording(selectionWording)
{
    Q_ASSERT(source && repository);
    // The base class keeps the source but forwards none of its row signals; connectSource() does
    // that.
    QAbstractProxyModel::setSourceModel(source);
    connectSource();
}

// Defined here because the header only forward-declares the uploader, and the unique_ptr in the
// upload map needs the complete type to delete it.
DeviceFirmwareOverviewModel::~DeviceFirmwareOverviewModel() = default;

void DeviceFirmwareOverviewModel::connectSource()
{
    using S = QAbstractItemModel;
    // Row numbers pass through unchanged because both tables have the same rows. Each begin call
    // must be paired with its end call around the source's change, or the views' persistent
    // indexes go wrong.
    connect(m_source, &S::rowsAboutToBeInserted, this,
            [this](const QModelIndex &, int first, int last) { beginInsertRows({}, first, last); });
    connect(m_source, &S::rowsInserted, this, [this] { endInsertRows(); });
    connect(m_source, &S::rowsAboutToBeRemoved, this,
            [this](const QModelIndex &, int first, int last) { beginRemoveRows({}, first, last); });
    connect(m_source, &S::rowsRemoved, this, [this] { endRemoveRows(); });
    connect(m_source, &S::modelAboutToBeReset, this, [this] { beginResetModel(); });
    connect(m_source, &S::modelReset, this, [this] { endResetModel(); });
    connect(m_source, &S::dataChanged, this,
            [this](const QModelIndex &topLeft, const QModelIndex &bottomRight, const QVector<int> &roles) {
                // Widened to all columns, since versions and status derive from the same device. A
                // change of the source's cell in row 2, column 0 is announced here for row 2,
                // columns 0 to 4.
                emit dataChanged(index(topLeft.row(), 0), index(bottomRight.row(), ColumnCount - 1), roles);
            });
}

QModelIndex DeviceFirmwareOverviewModel::index(int row, int column, const QModelIndex &parent) const
{
    if (parent.isValid() || row < 0 || row >= rowCount() || column < 0 || column >= ColumnCount)
        return {};
    return createIndex(row, column);
}

QModelIndex DeviceFirmwareOverviewModel::parent(const QModelIndex &) const
{
    return {};
}

int DeviceFirmwareOverviewModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_source->rowCount();
}

int DeviceFirmwareOverviewModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QModelIndex DeviceFirmwareOverviewModel::mapToSource(const QModelIndex &proxyIndex) const
{
    // Only name and type exist in the source, under the same column numbers; the computed columns
    // have no source cell and map to an invalid index.
    if (!proxyIndex.isValid() || proxyIndex.column() > TypeColumn)
        return {};
    return m_source->index(proxyIndex.row(), proxyIndex.column());
}

QModelIndex DeviceFirmwareOverviewModel::mapFromSource(const QModelIndex &sourceIndex) const
{
    if (!sourceIndex.isValid() || sourceIndex.column() > TypeColumn)
        return {};
    return index(sourceIndex.row(), sourceIndex.column());
}

QVariant DeviceFirmwareOverviewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount)
        return {};
    struct Header
    {
        const char *text;
        const char *toolTip;
    };
    // The entries must stand in the order of the Column enum, which indexes them. The texts are
    // only marked for translation here and translated by tr() on each query, so the static table
    // holds no language.
    static const Header headers[ColumnCount] = {
        {QT_TR_NOOP("Name"), QT_TR_NOOP("Name of device")},
        {QT_TR_NOOP("Type"), QT_TR_NOOP("Type or model of device")},
        {QT_TR_NOOP("Device Firmware"), QT_TR_NOOP("Firmware currently installed on device")},
        {QT_TR_NOOP("Latest Firmware"), QT_TR_NOOP("Latest firmware delivered with this software package")},
        {QT_TR_NOOP("Status"), QT_TR_NOOP("Current update status")},
    };
    if (role == Qt::DisplayRole)
        return tr(headers[section].text);
    if (role == Qt::ToolTipRole)
        return tr(headers[section].toolTip);
    return {};
}

Zan::DirectlyConnectedDevice *DeviceFirmwareOverviewModel::deviceForRow(int row) const
{
    // Null for an empty row and also for a device that is not directly connected. Such a device
    // can still show its versions, which use the plain device, but cannot be uploaded to.
    return qobject_cast<Zan::DirectlyConnectedDevice *>(m_source->deviceForRow(row));
}

Zan::FirmwareUploader *DeviceFirmwareOverviewModel::uploaderForRow(int row) const
{
    // A null device is never a key, so the lookup then simply finds nothing.
    const auto it = m_uploads.find(deviceForRow(row));
    return it == m_uploads.end() ? nullptr : it->second.uploader.get();
}

FirmwareVersionNumber DeviceFirmwareOverviewModel::fwVersionDeviceForRow(int row) const
{
    const Zan::Device *device = m_source->deviceForRow(row);
    return device ? device->firmwareVersion() : Unset;
}

FirmwareVersionNumber DeviceFirmwareOverviewModel::fwVersionCurrentForRow(int row) const
{
    const Zan::Device *device = m_source->deviceForRow(row);
    // A device without automatic update counts as having no repository version, so its tooltip
    // reads "Firmware unknown".
    if (!device || !supportsAutomaticFirmwareUpdate(device))
        return Unset;
    return m_repository->versionNumber(device->deviceData());
}

DeviceFirmwareOverviewModel::UpdateStatus DeviceFirmwareOverviewModel::updateStatusForRow(int row) const
{
    const Zan::FirmwareUploader *uploader = uploaderForRow(row);
    if (!uploader)
        return NoUpload;
    // An uploader is started right after it is stored, so an idle one has ended its run. Any end
    // other than Success then counts as failed.
    if (uploader->phase() != Zan::FirmwareUploader::Idle)
        return UploadRunning;
    return uploader->status() == Zan::FirmwareUploader::Success ? UploadSucceeded : UploadFailed;
}

bool DeviceFirmwareOverviewModel::anyUploadsInProgress() const
{
    // Ended uploads stay in the map, so a non-empty map alone does not mean that something is
    // running.
    return std::any_of(m_uploads.begin(), m_uploads.end(), [](const auto &entry) {
        return entry.second.uploader->phase() != Zan::FirmwareUploader::Idle;
    });
}

QVariant DeviceFirmwareOverviewModel::versionToolTip(int row) const
{
    const FirmwareVersionNumber current = fwVersionCurrentForRow(row);
    const FirmwareVersionNumber device = fwVersionDeviceForRow(row);
    // Must come first: an unset version would otherwise compare as older than the device's and be
    // offered as a downgrade. With 2.1 in the repository, a device at 2.3 gets the downgrade text,
    // one at 2.1 the reinstall text and one at 2.0 the upgrade text.
    if (!isFirmwareVersionSet(current))
        return tr("Firmware unknown");
    if (current < device)
        return m_selectionWording ? tr("The firmware provided by this software package is older than the one found "
                                       "on the device. Select to downgrade.")
                                  : tr("Firmware on device is newer than the one provided with this software");
    if (current == device)
        return m_selectionWording ? tr("The device has already installed the same firmware as delivered with this "
                                       "software. Select to reinstall it.")
                                  : tr("Firmware on device is up-to-date");
    return m_selectionWording ? tr("The device can be upgraded to firmware version %1").arg(current.toDisplayString())
                              : tr("Firmware on device is out-of-date");
}

QVariant DeviceFirmwareOverviewModel::versionColour(int row) const
{
    const FirmwareVersionNumber current = fwVersionCurrentForRow(row);
    const FirmwareVersionNumber device = fwVersionDeviceForRow(row);
    // The unset version has all parts -1, so it is older than every set one.
    if (current < device)
        return styleColour(&ZanGui::GlobalStyleParams::alertFontColor);
    if (current == device)
        return styleColour(&ZanGui::GlobalStyleParams::tableFontColourWeak);
    // The repository has something newer, so the view's default colour applies.
    return {};
}

QVariant DeviceFirmwareOverviewModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const int row = index.row();
    const int column = index.column();
    // These two roles are answered before the column is looked at, so they work from any cell of
    // the row.
    if (role == UpdateStatusRole)
        return int(updateStatusForRow(row));
    if (role == DeviceRole)
        return QVariant::fromValue(deviceForRow(row));
    // The source does not know this model's sort role, so name and type sort by their displayed
    // text.
    if (column <= TypeColumn)
        return m_source->index(row, column).data(role == SortRole ? int(Qt::DisplayRole) : role);
    const bool versionColumn = column == DeviceFirmwareColumn || column == LatestFirmwareColumn;
    const FirmwareVersionNumber version =
        column == DeviceFirmwareColumn ? fwVersionDeviceForRow(row) : fwVersionCurrentForRow(row);
    const Zan::FirmwareUploader *uploader = uploaderForRow(row);
    switch (role) {
    case Qt::DisplayRole:
        if (versionColumn)
            return version.toDisplayString();
        // Once an upload was started, its log title replaces the online state, even after it has
        // ended.
        if (uploader)
            return uploader->logTitle();
        if (const Zan::Device *device = m_source->deviceForRow(row))
            return device->isOnline() ? tr("Ready") : tr("Offline");
        return {};
    case SortRole:
        // Versions sort by number, because as text a part of 10 would come before 9.
        if (versionColumn)
            return version.toUint32();
        return data(index, Qt::DisplayRole);
    case FirmwareVersionRole:
        return versionColumn ? QVariant::fromValue(version) : QVariant();
    case Qt::ToolTipRole:
        if (versionColumn)
            return versionToolTip(row);
        return uploader ? QVariant(uploader->logText()) : QVariant();
    case Qt::ForegroundRole:
        if (versionColumn)
            return versionColour(row);
        switch (updateStatusForRow(row)) {
        case UploadFailed: return styleColour(&ZanGui::GlobalStyleParams::alertFontColor);
        case UploadRunning: return styleColour(&ZanGui::GlobalStyleParams::semiAlertFontColor);
        default: return {};
        }
    case Qt::SizeHintRole:
        return ZanGui::tableCellSizeForTextOfLength(versionColumn ? 15 : 20);
    case ZanGui::ProgressRole:
        // A negative value means that there is no progress to show. at() cannot throw here, as a
        // non-null uploader proves that the entry exists.
        return uploader && uploader->phase() != Zan::FirmwareUploader::Idle
                   ? m_uploads.at(deviceForRow(row)).progress
                   : -1.0;
    default:
        return {};
    }
}

Qt::ItemFlags DeviceFirmwareOverviewModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    const Zan::Device *device = m_source->deviceForRow(index.row());
    // An offline device cannot be selected; only its status cell stays enabled.
    if (!device || !device->isOnline())
        return index.column() == StatusColumn ? Qt::ItemIsEnabled : Qt::NoItemFlags;
    // The first upload ends selection for the whole table, and it stays off because entries are
    // never removed from the map.
    return m_uploads.empty() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::ItemIsEnabled;
}

bool DeviceFirmwareOverviewModel::setData(const QModelIndex &index, const QVariant &value, int)
{
    if (Zan::DirectlyConnectedDevice *device = deviceForRow(index.row()))
        triggerUploadForDevice(device, value.toString());
    return true;
}

void DeviceFirmwareOverviewModel::triggerUploadForDevice(Zan::DirectlyConnectedDevice *device, const QString &file)
{
    // At most one upload per device in the model's lifetime: a second emplace() would keep the old
    // entry and destroy the new uploader, leaving raw dangling.
    Q_ASSERT(device && m_uploads.count(device) == 0);
    const QString path = file.isEmpty() ? m_repository->filename(device->deviceData()) : file;
    qCDebug(lcApp).noquote() << "Starting FWU on" << device->technicalName();
    auto uploader = std::make_unique<Zan::FirmwareUploader>(QStringLiteral("batch_tftp_tmp"), m_repository);
    uploader->setTimeoutInterval(std::chrono::milliseconds(m_timeoutMs));
    uploader->setFirmwareFile(path);
    // Ownership moves into the map below, so the plain pointer is kept for connecting and
    // starting.
    Zan::FirmwareUploader *raw = uploader.get();
    const QString name = device->name();
    connect(raw, &Zan::FirmwareUploader::finished, this, [this, name, device](Zan::FirmwareUploader::Status status) {
        qCDebug(lcApp).noquote() << "Finished FWU on" << name << ":" << int(status);
        statusChangedOf(device);
        emit fwUpdateFinished();
    });
    connect(raw, &Zan::FirmwareUploader::logOutputAvailable, this, [this, name, device](const QString &text) {
        qCDebug(lcApp).noquote() << name << ":" << text;
        statusChangedOf(device);
    });
    connect(raw, &Zan::FirmwareUploader::transferProgressed, this, [this, device](double progress) {
        m_uploads.at(device).progress = progress;
        statusChangedOf(device);
    });
    // Stored before the start, because the progress handler looks the device up with at(), which
    // throws when the entry is missing. The signals are connected by now too, so none from the
    // start is lost.
    m_uploads.emplace(device, Upload{std::move(uploader), 0});
    raw->performUpdateProcedure(device, nullptr, true);
}

void DeviceFirmwareOverviewModel::statusChangedOf(Zan::DirectlyConnectedDevice *device)
{
    // The row is looked up each time, since rows may be inserted or removed while an upload runs.
    // A negative row means that the device is no longer in the table, and there is nothing to
    // repaint.
    const int row = m_source->rowForDevice(device);
    if (row >= 0)
        emit dataChanged(index(row, StatusColumn), index(row, StatusColumn));
}
