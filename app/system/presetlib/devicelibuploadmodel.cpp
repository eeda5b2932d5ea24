/*
 * Runs one upload job per device and presents the jobs as a table on top of the connected-devices
 * model, which supplies the rows and the first two columns. prepareUpload() stores the preset list
 * that the jobs read; triggerUploadToDevice() then starts a job with the erase. From there the
 * requests' signals drive it: the end of the erase submits the presets, the end of the last preset
 * sends the mapping. Every signal carries its job's serial, and taskFor() turns away those of a
 * job that was replaced. A job's state is not stored but worked out from its requests and its
 * failed flag.
 */
#include "app/system/presetlib/devicelibuploadmodel.h"

#include "app/logging.h"
#include "qel/presetstore/presetlibsnapshot.h"
#include "qel/presetstore/presetobject.h"
#include "qel/sync/abstractconnecteddevicesmodel.h"
#include "zan/devices/device.h"
#include "zan/devices/presetlistsyncer.h"
#include "zan/devices/simplecommandrequest.h"
#include "zan/devices/submitpresetrequest.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/treetags.h"
#include "zan/protocol/abstractdevicecommandfactory.h"
#include "zan/protocol/tpresetlibraryversioninfo.h"
#include "zangui/delegates/itemroles.h"
#include "zangui/scaling/widgethelpers.h"

#include <algorithm>

namespace {

constexpr quint8 AllComponents = 255;
constexpr quint8 FirstBank = 1;
// A device that reports this number is shown as "invalid", while one that reports no version at
// all is shown as "no info".
constexpr quint8 InvalidLibraryVersion = 255;
// The reset weighs as much as four preset uploads, the mapping as a fifth of one.
constexpr double ResetWeight = 20.0;
// Only the ratios of the weights matter, as progress() divides by their sum. For 10 presets that
// sum is 20 + 50 + 1 = 71.
constexpr double UploadWeight = 5.0;
constexpr double MappingWeight = 1.0;

// The pointer is guarded, so a request that was already destroyed reads as null and counts as not
// running, just like a finished one.
bool isRunning(const QPointer<Zan::AbstractRequest> &request)
{
    return request && !request->isFinished();
}

} // namespace

// The phase follows from the requests alone, looked at in the order in which the job makes them.
// Phase 3 says only that nothing is running; whether the job went well is told by the failed flag.
int DeviceLibUploadModel::DeviceUploadTask::uploadPhase() const
{
    if (isRunning(resetRequest))
        return 0;
    if (std::any_of(uploadRequests.begin(), uploadRequests.end(), isRunning))
        return 1;
    if (isRunning(mappingRequest))
        return 2;
    return 3;
}

// Share of the whole job between 0 and 1, provided each request reports its own progress in that
// range. With 10 presets the total is 71: a half-done erase gives 10 / 71 = 0.14, four complete
// uploads give (20 + 20) / 71 = 0.56, and a half-done mapping gives 70.5 / 71 = 0.99.
double DeviceLibUploadModel::DeviceUploadTask::progress(int n) const
{
    const double total = ResetWeight + UploadWeight * n + MappingWeight;
    switch (uploadPhase()) {
    case 0:
        return resetRequest->progress() * ResetWeight / total;
    case 1: {
        double done = 0;
        // A request that no longer exists counts as complete, so the bar does not fall back when a
        // finished upload is deleted.
        for (const QPointer<Zan::AbstractRequest> &request : uploadRequests)
            done += request ? request->progress() : 1.0;
        return (ResetWeight + UploadWeight * done) / total;
    }
    case 2:
        return (ResetWeight + UploadWeight * n + mappingRequest->progress()) / total;
    default:
        return -1;
    }
}

void DeviceLibUploadModel::DeviceUploadTask::abortAllUploads()
{
    // Copies: an abort may end the request at once and reach the steps.
    const QVector<QPointer<Zan::AbstractRequest>> requests = uploadRequests;
    for (const QPointer<Zan::AbstractRequest> &request : requests)
        if (request)
            request->abort();
}

