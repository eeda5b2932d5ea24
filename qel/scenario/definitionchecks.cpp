#include "qel/scenario/definitionchecks.h"

#include "qel/scenario/deviceobject.h"
#include "qel/scenario/devicesmodel.h"
#include "qel/speakers/speakerlibrary.h"
#include "qel/speakers/speakerlibrarymodel.h"
#include "qel/store/scenariodbmanager.h"
#include "zan/common/exception.h"
#include "zan/futures/futurehelpers.h"

#include <algorithm>

namespace Qel {

namespace {

ScenarioDsdVerifyResult answerFor(const SpeakerLibraryModel::VerifyResult &verified)
{
    ScenarioDsdVerifyResult answer;
    answer.fileState = verified.state;
    answer.libraryConflicts = verified.conflicts;
    if (!verified.speakerLib)
        return answer;
    QList<DsdId::IdType<DsdId::DsdPhantom>> ids = verified.speakerLib->dsdIds();
    if (ids.isEmpty())
        return answer;
    answer.dsdId = *std::min_element(ids.cbegin(), ids.cend());
    // What replacing the installed file would take from the scenario is asked here once the devices
    // model answers for its loudspeaker systems; until then it is no conflict.
    return answer;
}

} // namespace

QFuture<ScenarioDsdVerifyResult> verifyDsdFile(const ScenarioDbManager &manager, const QString &fnam)
{
    const SpeakerLibraryModel *model = manager.part<SpeakerLibraryModel>();
    if (!model) {
        auto failed = AsyncFuture::makeDeferredFuture<ScenarioDsdVerifyResult>();
        failed->reportException(Zan::Exception(QStringLiteral("No speaker library to verify %1 with").arg(fnam)));
        return failed->future();
    }
    auto *context = const_cast<ScenarioDbManager *>(&manager);
    return AsyncFuture::observeFuture(model->verifyFile(fnam), context, &answerFor);
}

DspLibrary::VerifyResult verifyDddFile(const ScenarioDbManager &manager, const QString &fnam)
{
    const DspLibrary *library = manager.dspLibrary();
    if (!library)
        throw Zan::Exception(QStringLiteral("No DSP definition library to verify %1 with").arg(fnam));
    DspLibrary::VerifyResult result = library->verifyDdd(fnam);
    const DevicesModel *devices = manager.part<DevicesModel>();
    if (!result.breaksCompatibility || !devices)
        return result;
    const QVector<DeviceObject *> dsps = devices->dspDevices();
    result.breaksScenario = std::any_of(dsps.cbegin(), dsps.cend(), [&result](const DeviceObject *device) {
        return device->dspFullModelId() == result.fullModelId;
    });
    return result;
}

} // namespace Qel
