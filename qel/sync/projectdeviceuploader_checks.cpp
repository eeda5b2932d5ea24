// The checks of ProjectDeviceUploader before a project upload and the questions they may ask.

#include "qel/sync/projectdeviceuploader_p.h"

#include "qel/devices/correctedhardwarefeatures.h"
#include "qel/devices/presetdeviceincompatibilitylist.h"
#include "qel/preset/dcruniversal.h"
#include "qel/project/abstractpresetdb.h"
#include "qel/project/binarypresetlistsqlmodel.h"
#include "qel/project/presetlistsqlmodel.h"
#include "qel/project/projectsettings.h"
#include "zan/devices/device.h"
#include "zan/devices/deviceidentity.h"
#include "zan/preset/devicespecmini.h"

namespace Qel {

namespace {

constexpr quint32 DspV4Feature = 0x100;

} // namespace

using namespace UploadDetail;

bool ProjectDeviceUploader::Private::refuseTooManyRows()
{
    if (rowCount() <= MaxProjectRows)
        return false;
    prompter->tell(parent,
                   {Icon::Critical, tr("Failed Uploading Project"),
                    tr("The project holds %1 presets, but \"%2\" has room for %3.")
                        .arg(rowCount())
                        .arg(device->name())
                        .arg(MaxProjectRows)},
                   UploadPrompter::Button::Ok);
    return true;
}

bool ProjectDeviceUploader::Private::refuseNothingToUpload(bool developer)
{
    // The upload writes the binary images when the file has any, else the preset rows.
    int uploadable = 0;
    if (project->hasBinaryPresets()) {
        const std::unique_ptr<BinaryPresetListSqlModel> model = project->buildBinaryPresetModel();
        uploadable = model ? model->rowCount() : 0;
    } else {
        uploadable = rowCount();
    }
    if (uploadable > 0)
        return false;
    const QString source = developer ? tr("designer project") : fileKind();
    prompter->tell(parent,
                   {Icon::Critical, tr("Failed Uploading Project"),
                    tr("The %1 holds no presets that could be uploaded to \"%2\". The device was not changed.")
                        .arg(source, device->name())},
                   UploadPrompter::Button::Ok);
    return true;
}

bool ProjectDeviceUploader::performInteractiveCompatibilityChecksWithDeveloper(ErrorFlag flag)
{
    if (d->refuseTooManyRows() || d->refuseNothingToUpload(true))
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
    if (d->refuseTooManyRows() || d->refuseNothingToUpload(false))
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

} // namespace Qel
