#include "qel/sync/projectdeviceuploader.h"

#include "qel/devices/correctedhardwarefeatures.h"
#include "qel/devices/extensionrecords.h"
#include "qel/devices/presetdeviceincompatibilitylist.h"
#include "qel/devicetypeids.h"
#include "qel/logging.h"
#include "qel/preset/dcruniversal.h"
#include "qel/preset/devicetypenames.h"
#include "qel/preset/xoverpresetids.h"
#include "qel/project/abstractpresetdb.h"
#include "qel/project/extractxoverpresetinfolist.h"
#include "qel/project/binarypresetlistsqlmodel.h"
#include "qel/project/presetlistsqlmodel.h"
#include "qel/project/projectsettings.h"
#include "qel/sync/messageboxprompter.h"
#include "zan/common/exception.h"
#include "zan/device/devicedata.h"
#include "zan/device/devicedataextension.h"
#include "zan/devices/device.h"
#include "zan/devices/deviceidentity.h"
#include "zan/devices/presetlistsyncer.h"
#include "zan/devices/presetlistsynceramp2.h"
#include "zan/devices/retrievexoverpresetinfolistrequest.h"
#include "zan/devices/simplecommandrequest.h"
#include "zan/devices/submitdevicedatarequest.h"
#include "zan/devices/submitpresetrequest.h"
#include "zan/preset/devicespecmini.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/tiaddr.h"
#include "zan/preset/treetags.h"
#include "zan/protocol/deviceerror.h"

#include <QPointer>

#include <algorithm>
#include <QWidget>

namespace Qel {

namespace {

using Index = Zan::PresetInfoList::Index;
using Icon = UploadPrompter::Icon;

constexpr quint8 AllComponents = 255;
constexpr quint16 GenericDeviceType = Dti::GenericJovModule;
constexpr int NoModelId = 0xFFFF;
constexpr quint8 NoVendor = 255;
constexpr Zan::PresetTypeId JovDeveloperPresetType = 6500;
constexpr quint32 DspV4Feature = 0x100;
// Slot 255 is the live preset: a project fills positions 0 to 254 at most.
constexpr int MaxProjectRows = 255;

QString fileKind()
{
    return QStringLiteral("ddd").toUpper();
}

QString genericTypeName()
{
    const QString name = deviceTypeName(GenericDeviceType);
    return name.isEmpty() ? QStringLiteral("Type %1").arg(GenericDeviceType) : name;
}

// The project's vendor: 255 (not set) without vendor columns or for a value outside 0..254.
quint8 projectVendor(const ProjectSettings *settings)
{
    if (!settings || !settings->hasVendorColumns())
        return NoVendor;
    const uint vendor = uint(settings->vendorId());
    return vendor < NoVendor ? quint8(vendor) : NoVendor;
}

Zan::DeviceTypeId projectDeviceType(const ProjectSettings *settings)
{
    return settings && settings->hasVendorColumns() ? settings->deviceTypeId() : 0;
}

Zan::DeviceSpecMini projectIdentity(const ProjectSettings *settings)
{
    Zan::DeviceSpecMini spec;
    if (settings && settings->hasVendorColumns()) {
        spec.vendorId = Zan::VendorId(projectVendor(settings));
        spec.deviceTypeId = settings->deviceTypeId();
        spec.modelIds = {settings->modelId()};
    }
    return spec;
}

ZAN_PLAIN_EXCEPTION(ConflictsPreinstalledException, Zan::Exception)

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

// The three texts of a failed reset step, by reason: time-out, rejection, anything else.
struct ResetTexts
{
    QString timedOut;
    QString rejected;
    QString other;
};

void showResetFailure(UploadPrompter *prompter, QWidget *parent, const QString &deviceName,
                      const Zan::DeviceError &error, Zan::AbstractRequest::FailureReason reason,
                      const ResetTexts &texts)
{
    const QString errorTitle = ProjectDeviceUploader::tr("Error Resetting Device To Generic");
    UploadPrompter::Box box;
    switch (reason) {
    case Zan::AbstractRequest::TimedOut:
        box = {Icon::Warning, ProjectDeviceUploader::tr("Timeout Resetting Device To Generic"),
               texts.timedOut.arg(deviceName)};
        break;
    case Zan::AbstractRequest::Rejected:
        box = {Icon::Warning, errorTitle, texts.rejected.arg(deviceName, error.toString())};
        break;
    default:
        box = {Icon::Critical, errorTitle, texts.other.arg(deviceName).arg(int(reason))};
        break;
    }
    prompter->tell(parent, box, UploadPrompter::Button::Ok);
}

} // namespace

struct ProjectDeviceUploader::Private
{
    QWidget *parent = nullptr;
    std::shared_ptr<const AbstractPresetDb> project;
    const PresetListSqlModel *presetList = nullptr;
    Zan::Device *device = nullptr;
    Zan::PresetListSyncer *syncer = nullptr;
    UploadPrompter *prompter = nullptr;
    // Writes of the first stage still running, and whether all of them are issued.
    int pendingWrites = 0;
    bool writesIssued = false;
    bool nextStageStarted = false;

