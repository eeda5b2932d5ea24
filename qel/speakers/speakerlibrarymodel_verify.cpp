#include "qel/speakers/speakerlibrarymodel.h"

#include "qel/logging.h"
#include "qel/preset/dcruniversal.h"
#include "qel/speakers/clustersetupdescription.h"
#include "qel/speakers/devicetypeguessing.h"
#include "qel/speakers/dsddescription.h"
#include "qel/speakers/presetwriters.h"
#include "qel/speakers/properspeakerlibrary.h"
#include "qel/speakers/speakercomponentdescription.h"
#include "qel/speakers/speakersystemdescription.h"
#include "zan/acoustics/compositeradiator.h"
#include "zan/common/exception.h"
#include "zan/futures/futurehelpers.h"
#include "zan/measurement/measurementerrors.h"

#include <QPointer>

#include <algorithm>
#include <exception>

namespace Qel {

namespace {

using State = Kep::DsdFileState;
using VerifyResult = SpeakerLibraryModel::VerifyResult;

VerifyResult resultOf(State state, std::shared_ptr<SpeakerLibrary> library = nullptr)
{
    VerifyResult result;
    result.state = state;
    result.speakerLib = std::move(library);
    return result;
}

// Reads the file into the new library; the state it ends with when that fails.
std::optional<State> parse(SpeakerLibrary &library, const QString &fnam, QPair<SpeakerLibraryModel::Dsd, Zan::VendorId> &ids)
{
    try {
        ids = library.parseDsdFile(fnam);
        return std::nullopt;
    } catch (const Zan::ConfigFileNotFoundError &e) {
        qCDebug(lcSpeakers) << "Verifying" << fnam << ":" << e.message();
        return State::FileNotFound;
    } catch (const Zan::UnsupportedFormatVersion &e) {
        qCDebug(lcSpeakers) << "Verifying" << fnam << ":" << e.message();
        return State::Incompatible;
    } catch (const Zan::Exception &e) {
        qCDebug(lcSpeakers) << "Verifying" << fnam << ":" << e.message();
    } catch (const Zan::SpkReadError &e) {
        qCDebug(lcSpeakers) << "Verifying" << fnam << ": SpkReadError" << e.what();
    } catch (const std::exception &e) {
        // Whatever else a damaged file brings up is an unreadable file, never a failure of the caller.
        qCDebug(lcSpeakers) << "Verifying" << fnam << ":" << e.what();
    }
    return State::Unreadable;
}

// Starts the radiator of the component's first filter setting; the state it ends with when that fails.
std::optional<State> startRadiator(const SpeakerComponentDescription &component, QFuture<Zan::CompositeRadiator> &build)
{
    try {
        build = component.buildRadiator(0);
        return std::nullopt;
    } catch (const Zan::ConfigurationError &e) {
        qCDebug(lcSpeakers) << "Unreadable:" << e.message();
    } catch (const QUnhandledException &) {
        qCWarning(lcSpeakers) << "UnhandledException during attempted measurement import:" << "unhandled exception";
    } catch (const Zan::Exception &e) {
        qCDebug(lcSpeakers) << "Unreadable:" << e.message();
    } catch (const Zan::SpkReadError &e) {
        qCDebug(lcSpeakers) << "Measurement unreadable:" << e.what();
    } catch (const Zan::MeasurementInconsistency &e) {
        qCDebug(lcSpeakers) << "Measurement unreadable:" << e.what();
    } catch (const std::exception &e) {
        qCDebug(lcSpeakers) << "Measurement unreadable:" << e.what();
    }
    return State::Unreadable;
}

// Builds a throw-away preset from each DSP entry of the component; the state it ends with when one
// does not build.
std::optional<State> trialBuildDsps(const SpeakerComponentDescription &component, const SpeakerLibrary &library,
                                    const DCRUniversal *repository)
{
    const auto system = Kep::tryFindSystemDesc(component, &library);
    for (const SpeakerComponentDescription::Dsp &dsp : component.dsps) {
        if (!system) {
            qCWarning(lcSpeakers) << "Unable to test settings for DSP on" << component.geometry.id.toString()
                                  << "as there's not Beamsteering system defined for the component";
            continue;
        }
        const auto filtersetId = system->second ? system->second->filtersetId : system->first.defaultFiltersetId();
        try {
            Kep::testBuildDummyPresetForDsp(dsp, repository, &library, filtersetId,
                                            DCRUniversal::kepPresetIdByDeviceId(system->first.dspTypeId));
        } catch (const Zan::TreeItemError &e) {
            qCDebug(lcSpeakers) << "DSP filter definition incompatible:" << e.message();
            return State::Incompatible;
        } catch (const QUnhandledException &) {
            qCWarning(lcSpeakers) << "UnhandledException during attempted preset build:" << "unhandled exception";
            return State::Unreadable;
        } catch (const Zan::Exception &e) {
            qCDebug(lcSpeakers) << "While building preset:" << e.message();
            return State::Unreadable;
        }
    }
    return std::nullopt;
}

// The state of a verified file against a loaded one of its id.
State versionState(const DsdDescription &installed, const DsdDescription &fresh)
{
    if (installed.dsdId.isEmpty())
        return State::Okay;
    qCDebug(lcSpeakers) << "v" << installed.version << "installed, new dsd v" << fresh.version;
    if (!installed.loadComplete || fresh.version > installed.version)
        return State::ReplacesOlderVersion;
    return fresh.version == installed.version ? State::ReplacesEqualVersion : State::ReplacesNewerVersion;
}

} // namespace

QFuture<SpeakerLibraryModel::VerifyResult> SpeakerLibraryModel::verifyFile(const QString &fnam) const
{
    auto library = std::make_shared<SpeakerLibrary>(m_repository);
    QPair<Dsd, Zan::VendorId> ids;
    if (const auto failed = parse(*library, fnam, ids))
        return AsyncFuture::makeReadyFuture(resultOf(*failed));
    const Dsd dsdId = ids.first;
    qCDebug(lcSpeakers).nospace() << "Verifying " << fnam << " (" << dsdId.toString() << ", " << int(ids.second) << ") ...";
    if (ids.second == Zan::VendorId(255))
        return AsyncFuture::makeReadyFuture(resultOf(State::Incompatible, library));

    // The builds' measurement loads hold their own copies of what they read, so a verification that
    // ends early may leave them running.
    auto combined = AsyncFuture::combineFutures(AsyncFuture::CombineMode::FailFast);
    int nBuilds = 0;
    const auto endEarly = [&library](State state) { return AsyncFuture::makeReadyFuture(resultOf(state, library)); };

    QList<SpeakerLibrary::ComponentId> componentIds = library->componentIds();
    std::sort(componentIds.begin(), componentIds.end());
    for (const SpeakerLibrary::ComponentId &componentId : componentIds) {
        const SpeakerComponentDescription component = library->componentForId(componentId);
        QFuture<Zan::CompositeRadiator> build;
        if (const auto failed = startRadiator(component, build))
            return endEarly(*failed);
        combined->addFuture(build);
        ++nBuilds;
        if (const auto failed = trialBuildDsps(component, *library, m_repository))
            return endEarly(*failed);
    }
    if (!library->validateExtraPresetLibs())
        return endEarly(State::Unreadable);

    const DsdDescription fresh = library->dsdDescriptionByKey(dsdId);
    auto finish = [model = QPointer<const SpeakerLibraryModel>(this), dsdId, library, fresh] {
        VerifyResult result = resultOf(State::Okay, library);
        result.conflicts = model->findConflicts(dsdId, library.get());
        qCDebug(lcSpeakers) << "DSD verification successful," << result.conflicts.size() << "conflicts";
        result.state = versionState(model->speakerLib()->dsdDescriptionByKey(dsdId), fresh);
        return result;
    };

    auto out = AsyncFuture::makeDeferredFuture<VerifyResult>();
    const auto complete = [out, finish] {
        try {
            out->complete(finish());
        } catch (const QException &e) {
            out->reportException(e);
        } catch (...) {
            out->reportException(QUnhandledException());
        }
    };
    if (nBuilds == 0) {
        complete();
        return out->future();
    }
    // A radiator that failed (or was cancelled) in the background makes the file unreadable; the
    // result still carries the library. Without the model nothing completes and the future ends
    // cancelled.
    auto *context = const_cast<SpeakerLibraryModel *>(this);
    AsyncFuture::Private::watch(combined->future(), context, context, complete, [out, library] {
        qCDebug(lcSpeakers) << "Measurement unreadable: a radiator build failed";
        out->complete(resultOf(State::Unreadable, library));
    });
    return out->future();
}

} // namespace Qel