// The guarded copies are tested right before each use, so a mapping request that goes away while
// the uploads are being aborted is skipped.
void DeviceLibUploadModel::DeviceUploadTask::abortAll()
{
    const QPointer<Zan::AbstractRequest> reset = resetRequest;
    const QPointer<Zan::AbstractRequest> mapping = mappingRequest;
    if (reset)
        reset->abort();
    abortAllUploads();
    if (mapping)
        mapping->abort();
}

DeviceLibUploadModel::DeviceLibUploadModel(Qel::AbstractConnectedDevicesModel *source, QObject *parent)
    : QAbstractTableModel(parent), m_source(source)
{
    Q_ASSERT(source);
    qRegisterMetaType<UploadStatus>("DeviceLibUploadModel::UploadStatus");
    // This model keeps no rows of its own, since rowCount() asks the source. Each change of the
    // source therefore has to be bracketed here by the matching begin and end calls, or views and
    // proxies would see the row count change unannounced.
    connect(source, &QAbstractItemModel::rowsAboutToBeInserted, this,
            [this](const QModelIndex &, int first, int last) { beginInsertRows(QModelIndex(), first, last); });
    connect(source, &QAbstractItemModel::rowsInserted, this, [this] { endInsertRows(); });
    connect(source, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex &, int first, int last) { beginRemoveRows(QModelIndex(), first, last); });
    connect(source, &QAbstractItemModel::rowsRemoved, this, [this] { endRemoveRows(); });
    connect(source, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
    connect(source, &QAbstractItemModel::modelReset, this, [this] { endResetModel(); });
    // A change in any source column is widened to columns 0 to 3, because the version and the
    // status are also read from the row's device.
    connect(source, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &topLeft, const QModelIndex &bottomRight, const QVector<int> &roles) {
                emit dataChanged(index(topLeft.row(), 0), index(bottomRight.row(), 3), roles);
            });
}

DeviceLibUploadModel::~DeviceLibUploadModel() = default;

// Starts nothing, but has to come before triggerUploadToDevice(). All jobs share the result and
// read it again at each step: the presets when the erase has ended, the mapping when the uploads
// have. Calling it while a job runs would let that job send a mapping for other presets than it
// uploaded.
void DeviceLibUploadModel::prepareUpload(const Library &library, quint8 libraryVersion)
{
    Qel::Kep::PresetLibSnapshot::PresetMap map;
    for (auto it = library.begin(); it != library.end(); ++it) {
        Qel::Kep::PresetLibSnapshot::Assigned &assigned = map[it.key()];
        for (const auto &entry : it.value())
            assigned.append(qMakePair(entry.first, entry.second));
    }
    // Flattens the presets of all device types into one list, in which each entry has the index of
    // the slot it is uploaded to.
    m_infos = Qel::Kep::PresetLibSnapshot::toSortedInfos(map, FirstBank);
    m_libraryVersion = libraryVersion;
}

int DeviceLibUploadModel::rowCount(const QModelIndex &) const
{
    return m_source->rowCount(QModelIndex());
}

int DeviceLibUploadModel::columnCount(const QModelIndex &) const
{
    return 4;
}

QVariant DeviceLibUploadModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return QVariant();
    const bool tip = role == Qt::ToolTipRole;
    switch (section) {
    case 1:
        return tip ? tr("Type or model of device") : tr("Type");
    case 2:
        return tip ? tr("Currently installed library version") : tr("Version");
    case 3:
        return tip ? tr("Connection status") : tr("Status");
    default:
        return tip ? tr("Name of device") : tr("Name");
    }
}

