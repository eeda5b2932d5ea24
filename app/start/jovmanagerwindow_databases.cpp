// The project and scenario databases the start window's modules work on, each opened behind a start-up
// marker: one that a run left behind offers the rescue points first.

#include "app/start/jovmanagerwindow.h"

#include "app/common/rescuepoints.h"
#include "app/logging.h"
#include "qel/project/dbmanager.h"
#include "qel/scenario/projectoperations.h"
#include "qel/simulation/simulatedscenariomodels.h"
#include "qel/speakers/scenarioconfiguration.h"
#include "qel/speakers/speakerlibrary.h"
#include "qel/speakers/speakerlibrarymodel.h"
#include "qel/store/scenariodbmanager.h"

std::shared_ptr<Qel::DbManager> JovManagerWindow::makeDbManager()
{
    if (Rescue::hasStartupMarker(Rescue::DesignerMarker))
        Rescue::runRescueBeforeOpeningDb(this);
    Rescue::createStartupMarker(Rescue::DesignerMarker);
    std::shared_ptr<Qel::DbManager> db = Qel::DbManager::makeProjectDbManager(m_repository);
    if (db->fileState() != Qel::DbManager::Okay) {
        qCWarning(lcApp) << "Project DB couldn't be read...";
        db.reset();
        Rescue::runRescueAfterOpeningDb(this);
        db = Qel::DbManager::makeProjectDbManager(m_repository);
    }
    return db;
}

JovManagerWindow::ScenarioPtr JovManagerWindow::makeScenarioDbManager()
{
    if (Rescue::hasStartupMarker(Rescue::ScenarioMarker))
        Rescue::runRescueBeforeOpeningScenario(this);
    Rescue::createStartupMarker(Rescue::ScenarioMarker);
    // The speaker definitions first: the devices model, the file checks and the simulation look them up.
    Qel::ScenarioConfiguration *configuration = m_scenarioConfiguration;
    const Qel::ScenarioModelBuilder buildModels = [configuration](Qel::ScenarioDbManager &manager) {
        manager.addPart(configuration->speakerLib());
        manager.addPart(configuration->speakerLibraryModel());
        Qel::buildSimulatedScenarioModels(manager);
    };
    Qel::ScenarioDbManager::Ptr db = Qel::makeProjectDbManager(m_repository, configuration->dspLibrary(), buildModels);
    const Qel::ScenarioDbManager::FileState state = Qel::fileState(*db);
    if (!Qel::ScenarioDbManager::isUseable(state)) {
        qCWarning(lcApp) << "Scenario DB couldn't be read: fileState" << int(state);
        db.reset();
        Rescue::runRescueAfterOpeningScenario(this, state == Qel::ScenarioDbManager::FileState::Damaged);
        db = Qel::makeProjectDbManager(m_repository, configuration->dspLibrary(), buildModels);
    }
    return ScenarioPtr(db.release(), db.get_deleter());
}
