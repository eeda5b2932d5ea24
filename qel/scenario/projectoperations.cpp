/*
 * Sets up the scenario database managers and runs the operations on a whole project: read, write,
 * clear, check and summarise. The make functions open a database, have the models built and load
 * them, while the manager's stage records how far this got: 1 before the models load, 2 when setup
 * is complete. They hand back a manager even if setup fails, so fileState() has to be asked
 * whether it is usable. Reading and clearing replace the data below the models and then reload
 * them.
 */
#include "qel/scenario/projectoperations.h"

#include "qel/logging.h"
#include "qel/listeners/listenerobjectsmodel.h"
#include "qel/preset/dcruniversal.h"
#include "qel/presetstore/devicespecmodel.h"
#include "qel/presetstore/presetobject.h"
#include "qel/presetstore/presetssystemmodel.h"
#include "qel/project/dsplibrary.h"
#include "qel/scenario/deviceobject.h"
#include "qel/scenario/devicesmodel.h"
#include "qel/scenario/routingcheck.h"
#include "qel/scenario/routingmodel.h"
#include "qel/scenario/scenariofile.h"
#include "qel/store/commonfieldkeys.h"
#include "qel/store/scenario.h"
#include "qel/store/scenarioschema.h"
#include "zan/common/exception.h"
#include "zan/sql/databasecheck.h"
#include "zan/sql/databasefile.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSqlQuery>

