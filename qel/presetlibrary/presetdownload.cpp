/*
 * Fetches presets from a device with one request each and stores every result in the library under
 * the given spec. The list of running requests ties it together: a request leaves it before its
 * result is handled, an empty list after a stored preset means finished, and a failure aborts
 * whatever is still in it.
 */
#include "qel/presetlibrary/presetdownload_p.h"

#include "qel/presetstore/presetssystemmodel.h"
#include "qel/presetstore/requestfailurereport.h"
#include "zan/devices/device.h"
#include "zan/devices/presetlistsyncer.h"
#include "zan/devices/retrievepresetrequest.h"

#include <QCoreApplication>

#include <utility>

namespace Qel {

namespace {

QString trDownload(const char *text)
{
    return QCoreApplication::translate("Qel::PresetDownload", text);
}

} // namespace

PresetDownload::PresetDownload(PresetsSystemModel *presetsModel, QObject *parent)
    : QObject(parent)
    , m_presetsModel(presetsModel)
{
}

PresetDownload::~PresetDownload() = default;

// The spec is captured by value, so choosing another device meanwhile does not affect running
// downloads. A second start during a download shares the list: finished waits for both, and a
// failure stops both.
void PresetDownload::start(Zan::PresetListSyncer *syncer, const QVector<Zan::PresetInfoList::Index> &indices,
                           const DeviceSpec &spec)
{
    for (const Zan::PresetInfoList::Index index : indices) {
        Zan::RetrievePresetRequest *request = syncer->retrieveMultiPresetByIdx(index);
        connect(request, &Zan::AbstractRequest::finished, this, [this, request, spec] {
            m_runningRequests.removeAll(request);
            handleResult(request->preset(), spec);
        });
        connect(request, &Zan::AbstractRequest::failed, this, [this, request](Zan::AbstractRequest::FailureReason reason) {
            // Requests stopped by this abort() fail with Aborted and are not reported, so one
            // failure among five yields one report.
            m_runningRequests.removeAll(request);
            abort();
            if (reason != Zan::AbstractRequest::Aborted)
                report(trDownload("Downloading Presets"), reason, request->error(), request->device());
        });
        m_runningRequests.append(request);
    }
    emit started(trDownload("Downloading Presets..."));
}

void PresetDownload::abort()
{
    // An aborted request reports through failed, which edits the list: work on the list taken out.
    const QVector<QPointer<Zan::AbstractRequest>> running = std::exchange(m_runningRequests, {});
    for (const QPointer<Zan::AbstractRequest> &request : running)
        if (request)
            request->abort();
}

void PresetDownload::handleResult(Zan::DPreset *preset, const DeviceSpec &spec)
{
    // A negative result means the store did not take the preset. Presets stored earlier in the
    // same download stay in the library.
    if (!preset || m_presetsModel->addOrFindPresetWithSpecRenamingIfNeeded(preset, spec) < 0) {
        abort();
        report(trDownload("Inserting Preset into Scenario Lib"), Zan::AbstractRequest::ProcessingError,
               Zan::DeviceError(), nullptr);
        return;
    }
    if (m_runningRequests.isEmpty())
        emit finished();
}

void PresetDownload::report(const QString &what, Zan::AbstractRequest::FailureReason reason,
                            const Zan::DeviceError &error, const Zan::Device *device)
{
    // A storing failure has no device, so the report gets an empty device name.
    emit failed(requestFailureReport(what, reason, error, device ? device->name() : QString()));
}

} // namespace Qel