// The two roles of this model are answered first and for every column, so a caller may ask any
// cell of the row. After that the name and type columns go to the source with whatever role was
// asked, and only the version and status columns are handled here.
QVariant DeviceLibUploadModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    const int row = index.row();
    const int column = index.column();
    // The device may be null, and so may its preset list syncer; both cases end up as "no
    // version".
    Zan::Device *device = m_source->deviceForRow(row);
    const std::optional<quint8> version =
        device && device->presetListSyncer() ? device->presetListSyncer()->presetLibVersion() : std::nullopt;
    if (role == UploadStatusRole)
        return QVariant::fromValue(uploadStatusForRow(row));
    if (role == LibraryVersionRole)
        return version ? QVariant::fromValue<quint8>(*version) : QVariant();
    if (column < 2)
        return m_source->data(m_source->index(row, column), role);
    if (role == Qt::SizeHintRole)
        return ZanGui::tableCellSizeForTextOfLength(column == 2 ? 7 : 10);
    if (role == ZanGui::ProgressRole) {
        if (column != 3)
            return QVariant();
        // Without a running job the answer is -1, the same value progress() gives in phase 3, so a
        // delegate has one number that means "no bar".
        const auto task = m_tasks.constFind(device);
        if (uploadStatusForRow(row) != UploadStatus::InProgress || task == m_tasks.constEnd())
            return -1;
        return task->progress(m_infos.size());
    }
    if (role != Qt::DisplayRole)
        return QVariant();
    if (column == 2) {
        if (!version)
            return tr("no info", "Short: No info on preset library version available");
        if (*version == InvalidLibraryVersion)
            return tr("invalid", "Short: No valid preset library installed");
        return QString::number(*version);
    }
    switch (uploadStatusForRow(row)) {
    case UploadStatus::NoUpload:
        return device && device->isOnline() ? tr("Ready") : tr("Offline");
    case UploadStatus::Failed:
        return tr("Failed");
    case UploadStatus::Success:
        return tr("Success");
    case UploadStatus::InProgress:
        break;
    }
    // Reached only for a job in progress, so the task exists and its phase is 0, 1 or 2; the
    // default branch stands for 2.
    switch (m_tasks.value(device).uploadPhase()) {
    case 0:
        return tr("Preparing...");
    case 1:
        return tr("Uploading...");
    default:
        return tr("Finishing...");
    }
}

bool DeviceLibUploadModel::setData(const QModelIndex &index, const QVariant &, int)
{
    if (Zan::Device *device = m_source->deviceForRow(index.row()))
        triggerUploadToDevice(device);
    return true;
}

// Failure shows only when nothing is running any more. If one of five uploads fails, the row stays
// InProgress until the other four have ended, and then turns to Failed.
DeviceLibUploadModel::UploadStatus DeviceLibUploadModel::uploadStatusForRow(int row) const
{
    Zan::Device *device = m_source->deviceForRow(row);
    const auto found = m_tasks.constFind(device);
    if (!device || found == m_tasks.constEnd())
        return UploadStatus::NoUpload;
    const DeviceUploadTask task = *found;
    if (task.uploadPhase() != 3)
        return UploadStatus::InProgress;
    return task.failed ? UploadStatus::Failed : UploadStatus::Success;
}

bool DeviceLibUploadModel::anyUploadsInProgress() const
{
    return std::any_of(m_tasks.begin(), m_tasks.end(),
                       [](const DeviceUploadTask &task) { return task.uploadPhase() != 3; });
}

// Ties a request to one job by copying the device and the serial into the connections. The failure
// reason travels as an int because the header only declares the request class and cannot name its
// nested enum.
void DeviceLibUploadModel::connectRequest(Zan::AbstractRequest *request, Zan::Device *device, quint64 serial,
                                          void (DeviceLibUploadModel::*done)(Zan::Device *, quint64),
                                          void (DeviceLibUploadModel::*failed)(Zan::Device *, quint64, int))
{
    connect(request, &Zan::AbstractRequest::finished, this, [=] { (this->*done)(device, serial); });
    connect(request, &Zan::AbstractRequest::failed, this,
            [=](Zan::AbstractRequest::FailureReason reason) { (this->*failed)(device, serial, int(reason)); });
    connect(request, &Zan::AbstractRequest::progressed, this, [=] {
        if (taskFor(device, serial))
            notifyDeviceStatusUpdate(device);
    });
}

