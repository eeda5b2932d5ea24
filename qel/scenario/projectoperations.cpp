#include "qel/scenario/projectoperations.h"

#include "qel/logging.h"
#include "qel/scenario/scenariofile.h"
#include "qel/store/scenario.h"
#include "qel/store/scenarioschema.h"
#include "zan/common/exception.h"
#include "zan/sql/databasefile.h"

#include <QCoreApplication>
#include <QSqlQuery>

namespace Qel {

namespace {

QString tr(const char *text, int n = -1)
{
    return QCoreApplication::translate("Qel::ScenarioDbManager", text, nullptr, n);
}

ScenarioFixtureValues fixturesOf(const ScenarioDbManager &manager)
{
    return defaultScenarioFixtureValues(manager.deviceConfigRepo());
}

// Waiting changes either reach the data they were made on or are dropped: never the data that
// replaces it.
void settlePendingChanges(ScenarioDbManager &manager)
{
    if (!manager.forceSaveAllPendingChanges()) {
        qCWarning(lcScenario) << "Dropping changes that could not be saved";
        manager.discardPendingChanges();
    }
}

void reloadAfterReplacing(ScenarioDbManager &manager)
{
    try {
        manager.reloadModels();
    } catch (const Zan::Exception &error) {
        qCCritical(lcScenario) << "Failed to reload the scenario:" << error.message();
    }
}

} // namespace

void buildScenarioModels(ScenarioDbManager &manager)
{
    // The scenario row; the object models register themselves here as they come.
    manager.makeScenario();
}

void initPossiblyEmptyDb(ScenarioDbManager &manager, const ScenarioModelBuilder &buildModels)
{
    QSqlDatabase db = manager.database();
    createScenarioSchema(db);
    buildModels(manager);
    migrateScenarioSchema(db);
    QSqlQuery query(db);
    insertScenarioFixtures(query, fixturesOf(manager));
    query.finish();
    manager.setStage(1);
    manager.reloadModels();
    manager.setStage(2);
}

ScenarioDbManager::Ptr makeProjectDbManager(const DCRUniversal *repository, DspLibrary *dspLibrary,
                                            const ScenarioModelBuilder &buildModels)
{
    ScenarioDbManager::Ptr manager = ScenarioDbManager::own(
        new ScenarioDbManager(ScenarioDbManager::applicationConnectionName(), repository, dspLibrary));
    try {
        if (!manager->openApplicationDb())
            return manager;
        manager->configureDb(ScenarioDbManager::DbOperationMode::ApplicationDb);
        initPossiblyEmptyDb(*manager, buildModels);
    } catch (const Zan::Exception &error) {
        qCWarning(lcScenario) << "Failed to make project db:" << error.message();
    }
    return manager;
}

ScenarioDbManager::Ptr makeReadonlyDbManager(const DCRUniversal *repository, const DspLibrary *dspLibrary,
                                             const QString &fnam, const ScenarioModelBuilder &buildModels)
{
    ScenarioDbManager::Ptr manager = ScenarioDbManager::own(
        new ScenarioDbManager(ScenarioDbManager::nextReadonlyConnectionName(), repository, dspLibrary));
    try {
        if (!manager->openReadonlyDb(fnam))
            return manager;
        manager->setStage(1);
        switch (verifyApplicationDatabase(manager->database())) {
        case ScenarioDbManager::FileState::Okay:
        case ScenarioDbManager::FileState::Legacy:
            buildModels(*manager);
            manager->reloadModels();
            manager->setStage(2);
            break;
        case ScenarioDbManager::FileState::TooNew:
            // Its name and settings can still be shown.
            buildModels(*manager);
            manager->reloadScenarioOnly();
            manager->setStage(2);
            break;
        default:
            break;
        }
    } catch (const Zan::Exception &error) {
        qCDebug(lcScenario) << "Failed to make readonly db:" << error.message();
    }
    return manager;
}

ScenarioDbManager::Ptr makeTemporaryDbManager(const DCRUniversal *repository, const DspLibrary *dspLibrary,
                                              const ScenarioModelBuilder &buildModels)
{
    ScenarioDbManager::Ptr manager = ScenarioDbManager::own(
        new ScenarioDbManager(ScenarioDbManager::nextTemporaryConnectionName(), repository, dspLibrary));
    try {
        if (!manager->openTmpDb())
            return manager;
        manager->configureDb(ScenarioDbManager::DbOperationMode::TemporaryDb);
        initPossiblyEmptyDb(*manager, buildModels);
    } catch (const Zan::Exception &error) {
        qCWarning(lcScenario) << "Failed to make temporary db:" << error.message();
    }
    return manager;
}

ScenarioDbManager::Ptr makeReadonlyDbManagerForFnam(const ScenarioDbManager &manager, const QString &fnam)
{
    return makeReadonlyDbManager(manager.deviceConfigRepo(), manager.dspLibrary(), fnam);
}

bool readProject(ScenarioDbManager &manager, const QString &fnam)
{
    settlePendingChanges(manager);
    const bool result = readScenarioFile(manager.database(), fnam, fixturesOf(manager));
    reloadAfterReplacing(manager);
    return result;
}

bool writeProject(ScenarioDbManager &manager, const QString &fnam)
{
    qCDebug(lcScenario) << "Writing scenario to" << fnam << "...";
    // A copy without the changes still waiting in the objects would not be what the user sees.
    if (!manager.forceSaveAllPendingChanges()) {
        qCWarning(lcScenario) << "Not writing" << fnam << ": changes could not be saved";
        return false;
    }
    return Zan::writeDatabaseToFile(manager.database(), fnam);
}

bool clearProject(ScenarioDbManager &manager)
{
    settlePendingChanges(manager);
    const bool result = clearScenarioData(manager.database(), fixturesOf(manager));
    reloadAfterReplacing(manager);
    return result;
}

ScenarioDbManager::FileState fileState(const ScenarioDbManager &manager)
{
    using State = ScenarioDbManager::FileState;
    if (!manager.isOpen())
        return State::NotOpen;
    if (manager.stage() != 2)
        return State::Inconsistent;
    // The checks of definitions, devices, presets and routing come with their models.
    return verifyApplicationDatabase(manager.database());
}

QString summaryHtml(const QString &name, int nSpeakerSystems, int nDspAmps, int nAudienceAreas, int nPresets)
{
    QStringList parts;
    const auto add = [&parts](int n, const char *text) {
        if (n > 0)
            parts << tr(text, n);
    };
    add(nSpeakerSystems, "%n&nbsp;Speaker&nbsp;System(s)");
    add(nDspAmps, "%n&nbsp;DSP&nbsp;Amp(s)");
    add(nAudienceAreas, "%n&nbsp;Audience&nbsp;Area(s)");
    add(nPresets, "%n&nbsp;Preset(s)");
    // The name is the user's text: shown as text, never as markup.
    return QStringLiteral("<h3>%1</h3>").arg(name.toHtmlEscaped())
           + (parts.isEmpty() ? tr("(Empty)") : parts.join(QStringLiteral(", ")));
}

QString compileHtmlSummary(const ScenarioDbManager &manager)
{
    const QString name = manager.scenario() ? manager.scenario()->get(QStringLiteral("name")).toString() : QString();
    return summaryHtml(name, 0, 0, 0, 0);
}

} // namespace Qel
