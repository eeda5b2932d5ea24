#pragma once

// The state behind ProjectDeviceUploader and what its jobs share. The implementation is split by job:
// projectdeviceuploader.cpp (construction, the entry point of a project upload, the error box),
// projectdeviceuploader_checks.cpp (the checks and questions before an upload),
// projectdeviceuploader_stages.cpp (the requests of a project upload, stage by stage),
// projectdeviceuploader_xovers.cpp (crossover preset uploads) and projectdeviceuploader_reset.cpp
// (resetting a device to the generic type).

#include "qel/devicetypeids.h"
#include "qel/sync/projectdeviceuploader.h"
#include "qel/sync/uploadprompter.h"
#include "zan/device/presetinfolist.h"
#include "zan/device/vendorid.h"

#include <QString>
#include <QVector>

#include <memory>

namespace Zan {
struct DeviceSpecMini;
} // namespace Zan

namespace Qel {

class PresetListSqlModel;
class ProjectSettings;

namespace UploadDetail {

using Index = Zan::PresetInfoList::Index;
using Icon = UploadPrompter::Icon;

constexpr quint8 AllComponents = 255;
constexpr Zan::DeviceTypeId GenericDeviceType = Dti::GenericJovModule;
constexpr int NoModelId = 0xFFFF;
constexpr quint8 NoVendor = 255;
// Slot 255 is the live preset: a project fills positions 0 to 254 at most.
constexpr int MaxProjectRows = 255;

// The file kind the texts name.
QString fileKind();
QString genericTypeName();
// The project's vendor: 255 (not set) without vendor columns or for a value outside 0..254.
quint8 projectVendor(const ProjectSettings *settings);
Zan::DeviceTypeId projectDeviceType(const ProjectSettings *settings);
Zan::DeviceSpecMini projectIdentity(const ProjectSettings *settings);

} // namespace UploadDetail

struct ProjectDeviceUploader::Private
{
    explicit Private(ProjectDeviceUploader *q) : q(q) {}

    // Stages (projectdeviceuploader_stages.cpp): once every write of the first stage ended, the identity
    // and the re-read.
    void writeEnded(ErrorFlag flag);
    // Checks (projectdeviceuploader_checks.cpp): a project with more rows than the device has slots is
    // refused with a box.
    bool refuseTooManyRows();
    // A file or project without a preset the upload could write is refused with a box, before anything
    // is asked or written: the identity alone would leave the device with nothing to play.
    bool refuseNothingToUpload(bool developer);
    // Crossover uploads (projectdeviceuploader_xovers.cpp). rows: the selection, or every crossover
    // preset of the file when empty and whole is set.
    static void uploadXovers(std::shared_ptr<const AbstractPresetDb> project, const QVector<int> &rows, bool whole,
                             Zan::Device *device, QWidget *parent, UploadPrompter *prompter);

    int rowCount() const;
    const ProjectSettings *settings() const;

    ProjectDeviceUploader *const q;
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
};

} // namespace Qel