void DeviceLibUploadModel::triggerUploadToDevice(Zan::Device *device)
{
    Q_ASSERT(device);
    // A job still running for the device would interleave with the new one: end it first. Its signals
    // carry the old serial and no longer reach the steps.
    const auto previous = m_tasks.find(device);
    if (previous != m_tasks.end()) {
        DeviceUploadTask old = *previous;
        // The old job leaves the table before it is aborted. A failure signalled during the abort
        // then finds no task and can neither mark the new job as failed nor report an end.
        m_tasks.erase(previous);
        old.abortAll();
    }
    DeviceUploadTask task;
    // Serials are not reused while the model lives. If job 1 is replaced by job 2, a late signal
    // of job 1 asks taskFor(device, 1), gets null and is dropped.
    task.serial = m_nextSerial++;
    // The device's own erase: it waits as long as erasing the flash takes and wires the preset list's
    // follow-ups. Its answer comes through the event loop, after the connections below.
    Zan::SimpleCommandRequest *reset = device->eraseFlashMemory(Zan::EraseFlashBit0);
    task.resetRequest = reset;
    const quint64 serial = task.serial;
    // The table holds a copy, so from here on the local task is out of date and the steps must get
    // theirs through taskFor().
    m_tasks.insert(device, task);
    connectRequest(reset, device, serial, &DeviceLibUploadModel::onResetFinished, &DeviceLibUploadModel::onResetFailed);
    notifyDeviceStatusUpdate(device);
}

// Works on a clone, so clearing the record leaves the scenario's own preset as it is.
std::unique_ptr<Zan::DPreset> DeviceLibUploadModel::presetForUpload(const Zan::DPreset *preset)
{
    std::unique_ptr<Zan::DPreset> clone(preset->clone());
    const Zan::TIAddr blob{Zan::DeviceTag, Zan::BeamBlobTag};
    if (clone->itemForAddressOrNull(blob))
        clone->writeValue(blob, QString(), false);
    return clone;
}

// The pointer leads into the hash and is good only until a task is inserted or removed. Code that
// aborts or submits requests has to look the task up again afterwards, as those calls may end or
// replace the job.
DeviceLibUploadModel::DeviceUploadTask *DeviceLibUploadModel::taskFor(Zan::Device *device, quint64 serial)
{
    const auto found = m_tasks.find(device);
    return found != m_tasks.end() && found->serial == serial ? &*found : nullptr;
}

void DeviceLibUploadModel::onResetFinished(Zan::Device *device, quint64 serial)
{
    if (!taskFor(device, serial))
        return;
    notifyDeviceStatusUpdate(device);
    // With nothing to upload the mapping closes the job at once; waiting for uploads would never end it.
    if (m_infos.isEmpty()) {
        onUploadsFinished(device, serial);
        return;
    }
    // Uploads go out in ascending slot order, so indexes 3, 1, 2 are sent as 1, 2, 3. Sorting a
    // copy keeps the order of m_infos, in which the mapping is serialized later.
    QVector<Qel::Kep::PresetInfo> infos = m_infos;
    std::stable_sort(infos.begin(), infos.end(),
                     [](const Qel::Kep::PresetInfo &a, const Qel::Kep::PresetInfo &b) { return a.index < b.index; });
    Zan::PresetListSyncer *syncer = device->presetListSyncer();
    for (const Qel::Kep::PresetInfo &info : infos) {
        // The clone is destroyed at the end of each round, after the request has been made from
        // it.
        const std::unique_ptr<Zan::DPreset> clone = presetForUpload(info.preset->preset());
        Zan::AbstractRequest *request = syncer->submitPresetToIdx(clone.get(), info.index, true);
        // A failing upload may end the task while the others are still being made.
        DeviceUploadTask *task = taskFor(device, serial);
        if (!task)
            return;
        task->uploadRequests.append(request);
        connectRequest(request, device, serial, &DeviceLibUploadModel::onUploadFinished,
                       &DeviceLibUploadModel::onUploadFailed);
    }
}

// Runs once per preset, but only the call that finds nothing running any more goes on. With three
// uploads the first two calls just refresh the row, and the third sends the mapping.
void DeviceLibUploadModel::onUploadFinished(Zan::Device *device, quint64 serial)
{
    DeviceUploadTask *task = taskFor(device, serial);
    if (!task)
        return;
    notifyDeviceStatusUpdate(device);
    if (task->uploadPhase() != 3)
        return;
    // A device with a failed upload must not be told its library is complete.
    if (task->failed)
        emit libUploadFinished();
    else
        onUploadsFinished(device, serial);
}

