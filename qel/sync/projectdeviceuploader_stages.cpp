// The requests of a project upload, stage by stage: erase and write the presets; once every write
// succeeded, the vendor and model identity; then re-read the preset list and recall the first preset.

#include "qel/sync/projectdeviceuploader_p.h"

#include "qel/devices/extensionrecords.h"
#include "qel/logging.h"
#include "qel/project/abstractpresetdb.h"
#include "qel/project/binarypresetlistsqlmodel.h"
#include "qel/project/presetlistsqlmodel.h"
#include "qel/project/projectsettings.h"
#include "zan/common/exception.h"
#include "zan/device/devicedata.h"
#include "zan/device/devicedataextension.h"
#include "zan/devices/device.h"
#include "zan/devices/presetlistsyncer.h"
#include "zan/devices/simplecommandrequest.h"
#include "zan/devices/submitdevicedatarequest.h"
#include "zan/devices/submitpresetrequest.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/tiaddr.h"
#include "zan/preset/treetags.h"

#include <memory>

namespace Qel {

using namespace UploadDetail;

void ProjectDeviceUploader::startUpload(ErrorFlag flag)
{
    eraseSurplusFactoryPresets(flag);
    uploadPresetsOverwrite(flag);
    d->writesIssued = true;
    d->writeEnded(flag);
}

void ProjectDeviceUploader::trackWrite(Zan::AbstractRequest *request, ErrorFlag flag, UploadProjectStage stage,
                                       const QString &presetName)
{
    ++d->pendingWrites;
    connect(request, &Zan::AbstractRequest::finished, this, [this, flag] {
        --d->pendingWrites;
        d->writeEnded(flag);
    });
    connect(request, &Zan::AbstractRequest::failed, this,
            [this, flag, request, stage, presetName](Zan::AbstractRequest::FailureReason reason) {
                if (!*flag) {
                    *flag = true;
                    showUploadProjectError(stage, presetName, request, reason);
                }
                --d->pendingWrites;
                d->writeEnded(flag);
            });
}

void ProjectDeviceUploader::Private::writeEnded(ErrorFlag flag)
{
    if (!writesIssued || pendingWrites > 0 || nextStageStarted)
        return;
    nextStageStarted = true;
    // The identity follows the presets only when all of them arrived: a device with its new model
    // name but old presets would be worse than an untouched one.
    if (!*flag) {
        q->uploadVendorIdIfNecessary(flag);
        q->uploadModelIdentIfNecessary(flag);
    }
    q->updatePresetListAndRecallFirst(flag, true);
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

} // namespace Qel
