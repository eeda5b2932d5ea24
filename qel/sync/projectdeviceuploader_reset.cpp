// Resetting a device to the generic type: its model identity cleared, then its device type set.

#include "qel/sync/projectdeviceuploader_p.h"

#include "qel/devices/extensionrecords.h"
#include "qel/sync/messageboxprompter.h"
#include "zan/device/devicedata.h"
#include "zan/devices/device.h"
#include "zan/devices/submitdevicedatarequest.h"
#include "zan/protocol/deviceerror.h"

#include <QPointer>
#include <QWidget>

namespace Qel {

using namespace UploadDetail;

namespace {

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
