#include "app/system/window/scenariorescuepoints.h"

#include "app/common/rescuepoints.h"
#include "app/logging.h"
#include "app/system/editors/systemprojectmanagementui.h"

#include "qel/scenario/projectoperations.h"
#include "qel/speakers/speakerlibrary.h"
#include "qel/speakers/speakerlibrarymodel.h"
#include "qel/store/scenario.h"

#include <QFileInfo>

namespace {

using FileState = Qel::ScenarioDbManager::FileState;

// What the list says of a readable point.
int pointState(FileState state)
{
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
        info.time = Rescue::rescuePointTime(QFileInfo(path).fileName(), Rescue::ScenarioTag);
        const Qel::ScenarioDbManager::Ptr point = makeReadonlyScenarioLike(*m_manager, path);
        const FileState state = Qel::fileState(*point);
        if (state == FileState::Inconsistent || state == FileState::NotOpen) {
            qCDebug(lcApp) << "state is:" << int(state);
            info.name = QStringLiteral("?");
            info.state = RescuePointsModel::Unreadable;
            info.details = QStringLiteral("-");
            return info;
        }
        info.state = pointState(state);
        info.name = point->scenario() ? point->scenario()->get(QStringLiteral("name")).toString() : QString();
        info.details = Qel::compileHtmlSummary(*point);
        return info;
    }

    void restore(const QString &path) override { m_projects->openProjectFile(path, true); }

private:
    const Qel::ScenarioDbManager *m_manager;
    SystemProjectManagementUI *m_projects;
};

} // namespace

Qel::ScenarioDbManager::Ptr makeReadonlyScenarioLike(const Qel::ScenarioDbManager &working, const QString &fnam,
                                                     void (*buildModels)(Qel::ScenarioDbManager &))
{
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
                                          buildModels(m);
                                      });
}

std::unique_ptr<RescuePointsModel::Helper> makeScenarioRescuePointHelper(const Qel::ScenarioDbManager *manager,
                                                                          SystemProjectManagementUI *projects)
{
    return std::make_unique<RescuePointHelper>(manager, projects);
}