// Last step of a job, reached after the last upload or, with an empty list, straight after the
// erase. The serial must belong to the current task, which both callers have checked.
void DeviceLibUploadModel::onUploadsFinished(Zan::Device *device, quint64 serial)
{
    DeviceUploadTask *task = taskFor(device, serial);
    Q_ASSERT(task);
    const QByteArray blob = Qel::Kep::PresetInfo::serializeList(m_infos);
    Zan::tPresetLibraryVersionInfo versionInfo;
    versionInfo.bytes = {4, m_libraryVersion, 0, 0};
    // The function holds copies of the serialized list and the version, so it does not depend on
    // this model's fields when it is given the command factory.
    auto *mapping =
        new Zan::SimpleCommandRequest(device, [blob, versionInfo](const Zan::AbstractDeviceCommandFactory *factory) {
            return factory->submitPresetMapping(AllComponents, blob, versionInfo);
        });
    task->mappingRequest = mapping;
    connect(mapping, &Zan::AbstractRequest::finished, this, [=] {
        if (!taskFor(device, serial))
            return;
        notifyDeviceStatusUpdate(device);
        emit libUploadFinished();
    });
    connect(mapping, &Zan::AbstractRequest::failed, this,
            [=](Zan::AbstractRequest::FailureReason reason) { onMappingFailed(device, serial, int(reason)); });
    connect(mapping, &Zan::AbstractRequest::progressed, this, [=] {
        if (taskFor(device, serial))
            notifyDeviceStatusUpdate(device);
    });
    // Sent only after the connections are made, so that even an immediate answer reaches them.
    mapping->send();
    device->presetListSyncer()->resyncPresetList();
    // The mapping may still be running here, and the signal comes again when it ends. A receiver
    // must therefore ask anyUploadsInProgress() instead of taking the first signal as the end.
    emit libUploadFinished();
}

// Ends the job: as no preset is submitted after a failed erase, nothing is left running and the
// row shows Failed.
void DeviceLibUploadModel::onResetFailed(Zan::Device *device, quint64 serial, int reason)
{
    DeviceUploadTask *task = taskFor(device, serial);
    if (!task)
        return;
    qCDebug(lcApp) << "Reset failed for" << device->technicalName() << ": reason=" << reason;
    task->failed = true;
    notifyDeviceStatusUpdate(device);
    emit libUploadFinished();
}

void DeviceLibUploadModel::onUploadFailed(Zan::Device *device, quint64 serial, int reason)
{
    DeviceUploadTask *task = taskFor(device, serial);
    if (!task)
        return;
    qCDebug(lcApp) << "Upload failed for" << device->technicalName() << ": reason=" << reason;
    task->failed = true;
    notifyDeviceStatusUpdate(device);
    // The first real failure aborts the remaining uploads. Those come back here with the reason
    // Aborted and must not start another round of aborts; they only mark the task and check
    // whether they were the last.
    if (reason != Zan::AbstractRequest::Aborted)
        task->abortAllUploads();
    // The aborts may have led to the job being replaced, so the task is looked up again before its
    // phase is read.
    task = taskFor(device, serial);
    if (task && task->uploadPhase() == 3)
        emit libUploadFinished();
}

// The presets are on the device by now, but without the mapping the job still counts as failed.
void DeviceLibUploadModel::onMappingFailed(Zan::Device *device, quint64 serial, int reason)
{
    DeviceUploadTask *task = taskFor(device, serial);
    if (!task)
        return;
    qCDebug(lcApp) << "Preset mapping upload failed for" << device->technicalName() << ": reason=" << reason;
    task->failed = true;
    notifyDeviceStatusUpdate(device);
    emit libUploadFinished();
}

void DeviceLibUploadModel::notifyDeviceStatusUpdate(Zan::Device *device)
{
    const int row = m_source->rowForDevice(device);
    // The device may have left the source model while its job was running; there is then no cell
    // to refresh.
    if (row < 0)
        return;
    const QModelIndex cell = index(row, 3);
    // An empty role list means that all roles changed, so the text and the progress are both read
    // again.
    emit dataChanged(cell, cell, {});
}
