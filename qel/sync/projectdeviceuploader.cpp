#include "qel/sync/projectdeviceuploader.h"

#include "qel/preset/dcruniversal.h"
#include "qel/preset/devicetypenames.h"
#include "qel/project/abstractpresetdb.h"
#include "qel/project/presetlistsqlmodel.h"
#include "qel/project/projectsettings.h"
#include "qel/logging.h"
#include "qel/sync/messageboxprompter.h"
#include "qel/sync/projectdeviceuploader_p.h"
#include "zan/device/devicedata.h"
#include "zan/devices/device.h"
#include "zan/devices/presetlistsyncer.h"
#include "zan/preset/devicespecmini.h"
#include "zan/protocol/deviceerror.h"

#include <QWidget>

#include <algorithm>

namespace Qel {

namespace {

constexpr Zan::PresetTypeId JovDeveloperPresetType = 6500;

QString reasonText(Zan::AbstractRequest::FailureReason reason, const Zan::AbstractRequest *request)
{
    switch (reason) {
    case Zan::AbstractRequest::Aborted: return ProjectDeviceUploader::tr("The request was aborted.");
    case Zan::AbstractRequest::Rejected:
        // A failure passed on without its request has no code to show.
        if (!request)
            return ProjectDeviceUploader::tr("The request was rejected by device (no error code).");
        return ProjectDeviceUploader::tr("The request was rejected by device (Code %1).").arg(request->error().code());
    case Zan::AbstractRequest::TimedOut: return ProjectDeviceUploader::tr("No answer was received from the device.");
    case Zan::AbstractRequest::ProcessingError: return ProjectDeviceUploader::tr("Application Error.");
    }
    return QString();
}

} // namespace

using namespace UploadDetail;

QString UploadDetail::fileKind()
{
    return QStringLiteral("ddd").toUpper();
}

QString UploadDetail::genericTypeName()
{
    const QString name = deviceTypeName(GenericDeviceType);
    return name.isEmpty() ? QStringLiteral("Type %1").arg(GenericDeviceType.value()) : name;
}

quint8 UploadDetail::projectVendor(const ProjectSettings *settings)
{
    if (!settings || !settings->hasVendorColumns())
        return NoVendor;
    const uint vendor = uint(settings->vendorId());
    return vendor < NoVendor ? quint8(vendor) : NoVendor;
}

Zan::DeviceTypeId UploadDetail::projectDeviceType(const ProjectSettings *settings)
{
    return settings && settings->hasVendorColumns() ? settings->deviceTypeId() : Zan::DeviceTypeId();
}

Zan::DeviceSpecMini UploadDetail::projectIdentity(const ProjectSettings *settings)
{
    Zan::DeviceSpecMini spec;
    if (settings && settings->hasVendorColumns()) {
        spec.vendorId = Zan::VendorId(projectVendor(settings));
        spec.deviceTypeId = settings->deviceTypeId();
        spec.modelIds = {settings->modelId()};
    }
    return spec;
}

int ProjectDeviceUploader::Private::rowCount() const
{
    return presetList ? presetList->rowCount() : 0;
}

const ProjectSettings *ProjectDeviceUploader::Private::settings() const
{
    return project->projectSettings();
}

ProjectDeviceUploader::ProjectDeviceUploader(std::shared_ptr<const AbstractPresetDb> project, Zan::Device *device,
                                             QWidget *parent, UploadPrompter *prompter)
    : QObject(parent)
    , d(std::make_unique<Private>(this))
{
    d->parent = parent;
    d->project = std::move(project);
    d->presetList = d->project->presetListModel();
    d->device = device;
    d->syncer = device->presetListSyncer();
    d->prompter = prompter ? prompter : MessageBoxPrompter::instance();
}

ProjectDeviceUploader::~ProjectDeviceUploader() = default;

QWidget *ProjectDeviceUploader::parentWindow() const
{
    return d->parent;
}

Zan::Device *ProjectDeviceUploader::device() const
{
    return d->device;
}

Zan::PresetListSyncer *ProjectDeviceUploader::syncer() const
{
    return d->syncer;
}

UploadPrompter *ProjectDeviceUploader::prompter() const
{
    return d->prompter;
}

void ProjectDeviceUploader::tryUpload(std::shared_ptr<const AbstractPresetDb> project, Zan::Device *device,
                                      bool developer, QWidget *parent, UploadPrompter *prompter)
{
    auto *uploader = new ProjectDeviceUploader(std::move(project), device, parent, prompter);
    const ErrorFlag flag = std::make_shared<bool>(false);
    if (!uploader->d->syncer) {
        uploader->showUploadProjectError(CheckDeviceState, QString(), nullptr, Zan::AbstractRequest::ProcessingError);
        delete uploader;
        return;
    }
    const bool go = developer ? uploader->performInteractiveCompatibilityChecksWithDeveloper(flag)
                              : uploader->prepareForUserUpload(flag);
    if (!go) {
        delete uploader;
        return;
    }
    uploader->startUpload(flag);
}

bool ProjectDeviceUploader::isFirmwareUpdateNeeded(const Zan::DeviceData &deviceData)
{
    return DCRUniversal::developerPresetIdByDeviceId(deviceData.typeId()) == JovDeveloperPresetType
           && !DCRUniversal::hasEditableLimiters(deviceData);
}

QStringList ProjectDeviceUploader::removedFactoryPresetNames() const
{
    QStringList names;
    if (!d->syncer)
        return names;
    for (const Zan::PresetInfoList::UniversalPresetInfo &entry : d->syncer->presetList().data()) {
        if (entry.index.up)
            continue;
        const int n = entry.index.position;
        if (n >= d->rowCount() || d->presetList->presetName(n) != entry.name)
            names.append(entry.name);
    }
    return names;
}

bool ProjectDeviceUploader::deviceHasUserPresets() const
{
    if (!d->syncer)
        return false;
    const auto &entries = d->syncer->presetList().data();
    return std::any_of(entries.begin(), entries.end(),
                       [](const Zan::PresetInfoList::UniversalPresetInfo &e) { return e.index.up; });
}

void ProjectDeviceUploader::showUploadProjectError(UploadProjectStage stage, const QString &presetName,
                                                   const Zan::AbstractRequest *request,
                                                   Zan::AbstractRequest::FailureReason reason)
{
    const QString deviceName = d->device->name();
    const bool afterUpload = stage == RefreshPresetList || stage == RecallFirstPreset;
    const QString title = afterUpload ? tr("Error After Uploading Project") : tr("Failed Uploading Project");
    QString text;
    switch (stage) {
    case CheckDeviceState: text = tr("Failed to check device state before upload on %1: ").arg(deviceName); break;
    case DeletePresets: text = tr("Deleting old presets on \"%1\" failed: ").arg(deviceName); break;
    case UploadPreset:
        text = tr("Uploading the preset \"%1\" to \"%2\" failed: ").arg(presetName, deviceName);
        break;
    case UpdateModelIdentity:
        text = tr("Presets were uploaded, but updating model identification on \"%1\" failed: ").arg(deviceName);
        break;
    case RefreshPresetList:
        text = tr("Refreshing preset list failed after uploading the project to \"%1\": ").arg(deviceName);
        break;
    case RecallFirstPreset:
        text = tr("After uploading the project to \"%1\", I could not recall the first preset: ").arg(deviceName);
        break;
    }
    text += reasonText(reason, request);
    qCWarning(lcSync) << text;
    d->prompter->tell(d->parent, {Icon::Critical, title, text}, UploadPrompter::Button::Ok);
}

} // namespace Qel
