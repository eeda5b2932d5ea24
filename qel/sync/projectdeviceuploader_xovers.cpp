// Crossover preset uploads of ProjectDeviceUploader to logical-channel amplifiers: the device's
// crossover list is brought in sync, duplicates are skipped or sent again as the user chooses.

#include "qel/sync/projectdeviceuploader_p.h"

#include "qel/logging.h"
#include "qel/preset/xoverpresetids.h"
#include "qel/project/abstractpresetdb.h"
#include "qel/project/extractxoverpresetinfolist.h"
#include "qel/project/presetlistsqlmodel.h"
#include "qel/project/projectsettings.h"
#include "zan/common/exception.h"
#include "zan/devices/device.h"
#include "zan/devices/deviceidentity.h"
#include "zan/devices/presetlistsynceramp2.h"
#include "zan/devices/retrievexoverpresetinfolistrequest.h"
#include "zan/devices/submitpresetrequest.h"
#include "zan/preset/devicespecmini.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/tiaddr.h"
#include "zan/preset/treetags.h"

#include <QPointer>

#include <memory>

namespace Qel {

namespace {

ZAN_PLAIN_EXCEPTION(ConflictsPreinstalledException, Zan::Exception)

} // namespace

using namespace UploadDetail;

void ProjectDeviceUploader::tryUploadXovers(std::shared_ptr<const AbstractPresetDb> project, Zan::Device *device,
                                           QWidget *parent, UploadPrompter *prompter)
{
    Private::uploadXovers(std::move(project), {}, true, device, parent, prompter);
}

void ProjectDeviceUploader::tryUploadSelectedXovers(std::shared_ptr<const AbstractPresetDb> project,
                                                   const QVector<int> &rows, Zan::Device *device, QWidget *parent,
                                                   UploadPrompter *prompter)
{
    qCDebug(lcSync) << "Upload presets" << rows << "to" << Zan::deviceSpecMini(device).fullModelId() << device->name()
                    << "...";
    Private::uploadXovers(std::move(project), rows, false, device, parent, prompter);
}

void ProjectDeviceUploader::Private::uploadXovers(std::shared_ptr<const AbstractPresetDb> project,
                                                  const QVector<int> &rows, bool whole, Zan::Device *device,
                                                  QWidget *parent, UploadPrompter *prompter)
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

} // namespace Qel