    int rowCount() const { return presetList ? presetList->rowCount() : 0; }
    const ProjectSettings *settings() const { return project->projectSettings(); }
};

ProjectDeviceUploader::ProjectDeviceUploader(std::shared_ptr<const AbstractPresetDb> project, Zan::Device *device,
                                             QWidget *parent, UploadPrompter *prompter)
    : QObject(parent)
    , d(std::make_unique<Private>())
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

bool ProjectDeviceUploader::refuseTooManyRows()
{
    if (d->rowCount() <= MaxProjectRows)
        return false;
    d->prompter->tell(d->parent,
                      {Icon::Critical, tr("Failed Uploading Project"),
                       tr("The project holds %1 presets, but \"%2\" has room for %3.")
                           .arg(d->rowCount())
                           .arg(d->device->name())
                           .arg(MaxProjectRows)},
                      UploadPrompter::Button::Ok);
    return true;
}

bool ProjectDeviceUploader::performInteractiveCompatibilityChecksWithDeveloper(ErrorFlag flag)
{
    if (refuseTooManyRows())
        return false;

    const QStringList removed = removedFactoryPresetNames();
    if (!removed.isEmpty() && deviceHasUserPresets()) {
        if (!askDeveloperIfUserPresetsCanBeDeleted(removed))
            return false;
        eraseUserPresets(flag);
        return true;
    }

    const ProjectSettings *settings = d->settings();
    const quint32 required = settings ? quint32(settings->requiredHwFeatures()) : 0;
    const quint32 missing = required & ~correctedHardwareFeatures(d->device);
    if (missing != 0) {
        const QString text = missing == DspV4Feature && DCRUniversal::hasHwVersions(d->device->typeId())
                                 ? tr("Designer Project requires DSP v4")
                                 : tr("Device lacks required hardware features. (%1)")
                                       .arg(QString::number(missing, 2).rightJustified(32, QLatin1Char('0')));
        d->prompter->tell(d->parent, {Icon::Critical, tr("Project incompatible with \"%1\"").arg(d->device->name()), text},
                          UploadPrompter::Button::Close);
        return false;
    }

    const quint8 vendor = projectVendor(settings);
    bool goOn = true;
    if (vendor == NoVendor)
        goOn = askIfContinueWithoutModelInfo();
    else if (projectDeviceType(settings) == GenericDeviceType && d->device->typeId() != GenericDeviceType)
        goOn = askIfContinueWithoutModelInfoGenericHack();
    else if (projectIdentity(settings) != Zan::deviceSpecMini(d->device))
        goOn = askIfContinueWithModelIdChange();
    if (!goOn)
        return false;

    const PresetDeviceIncompatibilityList incompatibilities(d->presetList, d->device);
    if (!incompatibilities.isEmpty() && !askIfContinueWithIncompats(incompatibilities))
        return false;
    return true;
}

bool ProjectDeviceUploader::prepareForUserUpload(ErrorFlag flag)
{
    if (refuseTooManyRows())
        return false;

    if (!removedFactoryPresetNames().isEmpty() && deviceHasUserPresets()) {
        if (!askIfUserPresetsCanBeDeleted())
            return false;
        eraseUserPresets(flag);
        return true;
    }

    const ProjectSettings *settings = d->settings();
    if (projectIdentity(settings) != Zan::deviceSpecMini(d->device)) {
        const QString text =
            tr("<p>The %3 you are uploading will assign the following identity to the device:</p>"
               "<ul><li>%1 (%2)</li></ul><p><b>This action cannot be undone.</b></p>")
                .arg(settings ? settings->modelName() : QString(),
                     tr("Vendor %1").arg(projectVendor(settings)), fileKind());
        return d->prompter->ask(d->parent, {Icon::Information, tr("Assigning Model Identity"), text}, tr("Do it!"),
                                false);
    }
    return true;
}

void ProjectDeviceUploader::startUpload(ErrorFlag flag)
{
    eraseSurplusFactoryPresets(flag);
    uploadPresetsOverwrite(flag);
    d->writesIssued = true;
    writeEnded(flag);
}

void ProjectDeviceUploader::trackWrite(Zan::AbstractRequest *request, ErrorFlag flag, UploadProjectStage stage,
                                       const QString &presetName)
{
    ++d->pendingWrites;
    connect(request, &Zan::AbstractRequest::finished, this, [this, flag] {
        --d->pendingWrites;
        writeEnded(flag);
    });
    connect(request, &Zan::AbstractRequest::failed, this,
            [this, flag, request, stage, presetName](Zan::AbstractRequest::FailureReason reason) {
                if (!*flag) {
                    *flag = true;
                    showUploadProjectError(stage, presetName, request, reason);
                }
                --d->pendingWrites;
                writeEnded(flag);
            });
}

void ProjectDeviceUploader::writeEnded(ErrorFlag flag)
{
    if (!d->writesIssued || d->pendingWrites > 0 || d->nextStageStarted)
        return;
    d->nextStageStarted = true;
    // The identity follows the presets only when all of them arrived: a device with its new model
    // name but old presets would be worse than an untouched one.
    if (!*flag) {
        uploadVendorIdIfNecessary(flag);
        uploadModelIdentIfNecessary(flag);
    }
    updatePresetListAndRecallFirst(flag, true);
}

void ProjectDeviceUploader::eraseSurplusFactoryPresets(ErrorFlag flag)
{
    const int count = d->rowCount();
    QVector<Index> surplus;
    for (const Zan::PresetInfoList::UniversalPresetInfo &entry : d->syncer->presetList().data()) {
        if (!entry.index.up && entry.index.position >= count)
            surplus.append(Index(entry.index.position, false, entry.index.bank));
    }
    for (const Index &index : surplus)
        trackWrite(d->syncer->erasePresetByIdx(index, false, AllComponents), flag, DeletePresets, QString());
}

void ProjectDeviceUploader::eraseUserPresets(ErrorFlag flag)
{
    QVector<Index> users;
    for (const Zan::PresetInfoList::UniversalPresetInfo &entry : d->syncer->presetList().data()) {
        if (entry.index.up)
            users.append(entry.index);
    }
    for (const Index &index : users)
        trackWrite(d->syncer->erasePresetByIdx(index, false, AllComponents), flag, DeletePresets, QString());
}

void ProjectDeviceUploader::uploadPresetsOverwrite(ErrorFlag flag)
{
    if (d->project->hasBinaryPresets()) {
        const std::unique_ptr<BinaryPresetListSqlModel> model = d->project->buildBinaryPresetModel();
        const int rows = model ? qMin(model->rowCount(), MaxProjectRows) : 0;
        for (int m = 0; m < rows; ++m) {
            const QString name = model->presetName(m);
            trackWrite(d->syncer->submitRawPresetToIdx({model->binaryPreset(m)}, Index(quint8(m), false, 0), true),
                       flag, UploadPreset, name);
        }
        return;
    }
    const int rows = qMin(d->rowCount(), MaxProjectRows);
    for (int r = 0; r < rows; ++r) {
        const std::unique_ptr<Zan::DPreset> preset = d->presetList->preset(r, true);
        QString name = d->presetList->presetName(r);
        const Zan::TIAddr nameAddress{Zan::Tags::DeviceTag, Zan::Tags::NameTag};
        if (preset && preset->hasAddress(nameAddress))
            name = preset->readValue(nameAddress).toString();
        if (!preset) {
            if (!*flag) {
                *flag = true;
                showUploadProjectError(UploadPreset, name, nullptr, Zan::AbstractRequest::ProcessingError);
            }
            continue;
        }
        trackWrite(d->syncer->submitPresetToIdx(preset.get(), Index(quint8(r), false, 0), true), flag, UploadPreset,
                   name);
    }
}

void ProjectDeviceUploader::uploadVendorIdIfNecessary(ErrorFlag flag)
{
    const ProjectSettings *settings = d->settings();
    const quint8 vendor = projectVendor(settings);
    const Zan::DeviceTypeId type = projectDeviceType(settings);
    const Zan::DeviceData data = d->device->deviceData();
    if (vendor == NoVendor) {
        qCDebug(lcSync) << "Setting vendorExtension skipped, as project has NOT_SET";
        return;
    }
    if (type == GenericDeviceType && data.typeId() != GenericDeviceType) {
        qCDebug(lcSync) << "Setting vendorExtension skipped: old JovGeneric hack";
        return;
    }
    if (vendor == quint8(data.vendorId()) && type == data.typeId()) {
        qCDebug(lcSync) << "Setting vendorExtension skipped: identically" << vendor;
        return;
    }
    Zan::AbstractRequest *request = d->device->submitDeviceDataExtension(
        buildIdentityBlock(data.hardwareFeatures(), type, data.serial(), vendor), AllComponents);
    connect(request, &Zan::AbstractRequest::failed, this, [this, flag, request](Zan::AbstractRequest::FailureReason reason) {
        qCWarning(lcSync) << "Failed setting vendorExtension, reason:" << int(reason) << request->error().toString();
        if (!*flag) {
            *flag = true;
            showUploadProjectError(UpdateModelIdentity, QString(), request, reason);
        }
    });
}

void ProjectDeviceUploader::uploadModelIdentIfNecessary(ErrorFlag flag)
{
    const ProjectSettings *settings = d->settings();
    if (projectVendor(settings) == NoVendor) {
        qCDebug(lcSync) << "Skipping upload of model information:" << "No vendor id set on project";
        return;
    }
    // The generic-type question promises that no model information is set.
    if (projectDeviceType(settings) == GenericDeviceType && d->device->typeId() != GenericDeviceType) {
        qCDebug(lcSync) << "Skipping upload of model information:" << "old JovGeneric hack";
        return;
    }
    const Zan::DeviceDataExtension extension = d->device->deviceDataExtension();
    const quint16 modelId = settings->modelId();
    const QString modelName = settings->modelName();
    if (modelId == Zan::modelId(extension, 0) && modelName == Zan::modelName(extension, 0)) {
        qCDebug(lcSync) << "Upload modelIdent skipped: not necessary";
        return;
    }
    Zan::AbstractRequest *request = d->device->submitDeviceDataExtension(
        buildModelIdentBlock(modelName, modelId, std::nullopt, QString()), AllComponents);
    connect(request, &Zan::AbstractRequest::failed, this, [this, flag, request](Zan::AbstractRequest::FailureReason reason) {
        qCWarning(lcSync) << "Failed setting vendor block, reason:" << int(reason) << request->error().toString();
        if (!*flag) {
            *flag = true;
            showUploadProjectError(UpdateModelIdentity, QString(), request, reason);
        }
    });
}

void ProjectDeviceUploader::updatePresetListAndRecallFirst(ErrorFlag flag, bool deleteWhenDone)
{
    const auto end = [this, deleteWhenDone] {
        if (deleteWhenDone)
            deleteLater();
    };
    Zan::AbstractRequest *resync = d->syncer->resyncPresetList();
    connect(resync, &Zan::AbstractRequest::failed, this, [this, flag, resync, end](Zan::AbstractRequest::FailureReason reason) {
        if (!*flag) {
            *flag = true;
            showUploadProjectError(RefreshPresetList, QString(), resync, reason);
        }
        end();
    });
    connect(resync, &Zan::AbstractRequest::finished, this, [this, flag, end] {
        // After a failure the list is re-read so the program shows what the device holds, but what it
        // plays stays as it was.
        if (*flag) {
            end();
            return;
        }
        Zan::SimpleCommandRequest *recall = nullptr;
        try {
            recall = d->syncer->recallPresetByPos(0, Zan::PresetRecallFlags());
        } catch (const Zan::Exception &e) {
            qCWarning(lcSync) << "Cannot recall the first preset:" << e.what();
            *flag = true;
            showUploadProjectError(RecallFirstPreset, QString(), nullptr, Zan::AbstractRequest::ProcessingError);
            end();
            return;
        }
        connect(recall, &Zan::AbstractRequest::failed, this, [this, flag, recall, end](Zan::AbstractRequest::FailureReason reason) {
            if (!*flag) {
                *flag = true;
                showUploadProjectError(RecallFirstPreset, QString(), recall, reason);
            }
            end();
        });
        connect(recall, &Zan::AbstractRequest::finished, this, [end] {
            qCDebug(lcSync) << "ProjectDeviceUploader finished successfully!";
            end();
        });
    });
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

bool ProjectDeviceUploader::askDeveloperIfUserPresetsCanBeDeleted(const QStringList &names)
{
    return d->prompter->ask(
        d->parent,
        {Icon::Warning, tr("Uploading Designer Project Requires Deleting User Presets"),
         tr("<p>The attempted project update removes the following factory presets: </p><p>%1</p><p>To go on, all "
            "user presets will have to be deleted.")
             .arg(names.join(QStringLiteral(", ")))},
        tr("Delete All User Preset and Update"), true);
}

bool ProjectDeviceUploader::askIfUserPresetsCanBeDeleted()
{
    return d->prompter->ask(
        d->parent,
        {Icon::Warning, tr("Update Breaks User Preset Compatibility"),
         tr("<p>The %2 you are about to install is not compatible with the User Presets on %1.</p><b>In order to "
            "install it, we'd need to delete all User Presets...</b>")
             .arg(d->device->name(), fileKind())},
        tr("Delete All User Presets and Update"), true);
}

bool ProjectDeviceUploader::askIfContinueWithoutModelInfo()
{
    return d->prompter->ask(d->parent,
                            {Icon::Information, tr("Project Vendor Id NOT_SET"),
                             tr("<p>The project has no vendor id assigned, therefore no model information will be "
                                "uploaded to the device.</p>")},
                            tr("Update Presets Only"), false);
}

bool ProjectDeviceUploader::askIfContinueWithoutModelInfoGenericHack()
{
    const QString type = genericTypeName();
    return d->prompter->ask(
        d->parent,
        {Icon::Information, tr("Uploading \"%1\" Project to Different Device Type").arg(type),
         tr("<p>The project about to be uploaded is of type \"%1\".</p>Please note:<ul><li>The application cannot "
            "guarantee that the amplifier settings made in the project are compatible to the device.</li><li>No "
            "model information will be set on the device. Therefore, later updates to the device cannot be "
            "shipped via %2.</li></ul>")
             .arg(type, fileKind())},
        tr("Update Presets Only"), false);
}

bool ProjectDeviceUploader::askIfContinueWithModelIdChange()
{
    const ProjectSettings *settings = d->settings();
    const Zan::DeviceSpecMini device = Zan::deviceSpecMini(d->device);
    const QString projectModel = settings ? settings->fullModelId() : QString();
    const QString projectName = settings ? settings->modelName() : QString();
    UploadPrompter::Box box{Icon::Information, tr("Model ID Change"), QString()};
    if (device.deviceTypeId == GenericDeviceType && device.modelId() == NoModelId
        && projectDeviceType(settings) != GenericDeviceType) {
        box.text = tr("The device is currently configured as <strong>%1</strong>. Uploading sets the full model id "
                      "to %2 (%3).")
                       .arg(genericTypeName(), projectModel, projectName);
    } else {
        box.text = tr("<p>The model information in the developer project differs from the target device:</p>"
                      "<ul><li><pre>Developer Project: %1 (%2)</pre></li>"
                      "<li><pre>Device:            %3 (%4)</pre></li></ul><p>Go on and change the device model?</p>")
                       .arg(projectModel, projectName, device.fullModelId(),
                            Zan::modelName(d->device->deviceDataExtension(), 0));
        box.icon = device.modelId() == NoModelId ? Icon::Information : Icon::Warning;
    }
    return d->prompter->ask(d->parent, box, tr("Change Device Model"), false);
}

bool ProjectDeviceUploader::askIfContinueWithIncompats(const PresetDeviceIncompatibilityList &list)
{
    return d->prompter->ask(d->parent,
                            {Icon::Warning, tr("Project Not Fully Compatible"),
                             tr("<p>The presets you are trying to upload to \"%1\" are not fully compatible to the "
                                "device:</p> %2")
                                 .arg(d->device->name(), list.toHtml())},
                            tr("Continue"), false);
}

void ProjectDeviceUploader::tryUploadXovers(std::shared_ptr<const AbstractPresetDb> project, Zan::Device *device,
                                           QWidget *parent, UploadPrompter *prompter)
{
    uploadXovers(std::move(project), {}, true, device, parent, prompter);
}

void ProjectDeviceUploader::tryUploadSelectedXovers(std::shared_ptr<const AbstractPresetDb> project,
                                                   const QVector<int> &rows, Zan::Device *device, QWidget *parent,
                                                   UploadPrompter *prompter)
{
    qCDebug(lcSync) << "Upload presets" << rows << "to" << Zan::deviceSpecMini(device).fullModelId() << device->name()
                    << "...";
    uploadXovers(std::move(project), rows, false, device, parent, prompter);
}

void ProjectDeviceUploader::uploadXovers(std::shared_ptr<const AbstractPresetDb> project, const QVector<int> &rows,
                                         bool whole, Zan::Device *device, QWidget *parent, UploadPrompter *prompter)
{
    auto *uploader = new ProjectDeviceUploader(std::move(project), device, parent, prompter);
    const ErrorFlag flag = std::make_shared<bool>(false);
    const QPointer<ProjectDeviceUploader> alive(uploader);
    const auto failure = [alive](Zan::AbstractRequest::FailureReason reason) {
        if (!alive)
            return;
        alive->showUploadProjectError(CheckDeviceState, QString(), nullptr, reason);
        alive->deleteLater();
    };
    const auto success = [alive, rows, whole, flag] {
        if (!alive)
            return;
        ProjectDeviceUploader *self = alive.data();
        const ProjectSettings *settings = self->d->settings();
        const QString libraryName = settings ? settings->modelName() : QString();
        Zan::XoverPresetInfoList fileList;
        try {
            fileList = extractXoverPresetInfoList(self->d->presetList);
        } catch (const Zan::DuplicateInfoException &) {
            self->d->prompter->tell(self->d->parent,
                                    {Icon::Critical, tr("Invalid %1").arg(fileKind()),
                                     tr("The preset library \"%1\" is invalid, as it contains duplicate presets.")
                                         .arg(libraryName)},
                                    UploadPrompter::Button::Close);
            self->deleteLater();
            return;
        }
        QVector<int> selected = rows;
        if (whole) {
            selected.clear();
            for (const Zan::XoverPresetInfoProvider::Info &info : fileList.infos()) {
                if (const int *row = std::get_if<int>(&info.location))
                    selected.append(*row);
            }
        }
        const auto *amp2 = qobject_cast<Zan::PresetListSyncerAmp2 *>(self->d->syncer);
        DuplicateHandlingInstructions instructions;
        try {
            instructions = self->askForDuplicateHandling(fileList, amp2->xoverPresetInfoList(), selected);
        } catch (const ConflictsPreinstalledException &e) {
            qCDebug(lcSync) << (whole ? "No upload to" : "No upload selction to") << self->d->syncer->technicalName()
                            << ":" << e.what();
            const UploadPrompter::Box box =
                whole ? UploadPrompter::Box{Icon::Critical, tr("Preset Library Upload Forbidden"),
                                            tr("The preset library \"%1\" conflicts with pre-installed presets on "
                                               "\"%2\".")
                                                .arg(libraryName, self->d->device->name())}
                      : UploadPrompter::Box{Icon::Critical, tr("Preset Upload Forbidden"),
                                            tr("The selected presets conflicts with pre-installed presets on \"%1\".")
                                                .arg(self->d->device->name())};
            self->d->prompter->tell(self->d->parent, box, UploadPrompter::Button::Close);
            self->deleteLater();
            return;
        }
        if (!instructions.proceed) {
            self->deleteLater();
            return;
        }
        self->uploadXoverPresets(flag, instructions);
        self->updateXoverPresetList(flag, true);
    };
    uploader->ensureXoverListInSync(success, failure);
}

void ProjectDeviceUploader::ensureXoverListInSync(std::function<void()> success,
                                                  std::function<void(Zan::AbstractRequest::FailureReason)> failure)
{
    auto *amp2 = qobject_cast<Zan::PresetListSyncerAmp2 *>(d->syncer);
    if (!amp2) {
        qCCritical(lcSync) << "Can't get Zan::PresetListSyncerAmp2 for"
                           << (d->syncer ? d->syncer->technicalName() : d->device->name());
        failure(Zan::AbstractRequest::ProcessingError);
        return;
    }
    amp2->ensureXoverListInSync(std::move(success), std::move(failure));
}

ProjectDeviceUploader::DuplicateHandlingInstructions
ProjectDeviceUploader::askForDuplicateHandling(const Zan::XoverPresetInfoList &fileList,
                                               const Zan::XoverPresetInfoList &deviceList, const QVector<int> &rows)
{
    const auto fileRow = [&fileList](const Zan::XoverPresetInfoList::Coord &coord) {
        const auto &location = fileList.infoByCoords(coord).location;
        return std::holds_alternative<int>(location) ? std::get<int>(location) : -1;
    };
    const auto deviceSlot = [&deviceList](const Zan::XoverPresetInfoList::Coord &coord) {
        const auto &location = deviceList.infoByCoords(coord).location;
        return std::holds_alternative<Index>(location) ? std::get<Index>(location) : Zan::PresetInfoList::ActiveIndex;
    };
    const QSet<int> requested(rows.begin(), rows.end());

    QVector<UploadPrompter::Duplicate> kept;
    for (const auto &pair : Amp2::findDuplicates(fileList, deviceList)) {
        if (requested.contains(fileRow(pair.first)))
            kept.append(pair);
    }
    for (const auto &pair : kept) {
        if (!Amp2::isUserPreset(deviceSlot(pair.second)))
            throw ConflictsPreinstalledException(QStringLiteral("Attempted upload conflicts with pre-installed presets"));
    }
    qCDebug(lcSync) << "on Device:" << deviceList.toString() << ", in DDD:" << fileList.toString()
                    << ", dups:" << kept.size();

    // Only requested crossover presets of the file are sent: every other row is skipped.
    DuplicateHandlingInstructions result;
    QSet<int> fileRows;
    for (const Zan::XoverPresetInfoProvider::Info &info : fileList.infos()) {
        if (const int *row = std::get_if<int>(&info.location))
            fileRows.insert(*row);
    }
    for (int r = 0; r < d->rowCount(); ++r) {
        if (!requested.contains(r) || !fileRows.contains(r))
            result.skipRows.insert(r);
    }
    if (kept.isEmpty())
        return result;

    const UploadPrompter::DuplicatesAnswer answer =
        d->prompter->handleDuplicates(d->parent, fileList, kept, d->device->name());
    result.proceed = answer.accepted;
    for (const auto &coord : answer.skip)
        result.skipRows.insert(fileRow(coord));
    for (const auto &coord : answer.reupload) {
        for (const auto &pair : kept) {
            if (pair.first == coord)
                result.overwriteRows.insert(fileRow(coord), deviceSlot(pair.second));
        }
    }
    return result;
}

void ProjectDeviceUploader::uploadXoverPresets(ErrorFlag flag, const DuplicateHandlingInstructions &instructions)
{
    for (int r = 0; r < d->rowCount(); ++r) {
        if (instructions.skipRows.contains(r))
            continue;
        const std::unique_ptr<Zan::DPreset> preset = d->presetList->preset(r, true);
        if (!preset)
            continue;
        const Zan::TIAddr nameAddress{Zan::Tags::DeviceTag, Zan::Tags::NameTag};
        const QString name = preset->hasAddress(nameAddress) ? preset->readValue(nameAddress).toString()
                                                             : d->presetList->presetName(r);
        Zan::SubmitPresetRequest *request = nullptr;
        const auto slot = instructions.overwriteRows.constFind(r);
        if (slot != instructions.overwriteRows.constEnd()) {
            qCDebug(lcSync) << "Sending" << r << "->" << *slot;
            request = d->syncer->submitPresetToIdx(preset.get(), *slot, true);
        } else {
            qCDebug(lcSync) << "Sending" << r << "-> NEW";
            request = d->syncer->submitNewPreset(preset.get(), false, true);
        }
        connect(request, &Zan::AbstractRequest::failed, this,
                [this, flag, request, name](Zan::AbstractRequest::FailureReason reason) {
                    if (!*flag) {
                        *flag = true;
                        showUploadProjectError(UploadPreset, name, request, reason);
                    }
                });
    }
}

void ProjectDeviceUploader::updateXoverPresetList(ErrorFlag flag, bool deleteWhenDone)
{
    const auto end = [this, deleteWhenDone] {
        if (deleteWhenDone)
            deleteLater();
    };
    auto *amp2 = qobject_cast<Zan::PresetListSyncerAmp2 *>(d->syncer);
    if (!amp2) {
        qCCritical(lcSync) << "Can't get Zan::PresetListSyncerAmp2 for"
                           << (d->syncer ? d->syncer->technicalName() : d->device->name());
        end();
        return;
    }
    Zan::AbstractRequest *request = amp2->resyncXoverList();
    connect(request, &Zan::AbstractRequest::finished, this, end);
    connect(request, &Zan::AbstractRequest::failed, this,
            [this, flag, request, end](Zan::AbstractRequest::FailureReason reason) {
                if (reason != Zan::AbstractRequest::Aborted && !*flag) {
                    *flag = true;
                    showUploadProjectError(RefreshPresetList, QString(), request, reason);
                }
                end();
            });
}

void ProjectDeviceUploader::resetDeviceToGeneric(Zan::Device *device, QWidget *parent, UploadPrompter *prompter)
{
    if (!prompter)
        prompter = MessageBoxPrompter::instance();
    const QString deviceName = device->name();
    const ResetTexts modelTexts{
        tr("We couldn't get an answer from \"%1\" to our request to reset the model information. Device type was "
           "left unchanged."),
        tr("\"%1\" rejected our request to reset the model information. (%2)"),
        tr("Something went wrong while trying to reset model information on %1. (technical reason #%2). Device "
           "type was left unchanged."),
    };
    const ResetTexts typeTexts{
        tr("We couldn't get an answer from \"%1\" to our request to reset the device type. "),
        tr("\"%1\" rejected our request to reset the device type. (%2) "),
        tr("Something went wrong while trying to reset the device type on %1. (technical reason #%2). "),
    };

    Zan::SubmitDeviceDataRequest *modelRequest = device->submitDeviceDataExtension(
        buildModelIdentBlock(QString(), NoModelId, std::nullopt, QString()), AllComponents);
    // Without a window the requests themselves carry the handlers.
    QObject *context = parent ? static_cast<QObject *>(parent) : modelRequest;
    QPointer<Zan::Device> target(device);
    connect(modelRequest, &Zan::AbstractRequest::failed, context,
            [=](Zan::AbstractRequest::FailureReason reason) {
                showResetFailure(prompter, parent, deviceName, modelRequest->error(), reason, modelTexts);
            });
    connect(modelRequest, &Zan::AbstractRequest::finished, context, [=] {
        if (!target)
            return;
        const Zan::DeviceData data = target->deviceData();
        Zan::SubmitDeviceDataRequest *typeRequest = target->submitDeviceDataExtension(
            buildIdentityBlock(data.hardwareFeatures(), GenericDeviceType, data.serial(), quint8(data.vendorId())),
            AllComponents);
        QObject *typeContext = parent ? static_cast<QObject *>(parent) : typeRequest;
        connect(typeRequest, &Zan::AbstractRequest::failed, typeContext,
                [=](Zan::AbstractRequest::FailureReason reason) {
                    showResetFailure(prompter, parent, deviceName, typeRequest->error(), reason, typeTexts);
                });
    });
}

} // namespace Qel
