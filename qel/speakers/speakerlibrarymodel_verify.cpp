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

#include <QCoreApplication>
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

// How a check failed: the state it ends with and why, in the user's words.
struct Failure
{
    State state;
    QString reason;
};

Failure failure(State state, const std::exception &e, const QString &fnam = QString())
{
    qCDebug(lcSpeakers) << "Verifying" << fnam << ":" << e.what();
    return {state, Zan::messageForUser(QString::fromUtf8(e.what()))};
}

// Reads the file into the new library; how that fails.
std::optional<Failure> parse(SpeakerLibrary &library, const QString &fnam, QPair<SpeakerLibraryModel::Dsd, Zan::VendorId> &ids)
{
    try {
        ids = library.parseDsdFile(fnam);
        return std::nullopt;
    } catch (const Zan::ConfigFileNotFoundError &e) {
        Failure notFound = failure(State::FileNotFound, e, fnam);
        notFound.reason = QCoreApplication::translate("Qel::SpeakerLibraryModel", "The file %1 cannot be opened.").arg(fnam);
        return notFound;
    } catch (const Zan::UnsupportedFormatVersion &e) {
        return failure(State::Incompatible, e, fnam);
    } catch (const std::exception &e) {
        // Whatever else a damaged file brings up is an unreadable file, never a failure of the caller.
        return failure(State::Unreadable, e, fnam);
    }
}

// Starts the radiator of the component's first filter setting; how that fails.
std::optional<Failure> startRadiator(const SpeakerComponentDescription &component, QFuture<Zan::CompositeRadiator> &build)
{
    try {
        build = component.buildRadiator(0);
        return std::nullopt;
    } catch (const QUnhandledException &) {
        qCWarning(lcSpeakers) << "UnhandledException during attempted measurement import:" << "unhandled exception";
        return Failure{State::Unreadable, QString()};
    } catch (const std::exception &e) {
        return failure(State::Unreadable, e);
    }
}

// Builds a throw-away preset from each DSP entry of the component; how the first that does not build
// fails.
std::optional<Failure> trialBuildDsps(const SpeakerComponentDescription &component, const SpeakerLibrary &library,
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
            return failure(State::Incompatible, e);
        } catch (const QUnhandledException &) {
            qCWarning(lcSpeakers) << "UnhandledException during attempted preset build:" << "unhandled exception";
            return Failure{State::Unreadable, QString()};
        } catch (const Zan::Exception &e) {
            return failure(State::Unreadable, e);
        }
    }
    return std::nullopt;
}

// A system that names a component or frame of its own file that the file does not define has nothing to
// place there (the library reads such a file and says so when the system is used; it is not installed).
// Ids of other files are theirs to define.
std::optional<Failure> undefinedComponent(const SpeakerLibrary &library, const SpeakerLibraryModel::Dsd &dsdId)
{
    const QString own = dsdId.toString() + QLatin1Char('.');
    for (const SpeakerLibrary::SystemId &systemId : library.systemIds()) {
        const SpeakerSystemDescription system = library.systemForId(systemId);
        for (const SpeakerLibrary::ComponentId &id : system.componentIds + system.frameIds) {
            const bool defined = system.frameIds.contains(id) ? library.containsFrame(id) : library.containsComponent(id);
            if (id.toString().startsWith(own) && !defined)
                return Failure{State::Unreadable, QCoreApplication::translate("Qel::SpeakerLibraryModel",
                                                                              "The speaker system \"%1\" names \"%2\", which "
                                                                              "the file does not define.")
                                                      .arg(systemId.toString(), id.toString())};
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
    if (const auto failed = parse(*library, fnam, ids)) {
        VerifyResult result = resultOf(failed->state);
        result.reason = failed->reason;
        return AsyncFuture::makeReadyFuture(result);
    }
    const auto endEarly = [&library](const Failure &failed) {
        VerifyResult result = resultOf(failed.state, library);
        result.reason = failed.reason;
        return AsyncFuture::makeReadyFuture(result);
    };
    const Dsd dsdId = ids.first;
    qCDebug(lcSpeakers).nospace() << "Verifying " << fnam << " (" << dsdId.toString() << ", " << int(ids.second) << ") ...";
    if (ids.second == Zan::VendorId(255))
        return endEarly({State::Incompatible, tr("It names no vendor (vendor id 255).")});
    if (const auto failed = undefinedComponent(*library, dsdId))
        return endEarly(*failed);

    // The builds' measurement loads hold their own copies of what they read, so a verification that
    // ends early may leave them running.
    auto combined = AsyncFuture::combineFutures(AsyncFuture::CombineMode::FailFast);
    int nBuilds = 0;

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
        return endEarly({State::Unreadable, tr("A factory preset library does not match its index.")});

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
        VerifyResult result = resultOf(State::Unreadable, library);
        result.reason = tr("A measurement of the file cannot be read.");
        out->complete(result);
    });
    return out->future();
}

} // namespace Qel
