/*
 * Copies presets off a device and writes them back through the syncer's requests. Downloads run as
 * a chain, each finished request starting the next, while a restore submits its uploads without
 * waiting in between and counts them as they finish. Both share m_totalTasks and m_tasksLeft, from
 * which the progress is worked out; during a restore, -1 in m_tasksLeft marks a failure and keeps
 * later results from being reported. A restore takes over the task count of the download before
 * it.
 */
#include "zan/devices/presetbackup.h"

#include "zan/common/logging.h"
#include "zan/devices/device.h"
#include "zan/devices/presetlistsyncer.h"
#include "zan/devices/retrievepresetrequest.h"
#include "zan/devices/simplecommandrequest.h"
#include "zan/devices/submitpresetrequest.h"
#include "zan/preset/dpreset.h"

#include <QDebug>

namespace Zan {

namespace {
int storedPresetCount(const PresetInfoList &list, quint8 component)
{
    // A list without components holds no stored presets.
    return list.sizeOnComponent(component == AbstractHeader::WholeDevice ? 0 : component);
}
} // namespace

PresetBackup::PresetBackup(QObject *parent)
    : QObject(parent)
{
}

PresetBackup::~PresetBackup() = default;

void PresetBackup::followDownload(RetrievePresetRequest *request,
                                  const std::function<void(RetrievePresetRequest *)> &onFinished)
{
    if (!request) {
        emit downloadFailed();
        return;
    }
    connect(request, &AbstractRequest::failed, this, &PresetBackup::downloadFailed);
    connect(request, &AbstractRequest::progressed, this, &PresetBackup::reportOperationProgress);
    connect(request, &AbstractRequest::finished, this, [this, request, onFinished] {
        // A download that assembled no preset has nothing to restore later.
        if (!request->preset()) {
            emit downloadFailed();
            return;
        }
        // Counted down before the callback, because continueDownloading decides from m_tasksLeft
        // whether to fetch more.
        --m_tasksLeft;
        reportOperationProgress(0);
        onFinished(request);
    });
}

void PresetBackup::downloadPresetsFrom(PresetListSyncer *syncer, quint8 component)
{
    // A backup holds one device's presets: what an earlier download left would be fetched past
    // (positions count from what is held) and restored along with the new ones.
    clear();
    const PresetInfoList list = syncer->presetList();
    // One task more than the stored presets, for the live one: three stored presets give 4 tasks,
    // with 3 left once the live preset has arrived and 0 after the last stored one.
    m_totalTasks = m_tasksLeft = storedPresetCount(list, component) + 1;
    followDownload(syncer->retrieveActivePreset(component), [this, syncer, component](RetrievePresetRequest *r) {
        m_activePreset = r->preset();
        // The backup becomes the parent, so it owns the preset until clear or its own destruction.
        m_activePreset->setParent(this);
        continueDownloading(syncer, component);
    });
}

void PresetBackup::continueDownloading(PresetListSyncer *syncer, quint8 component)
{
    if (m_tasksLeft == 0) {
        emit downloadFinished();
        return;
    }
    // The number of presets held is also the next list position: with two held, positions 0 and 1
    // are done and 2 is next.
    const int pos = m_storedPresets.size();
    followDownload(syncer->retrievePresetByPos(pos, component), [this, syncer, component](RetrievePresetRequest *r) {
        DPreset *preset = r->preset();
        preset->setParent(this);
        m_storedPresets << preset;
        continueDownloading(syncer, component);
    });
}

void PresetBackup::restore(PresetListSyncer *syncer)
{
    restoreInternal(syncer, true);
}

void PresetBackup::resetAndRestore(PresetListSyncer *syncer)
{
    // Without a live preset restoreInternal only reports the failure, so the device is not erased
    // for a backup that has nothing to write back.
    if (!m_activePreset) {
        restoreInternal(syncer, false);
        return;
    }
    // Erasing with no flag would wipe all device data (network settings included); the user
    // settings hold the presets this backup writes back.
    SimpleCommandRequest *erase = syncer->device()->eraseFlashMemory(EraseFlashUserSettingsOnly);
    // Kept with the uploads so that a failed upload aborts it too, but finishing it does not count
    // as a task.
    m_pendingUploads << erase;
    connect(erase, &AbstractRequest::failed, this, &PresetBackup::onUploadFailed);
    connect(erase, &AbstractRequest::finished, this, [this, erase] { m_pendingUploads.removeAll(erase); });
    restoreInternal(syncer, false);
}

void PresetBackup::followUpload(AbstractRequest *request)
{
    if (!request) {
        onUploadFailed(AbstractRequest::ProcessingError);
        return;
    }
    m_pendingUploads << request;
    connect(request, &AbstractRequest::finished, this, &PresetBackup::onUpload);
    connect(request, &AbstractRequest::failed, this, &PresetBackup::onUploadFailed);
    connect(request, &AbstractRequest::progressed, this, &PresetBackup::reportOperationProgress);
}

void PresetBackup::restoreInternal(PresetListSyncer *syncer, bool inPlace)
{
    if (!m_activePreset) {
        // Nothing was downloaded: reporting success would claim presets were written back.
        qCWarning(Zan::lcDevices) << "Nothing to restore: the backup holds no presets.";
        emit restoreFailed();
        return;
    }
    m_tasksLeft = m_totalTasks;
    followUpload(syncer->submitActivePreset(m_activePreset, false));
    // A list without components gives -1, so no preset goes in place. With 2 entries and 3 stored
    // presets, an in-place restore overwrites positions 0 and 1 and submits the third as new.
    const int entries = syncer->presetList().componentCount() == 0 ? -1 : syncer->presetList().sizeOnComponent(0);
    qCDebug(Zan::lcDevices) << "Before restore:" << entries << "Presets in device library.";
    // A submit that fails on the spot sets m_tasksLeft to -1, which ends the loop.
    for (int i = 0; i < m_storedPresets.size() && m_tasksLeft >= 0; ++i) {
        const DPreset *preset = m_storedPresets.at(i);
        try {
            followUpload(inPlace && i < entries ? syncer->submitPresetByPos(i, preset)
                                                : syncer->submitNewPreset(preset, false, false));
        } catch (const Exception &e) {
            qCWarning(Zan::lcDevices).noquote() << "Cannot restore preset" << i << ":" << e.message();
            onUploadFailed(AbstractRequest::ProcessingError);
        }
    }
}

void PresetBackup::onUpload()
{
    m_pendingUploads.removeAll(qobject_cast<AbstractRequest *>(sender()));
    if (m_tasksLeft == -1) {
        qCDebug(Zan::lcDevices) << "One preset has been restored, but another operation had already failed.";
        return;
    }
    --m_tasksLeft;
    reportOperationProgress(0);
    if (m_tasksLeft == 0)
        emit restoreFinished();
}

void PresetBackup::onUploadFailed(AbstractRequest::FailureReason reason)
{
    qCDebug(Zan::lcDevices) << "Preset upload failed. Reason" << int(reason) << ", tasks left" << m_tasksLeft;
    if (m_tasksLeft == -1)
        return;
    // Set before the aborts, so that a failed signal they raise returns above and restoreFailed
    // goes out once. The loop walks a copy because slots run by an abort may change
    // m_pendingUploads.
    m_tasksLeft = -1;
    const QList<QPointer<AbstractRequest>> pending = m_pendingUploads;
    m_pendingUploads.clear();
    for (const QPointer<AbstractRequest> &request : pending)
        if (request)
            request->abort();
    emit restoreFailed();
}

void PresetBackup::reportOperationProgress(double progress)
{
    if (m_totalTasks <= 0 || m_tasksLeft < 0)
        return;
    // The argument is the done share of the running task: with 4 tasks, 3 left and 0.5 reported,
    // (0.5 + 4 - 3) / 4 gives 0.375.
    emit operationProgressed((progress + m_totalTasks - m_tasksLeft) / m_totalTasks);
}

void PresetBackup::processAllPresets(const std::function<void(DPreset *)> &process)
{
    if (m_activePreset)
        process(m_activePreset);
    for (DPreset *preset : qAsConst(m_storedPresets))
        process(preset);
}

void PresetBackup::clear()
{
    // deleteLater keeps the objects alive until control returns to the event loop, for callers
    // still using them.
    for (DPreset *preset : qAsConst(m_storedPresets))
        preset->deleteLater();
    if (m_activePreset)
        m_activePreset->deleteLater();
    m_storedPresets.clear();
    m_activePreset = nullptr;
    m_tasksLeft = 0;
    m_totalTasks = 0;
}

bool PresetBackup::isEmpty() const
{
    // A download under way does not count as empty even before its live preset arrives, as
    // m_tasksLeft is then above 0.
    return !m_activePreset && m_tasksLeft == 0;
}

} // namespace Zan