namespace Qel {

namespace {

// The context is that of ScenarioDbManager, under which the translations are looked up. With the
// default of -1 no plural form is chosen and %n is not replaced.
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

// An exception ends here in the log, so readProject() and clearProject() still return the result
// of their own database step. That result says nothing about whether the reload worked.
void reloadAfterReplacing(ScenarioDbManager &manager)
{
    try {
        manager.reloadModels();
    } catch (const Zan::Exception &error) {
        qCCritical(lcScenario) << "Failed to reload the scenario:" << error.message();
    }
}

// True, with a log line, when SQLite finds the manager's database damaged or no database. Checked
// before anything is read or written: a damaged working database would carry its damage into every save.
bool failsQuickCheck(const ScenarioDbManager &manager)
{
    const Zan::DatabaseFindings findings = Zan::quickCheck(manager.database());
    if (findings.isSound())
        return false;
    qCCritical(lcScenario) << "Database" << manager.database().databaseName() << "fails its check:" << findings.text;
    return true;
}

void buildModels(ScenarioDbManager &manager, ListenerObjectsModel::Rows listenerRows)
{
    // The listener model is given this scenario, so it has to be made before the models.
    Scenario *scenario = manager.makeScenario();
    // Each model has the manager as parent and dies with it.
    ScenarioDbManager *m = &manager;
    auto *specs = new DeviceSpecModel(m);
    auto *presets = new PresetsSystemModel(manager.deviceConfigRepo(), m);
    auto *devices = new DevicesModel(m);
    auto *listeners = new ListenerObjectsModel(scenario, m, listenerRows);
    auto *routing = new RoutingModel(devices, m);
    // Reload order: the device specs (from the file version that has them), the presets the
    // devices link to, the listener objects, the devices, the routing between them.
    manager.addModel(specs, 12);
    manager.addModel(presets);
    manager.addModel(listeners);
    manager.addModel(devices);
    manager.addModel(routing);
    // The routing model needs the devices in its constructor and the devices need the routing
    // model, so the second link is made afterwards, once both exist.
    devices->init(routing, listeners);

    manager.connectModel(specs);
    manager.connectModel(presets);
    // Changes of speaker groups alone are no changes of the user's scenario.
    manager.connectModel(devices, [](const AbstractPersistentObject *object) {
        // An object that is no DeviceObject makes the cast null and counts as a change.
        const auto *device = qobject_cast<const DeviceObject *>(object);
        return !device || device->category() != int(Kep::DeviceCategory::SpeakerGroup);
    });
    manager.connectModel(listeners);
    manager.connectModel(routing);
    // The models whose rows are counted in the summary; specs and routing don't appear there.
    const QAbstractItemModel *counted[] = {listeners, devices, presets};
    for (const QAbstractItemModel *model : counted) {
        QObject::connect(model, &QAbstractItemModel::rowsInserted, m, &ScenarioDbManager::summaryChanged);
        QObject::connect(model, &QAbstractItemModel::rowsRemoved, m, &ScenarioDbManager::summaryChanged);
    }
    // Routing is read again after a device is removed, so that the model doesn't go on showing
    // connections the database no longer has.
    QObject::connect(m, &ScenarioDbManager::deviceRemoved, routing, &RoutingModel::reload);
    QObject::connect(m, &ScenarioDbManager::presetRemoved, devices, [devices](const AbstractPersistentObject *preset) {
        devices->informPresetRemoved(qobject_cast<const PresetObject *>(preset));
    });
}

} // namespace

void buildScenarioModels(ScenarioDbManager &manager)
{
    buildModels(manager, ListenerObjectsModel::Rows::All);
}

// Same models and connections as for normal use; the listener model alone differs, as it leaves
// out the positions.
void buildScenarioModelsForCheck(ScenarioDbManager &manager)
{
    buildModels(manager, ListenerObjectsModel::Rows::AllButPositions);
}

// Here buildModels is the caller's function, which hides the one of the same name above. The order
// matters: the schema, its migration and the fixtures have to be in place before reloadModels()
// reads the tables, and the consistency fix works on the loaded models. An exception on the way
// leaves the stage below 2, which fileState() takes as an incomplete setup.
void initPossiblyEmptyDb(ScenarioDbManager &manager, const ScenarioModelBuilder &buildModels)
{
    QSqlDatabase db = manager.database();
    createScenarioSchema(db);
    buildModels(manager);
    migrateScenarioSchema(db);
    QSqlQuery query(db);
    insertScenarioFixtures(query, fixturesOf(manager));
    // Ends the statement, so that it keeps no hold on the database while the models read from it.
    query.finish();
    manager.setStage(1);
    manager.reloadModels();
    fixHighLevelConsistency(manager);
    manager.setStage(2);
}

ScenarioDbManager::Ptr makeProjectDbManager(const DCRUniversal *repository, DspLibrary *dspLibrary,
                                            const ScenarioModelBuilder &buildModels)
{
    ScenarioDbManager::Ptr manager = ScenarioDbManager::own(
        new ScenarioDbManager(ScenarioDbManager::applicationConnectionName(), repository, dspLibrary));
    try {
        // Returning here leaves the manager without models and its stage not advanced; nothing has
        // been written to the database.
        if (!manager->openApplicationDb() || failsQuickCheck(*manager))
            return manager;
        manager->configureDb(ScenarioDbManager::DbOperationMode::ApplicationDb);
        initPossiblyEmptyDb(*manager, buildModels);
        // Registered only after the setup has succeeded, when the devices that answer the question
        // are loaded.
        if (dspLibrary) {
            // The library outlives the manager; once the devices are gone nothing uses a definition.
            QPointer<DevicesModel> devices = manager->part<DevicesModel>();
            dspLibrary->setInUseCheck(
                [devices](const QString &fullModelId) { return devices && devices->isDspInUse(fullModelId); });
        }
    } catch (const Zan::Exception &error) {
        qCWarning(lcScenario) << "Failed to make project db:" << error.message();
    }
    return manager;
}

// Opens a file for looking at it: no schema is created or migrated and no fixtures are inserted,
// unlike in the other two make functions. An older file is therefore loaded in the form it has.
ScenarioDbManager::Ptr makeReadonlyDbManager(const DCRUniversal *repository, const DspLibrary *dspLibrary,
                                             const QString &fnam, const ScenarioModelBuilder &buildModels)
{
    ScenarioDbManager::Ptr manager = ScenarioDbManager::own(
        new ScenarioDbManager(ScenarioDbManager::nextReadonlyConnectionName(), repository, dspLibrary));
    try {
        if (!manager->openReadonlyDb(fnam) || failsQuickCheck(*manager))
            return manager;
        // Set before the file is verified, so that a state not handled below leaves the stage at
        // 1.
        manager->setStage(1);
        switch (verifyApplicationDatabase(manager->database())) {
        case ScenarioDbManager::FileState::Okay:
        case ScenarioDbManager::FileState::Legacy:
            buildModels(*manager);
            manager->reloadModels();
            manager->setStage(2);
            break;
        // Only the scenario itself is loaded, not the rows of the models. Stage 2 doesn't make the
        // file pass as usable: fileState() verifies the database again and returns TooNew.
        case ScenarioDbManager::FileState::TooNew:
            // Its name and settings can still be shown.
            buildModels(*manager);
            manager->reloadScenarioOnly();
            manager->setStage(2);
            break;
        // No models are built for other states; fileState() then reports the file as Damaged or
        // Inconsistent.
        default:
            break;
        }
    } catch (const Zan::Exception &error) {
        qCDebug(lcScenario) << "Failed to make readonly db:" << error.message();
    }
    return manager;
}

// Goes through the same setup as the project database, but registers no in-use check with the
// library, which is const here.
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

ScenarioDbManager::Ptr makeReadonlyDbManagerForFnam(const ScenarioDbManager &manager, const QString &fnam,
                                                   const ScenarioModelBuilder &buildModels)
{
    return makeReadonlyDbManager(manager.deviceConfigRepo(), manager.dspLibrary(), fnam, buildModels);
}

bool readProject(ScenarioDbManager &manager, const QString &fnam, QStringList *repairs, QString *refusal)
{
    // Copies that killed saves of this file left beside it.
    Zan::removeStaleCopies(fnam);
    // Has to come before the file is read: afterwards the waiting changes would be applied to the
    // data of the new project.
    settlePendingChanges(manager);
    const bool result = readScenarioFile(manager.database(), fnam, fixturesOf(manager), repairs, refusal);
    // Done even if reading failed, so that the models show what the database holds now, whichever
    // data that is.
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
    // As in readProject(), changes made on the old data must be settled before that data goes.
    settlePendingChanges(manager);
    const bool result = clearScenarioData(manager.database(), fixturesOf(manager));
    reloadAfterReplacing(manager);
    return result;
}

// Does nothing for a manager without a presets model.
void fixHighLevelConsistency(ScenarioDbManager &manager)
{
    if (PresetsSystemModel *presets = manager.part<PresetsSystemModel>())
        presets->restoreConsistencyWithSubsystems();
}

// Returns the first problem found, so the order of the checks is their priority: the database
// itself, then missing definitions, devices and areas, the virtual matrix preset, compatibility,
// routing and last the other presets. PresetsBroken thus means that all checks before it passed. A
// model the manager doesn't have is skipped.
ScenarioDbManager::FileState fileState(const ScenarioDbManager &manager)
{
    using State = ScenarioDbManager::FileState;
    if (!manager.isOpen())
        return State::NotOpen;
    // A setup that stopped short: on a damaged file (checked again only here, at no cost to a sound
    // one), or on data it could not use.
    if (manager.stage() != 2) {
        const bool damaged = Zan::quickCheck(manager.database()).kind == Zan::DatabaseFindings::Damage
                             || verifyApplicationDatabase(manager.database()) == State::Damaged;
        return damaged ? State::Damaged : State::Inconsistent;
    }
    // From here on the setup is complete. Okay and Legacy go on to the checks of the models, and
    // whichever of the two it was is returned at the end if these find nothing.
    const State stored = verifyApplicationDatabase(manager.database());
    if (stored != State::Okay && stored != State::Legacy)
        return stored;
    const auto *devices = manager.part<DevicesModel>();
    const auto *listeners = manager.part<ListenerObjectsModel>();
    const auto *presets = manager.part<PresetsSystemModel>();
    const auto *routing = manager.part<RoutingModel>();
    if (devices && (devices->areDsdsMissing() || devices->areDddsMissing()))
        return State::DefinitionsMissing;
    if ((devices && !devices->validateDevices()) || (listeners && !listeners->validateAreas()))
        return State::Inconsistent;
    if (presets && !presets->validateVMPreset())
        return State::VirtualMatrixPresetInvalid;
    if (devices && !devices->validatePresetCompat())
        return State::DefinitionsIncompatible;
    // A contradiction in the routing counts as an inconsistent scenario, while mere gaps get a
    // state of their own.
    switch (routing ? routing->validateRouting() : 0) {
    case int(RoutingCheck::Inconsistent):
        return State::Inconsistent;
    case int(RoutingCheck::Incomplete):
        return State::RoutingDefective;
    default:
        break;
    }
    if (presets && !presets->validatePresets())
        return State::PresetsBroken;
    return stored;
}

// Counts of zero are left out: 2 speaker systems, 0 amps, 3 areas and 0 presets give two entries
// joined by a comma, and "(Empty)" appears only if all four are zero. The non-breaking spaces keep
// a number and its noun on one line.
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

// A manager whose setup stopped early may have no scenario or models; the name is then empty and
// the counts are 0, so the summary can still be shown.
QString compileHtmlSummary(const ScenarioDbManager &manager)
{
    const QString name = manager.scenario() ? manager.scenario()->get(CommonField::Name) : QString();
    const auto *devices = manager.part<DevicesModel>();
    const auto *listeners = manager.part<ListenerObjectsModel>();
    const auto *presets = manager.part<PresetsSystemModel>();
    return summaryHtml(name, devices ? devices->nSpeakerSystems() : 0, devices ? devices->nDspAmps() : 0, listeners ? listeners->listenerAreas().size() : 0,
                       presets ? presets->nNonVirtualPresets() : 0);
}

} // namespace Qel
