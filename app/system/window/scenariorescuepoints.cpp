/*
 * Tells the rescue-point list what each scenario file holds and hands a chosen one over for
 * restoring. Given a path, inspect() first looks at the raw file header, then opens the file
 * through makeReadonlyScenarioLike() and turns the state from Qel::fileState() into a list state,
 * a reason, a name and a summary. The helper keeps nothing between calls except two borrowed
 * pointers, so each inspection opens the file afresh.
 */
#include "app/system/window/scenariorescuepoints.h"

#include "app/common/rescuepoints.h"
#include "app/logging.h"
#include "app/system/editors/systemprojectmanagementui.h"

#include "qel/scenario/projectoperations.h"
#include "qel/speakers/speakerlibrary.h"
#include "qel/speakers/speakerlibrarymodel.h"
#include "qel/store/commonfieldkeys.h"
#include "qel/store/scenario.h"

#include <QFileInfo>

namespace {

using FileState = Qel::ScenarioDbManager::FileState;

// What the list says of a readable point.
int pointState(FileState state)
{
    // Broken presets do not stop a restore, so such a point counts as usable. States without a
    // case here, such as Legacy or RoutingDefective, end as Unreadable, while stateReason() still
    // has a sentence for each.
    switch (state) {
    case FileState::Okay:
    case FileState::PresetsBroken:
        return RescuePointsModel::Usable;
    case FileState::DefinitionsMissing:
    case FileState::DefinitionsIncompatible:
        return RescuePointsModel::DependenciesMissing;
    case FileState::TooNew:
        return RescuePointsModel::FromNewerVersion;
    default:
        return RescuePointsModel::Unreadable;
    }
}

// Whether the file begins as every SQLite database does; a scenario's state says nothing useful of
// other files.
bool isDatabaseFile(const QString &path)
{
    static const QByteArray header("SQLite format 3", 16); // with its terminating zero byte
    QFile file(path);
    // A file shorter than 16 bytes, an empty one included, yields fewer bytes than the header and
    // so compares unequal.
    return file.open(QIODevice::ReadOnly) && file.read(header.size()) == header;
}

// Why a point of that state cannot be restored; empty for a usable one.
QString stateReason(FileState state)
{
    switch (state) {
    case FileState::Okay:
    case FileState::PresetsBroken:
        return {};
    case FileState::NotOpen:
        return QObject::tr("A rescue point cannot be opened as a database.");
    case FileState::Damaged:
        return QObject::tr("A rescue point is damaged: the database check finds faults in the file.");
    case FileState::NotAScenario:
        return QObject::tr("A rescue point holds no scenario.");
    case FileState::TooNew:
        return QObject::tr("A rescue point stems from a newer version of this application.");
    case FileState::DefinitionsMissing:
        return QObject::tr("A rescue point needs device definitions that are not installed.");
    case FileState::DefinitionsIncompatible:
        return QObject::tr("A rescue point needs device definitions incompatible with those installed.");
    case FileState::RoutingDefective:
        return QObject::tr("A rescue point holds a defective routing.");
    case FileState::VirtualMatrixPresetInvalid:
        return QObject::tr("A rescue point holds an invalid virtual-matrix preset.");
    case FileState::Legacy:
        return QObject::tr("A rescue point stems from a version too old to be restored.");
    case FileState::Inconsistent:
        return QObject::tr("A rescue point holds data that contradict each other.");
    }
    // A state added to the enumeration needs a case above: falling through to here gives the empty
    // reason of a usable point, while pointState() would list it as Unreadable.
    return {};
}

class RescuePointHelper : public RescuePointsModel::Helper
{
public:
    RescuePointHelper(const Qel::ScenarioDbManager *manager, SystemProjectManagementUI *projects)
        : m_manager(manager), m_projects(projects)
    {
    }

    RescuePointsModel::PointInfo inspect(const QString &path) override
    {
        RescuePointsModel::PointInfo info;
        // Taken from the file name before the content is looked at, so an unreadable point still
        // carries its time.
        info.time = Rescue::rescuePointTime(QFileInfo(path).fileName(), Rescue::ScenarioTag);
        // Nothing of such a point is read: no name, no summary.
        const auto unreadable = [&info](const QString &reason) {
            info.name = QStringLiteral("?");
            info.state = RescuePointsModel::Unreadable;
            info.details = QStringLiteral("-");
            info.reason = reason;
            return info;
        };
        if (!isDatabaseFile(path))
            return unreadable(QObject::tr("A rescue point is no database file."));
        const Qel::ScenarioDbManager::Ptr point = makeReadonlyScenarioLike(*m_manager, path);
        const FileState state = Qel::fileState(*point);
        // These three states leave before the scenario's name and summary are asked for. Others
        // that rule out a restore, TooNew for instance, go on and are listed with name and summary
        // beside their reason.
        if (state == FileState::Inconsistent || state == FileState::NotOpen || state == FileState::Damaged) {
            qCDebug(lcApp) << "state is:" << int(state);
            return unreadable(stateReason(state));
        }
        info.state = pointState(state);
        info.reason = stateReason(state);
        // Without a scenario the name stays empty; the "?" is kept for points that were not read
        // at all.
        info.name = point->scenario() ? point->scenario()->get(Qel::CommonField::Name) : QString();
        info.details = Qel::compileHtmlSummary(*point);
        return info;
    }

    void restore(const QString &path) override { m_projects->openProjectFile(path, true); }

private:
    // Neither is owned: m_manager is dereferenced in inspect() and m_projects in restore(), so
    // both have to outlive the helper.
    const Qel::ScenarioDbManager *m_manager;
    SystemProjectManagementUI *m_projects;
};

} // namespace

Qel::ScenarioDbManager::Ptr makeReadonlyScenarioLike(const Qel::ScenarioDbManager &working, const QString &fnam,
                                                     void (*buildModels)(Qel::ScenarioDbManager &))
{
    // Either is null when the working manager lacks that part, which is then left out below. The
    // new manager is given these same objects, not copies of them.
    Qel::SpeakerLibrary *speakers = working.part<Qel::SpeakerLibrary>();
    Qel::SpeakerLibraryModel *speakerModel = working.part<Qel::SpeakerLibraryModel>();
    if (!buildModels)
        buildModels = Qel::buildScenarioModels;
    return Qel::makeReadonlyDbManager(working.deviceConfigRepo(), working.dspLibrary(), fnam,
                                      [speakers, speakerModel, buildModels](Qel::ScenarioDbManager &m) {
                                          if (speakers)
                                              m.addPart(speakers);
                                          if (speakerModel)
                                              m.addPart(speakerModel);
                                          // Runs last, so that the speaker parts are already in
                                          // the manager while the models are built.
                                          buildModels(m);
                                      });
}

std::unique_ptr<RescuePointsModel::Helper> makeScenarioRescuePointHelper(const Qel::ScenarioDbManager *manager,
                                                                          SystemProjectManagementUI *projects)
{
    return std::make_unique<RescuePointHelper>(manager, projects);
}
