/*
 * Checks speaker and DSP definition files against the installed libraries and then against the
 * devices of the open scenario. The speaker check runs asynchronously: the library model verifies
 * the file, and answerFor adds the scenario's verdict once that result arrives. The DSP check does
 * both steps before it returns. Both do without the scenario's part when there is no devices
 * model.
 */
#include "qel/scenario/definitionchecks.h"

#include "qel/scenario/deviceobject.h"
#include "qel/scenario/devicesmodel.h"
#include "qel/speakers/speakerlibrary.h"
#include "qel/speakers/speakerlibrarymodel.h"
#include "qel/store/scenariodbmanager.h"
#include "zan/common/exception.h"
#include "zan/futures/futurehelpers.h"

#include <QPointer>

#include <algorithm>

namespace Qel {

namespace {

ScenarioDsdVerifyResult answerFor(const SpeakerLibraryModel::VerifyResult &verified, const DevicesModel *devices)
{
    ScenarioDsdVerifyResult answer;
    answer.fileState = verified.state;
    answer.libraryConflicts = verified.conflicts;
    answer.reason = verified.reason;
    // Without a library the file's state, conflicts and reason still reach the caller, while dsdId
    // and scenarioConflict keep their defaults.
    if (!verified.speakerLib)
        return answer;
    QList<DsdId::IdType<DsdId::DsdPhantom>> ids = verified.speakerLib->dsdIds();
    if (ids.isEmpty())
        return answer;
    // Taking the smallest id makes the choice independent of the list's order: 7 and 3 give 3.
    // That one description is compared with the scenario.
    answer.dsdId = *std::min_element(ids.cbegin(), ids.cend());
    if (devices)
        answer.scenarioConflict = devices->checkForConflicts(verified.speakerLib->dsdDescriptionByKey(answer.dsdId));
    return answer;
}

} // namespace

QFuture<ScenarioDsdVerifyResult> verifyDsdFile(const ScenarioDbManager &manager, const QString &fnam)
{
    const SpeakerLibraryModel *model = manager.part<SpeakerLibraryModel>();
    if (!model) {
        // A missing model is reported through the future and not thrown, so callers handle it like
        // an error of the check itself.
        auto failed = AsyncFuture::makeDeferredFuture<ScenarioDsdVerifyResult>();
        failed->reportException(Zan::Exception(QStringLiteral("No speaker library to verify %1 with").arg(fnam)));
        return failed->future();
    }
    auto *context = const_cast<ScenarioDbManager *>(&manager);
    // The devices model may be gone by the time the check ends (a project read in between).
    const QPointer<const DevicesModel> devices(manager.part<DevicesModel>());
    return AsyncFuture::observeFuture(model->verifyFile(fnam), context,
                                      [devices](const SpeakerLibraryModel::VerifyResult &verified) {
                                          // Once the devices model is destroyed the pointer reads
                                          // null, and the answer keeps NoConflict for the
                                          // scenario.
                                          return answerFor(verified, devices.data());
                                      });
}

DspLibrary::VerifyResult verifyDddFile(const ScenarioDbManager &manager, const QString &fnam)
{
    const DspLibrary *library = manager.dspLibrary();
    // Thrown straight to the caller, as there is no future here to carry the error.
    if (!library)
        throw Zan::Exception(QStringLiteral("No DSP definition library to verify %1 with").arg(fnam));
    DspLibrary::VerifyResult result = library->verifyDdd(fnam);
    const DevicesModel *devices = manager.part<DevicesModel>();
    if (!result.breaksCompatibility || !devices)
        return result;
    const QVector<DeviceObject *> dsps = devices->dspDevices();
    // The ids must match as dspFullModelId spells them, in lower-case hex with leading zeros. A
    // device without dsp row answers with question marks instead of digits.
    result.breaksScenario = std::any_of(dsps.cbegin(), dsps.cend(), [&result](const DeviceObject *device) {
        return device->dspFullModelId() == result.fullModelId;
    });
    return result;
}

} // namespace Qel
