/*
 * Owns one SQLite connection and steers what is read and written through it: the scenario row and
 * the registered models. A database is opened and configured first, then the scenario is made and
 * the models reload, gated by the file version that row holds. Changes from the scenario and from
 * connected models meet in relayUserChange(), which is silent while the reloading flag is set.
 * Saving runs over the models in one transaction, and destruction saves, discards and closes in
 * that order.
 */
#include "qel/store/scenariodbmanager.h"
#include "qel/store/scenariofieldkeys.h"
#include "qel/store/scenarioschema.h"

#include "qel/logging.h"
#include "qel/store/abstractpersistentobjectsmodel.h"
#include "qel/store/forcedsaverecord.h"
#include "qel/store/scenario.h"
#include "zan/common/exception.h"

#include <QDir>
#include <algorithm>
#include <QFileInfo>
#include <QPointer>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace Qel {

namespace {

// Shared by the whole process; makeScenario() reads it when it builds a scenario, so a later
// setAssetDir() does not reach one already built.
QString &assetDirectory()
{
    static QString dir = QStringLiteral(":/kep");
    return dir;
}

// Raised with each name handed out, so names do not repeat within a process: readonly_scenario_0,
// then readonly_scenario_1. A repeated name would make addDatabase() replace the connection
// already registered under it.
int readonlyCounter = 0;
int temporaryCounter = 0;

} // namespace

struct ScenarioDbManager::Private
{
    struct RegisteredModel
    {
        // Turns null when the model is deleted elsewhere; the loops that call into models test it
        // first.
        QPointer<AbstractPersistentObjectsModel> model;
        // The lowest file version at which reloadModels() reloads this model; saving and
        // discarding ignore it.
        int minFileVersion;
    };

    QSqlDatabase db;
    Scenario *scenario = nullptr;
    const DCRUniversal *deviceConfigRepo = nullptr;
    const DspLibrary *dspLibrary = nullptr;
    QVector<QPointer<QObject>> parts;
    QVector<RegisteredModel> models;
    // Number of live TransitionLocks that hold this manager; above 0 means in transition.
    int transitionDepth = 0;
    bool reloading = false;
    bool readOnly = false;
    bool vacuumOnClose = false;
    // Holds the folder of a temporary database for as long as the manager lives; null for the
    // other kinds.
    std::unique_ptr<QTemporaryDir> tmpDir;
    int stage = 0;
};

// The name is copied before the delete, as the manager takes its handle with it. removeDatabase()
// must come after, because Qt warns about a connection still in use while a handle to it exists.
ScenarioDbManager::Ptr ScenarioDbManager::own(ScenarioDbManager *manager)
{
    return Ptr(manager, [](ScenarioDbManager *m) {
        const QString name = m->connectionName();
        delete m;
        QSqlDatabase::removeDatabase(name);
    });
}

// Locks nest by counting, and a null manager makes the lock do nothing. With two locks alive the
// depth is 2; ending one leaves 1 and stays silent, ending the other reaches 0 and emits
// transitionFinished().
ScenarioDbManager::TransitionLock::TransitionLock(ScenarioDbManager *manager) : m_manager(manager)
{
    if (m_manager)
        ++m_manager->d->transitionDepth;
}

ScenarioDbManager::TransitionLock::~TransitionLock()
{
    if (m_manager && --m_manager->d->transitionDepth == 0)
        emit m_manager->transitionFinished();
}

ScenarioDbManager::ScenarioDbManager(const QString &connectionName, const DCRUniversal *deviceConfigRepo,
                                     const DspLibrary *dspLibrary, QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Private>())
{
    d->db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    d->deviceConfigRepo = deviceConfigRepo;
    d->dspLibrary = dspLibrary;
    // The removal signals carry the object across queued connections and signal spies.
    qRegisterMetaType<const AbstractPersistentObject *>();
}

// Unregistered child models are added to the list first because both the save and the discard walk
// only that list.
ScenarioDbManager::~ScenarioDbManager()
{
    // Models made with the manager as parent but never registered are children all the same.
    for (AbstractPersistentObjectsModel *model :
         findChildren<AbstractPersistentObjectsModel *>(QString(), Qt::FindDirectChildrenOnly))
        if (std::none_of(d->models.cbegin(), d->models.cend(), [model](const Private::RegisteredModel &r) { return r.model == model; }))
            d->models.append({model, 0});
    if (d->db.isOpen()) {
        // Nothing set by the user is dropped when the manager goes: what the objects still hold
        // is saved now, while the connection is open, and no object writes afterwards.
        if (!d->readOnly)
            forceSaveAllPendingChanges();
    }
    // Comes after the save, since a failed save starts the objects' timers again through
    // pendAgain(). Child models are deleted later still, by the QObject base, when the connection
    // is already closed.
    discardPendingChanges();
    if (d->db.isOpen()) {
        // VACUUM cannot run inside a transaction, so it waits until the save has committed or
        // rolled back.
        if (d->vacuumOnClose)
            QSqlQuery(d->db).exec(QStringLiteral("VACUUM;"));
    }
    d->db.close();
    // The folder is removed only after the connection has let go of the file in it.
    d->tmpDir.reset();
}

QSqlDatabase ScenarioDbManager::database() const
{
    return d->db;
}

QString ScenarioDbManager::connectionName() const
{
    return d->db.connectionName();
}

bool ScenarioDbManager::isOpen() const
{
    return d->db.isOpen();
}

bool ScenarioDbManager::isReadOnly() const
{
    return d->readOnly;
}

int ScenarioDbManager::stage() const
{
    return d->stage;
}

void ScenarioDbManager::setStage(int stage)
{
    d->stage = stage;
}

Scenario *ScenarioDbManager::scenario() const
{
    return d->scenario;
}

const DCRUniversal *ScenarioDbManager::deviceConfigRepo() const
{
    return d->deviceConfigRepo;
}

const DspLibrary *ScenarioDbManager::dspLibrary() const
{
    return d->dspLibrary;
}

bool ScenarioDbManager::isInTransition() const
{
    return d->transitionDepth > 0;
}

bool ScenarioDbManager::isReloading() const
{
    return d->reloading;
}

const QVector<QPointer<QObject>> &ScenarioDbManager::parts() const
{
    return d->parts;
}

QString ScenarioDbManager::applicationConnectionName()
{
    return QStringLiteral("scenario");
}

QString ScenarioDbManager::nextReadonlyConnectionName()
{
    return QStringLiteral("readonly_scenario_%1").arg(readonlyCounter++);
}

QString ScenarioDbManager::nextTemporaryConnectionName()
{
    return QStringLiteral("tmp_scenario_%1").arg(temporaryCounter++);
}

QString ScenarioDbManager::standardProjectFnam()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation))
        .absoluteFilePath(QStringLiteral("scenario"));
}

QString ScenarioDbManager::assetDir()
{
    return assetDirectory();
}

void ScenarioDbManager::setAssetDir(const QString &dir)
{
    assetDirectory() = dir;
}

// Legacy files and files with broken presets still count as useable; any state not listed here
// does not.
bool ScenarioDbManager::isUseable(FileState state)
{
    return state == FileState::Okay || state == FileState::Legacy || state == FileState::PresetsBroken;
}

// SQLite creates a missing file but not the folders above it, hence the mkpath() before opening.
bool ScenarioDbManager::openApplicationDb()
{
    const QString fnam = standardProjectFnam();
    // A first start finds no data directory yet.
    QDir().mkpath(QFileInfo(fnam).absolutePath());
    d->db.setDatabaseName(fnam);
    if (!d->db.open()) {
        qCCritical(lcScenario) << "Couldn't open application DB." << d->db.lastError().text() << fnam;
        return false;
    }
    qCDebug(lcScenario) << "DB opened:" << d->db.lastError().text() << fnam;
    return true;
}

bool ScenarioDbManager::openReadonlyDb(const QString &fnam)
{
    // Set before the attempt, so the destructor skips the forced save whether or not the file
    // opens.
    d->readOnly = true;
    d->db.setDatabaseName(fnam);
    // Connect options take effect only when set before open().
    d->db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    if (!d->db.open()) {
        qCDebug(lcScenario) << "Couldn't open" << fnam << d->db.lastError().text();
        return false;
    }
    return true;
}

bool ScenarioDbManager::openTmpDb()
{
    // Kept in the manager because QTemporaryDir deletes its folder when destroyed; a local one
    // would take the database away on return.
    d->tmpDir = std::make_unique<QTemporaryDir>();
    if (!d->tmpDir->isValid()) {
        qCCritical(lcScenario) << "Failed to create temporary dir" << d->tmpDir->errorString();
        return false;
    }
    const QString fnam = d->tmpDir->filePath(QStringLiteral("tmp_scenario"));
    d->db.setDatabaseName(fnam);
    if (!d->db.open()) {
        qCCritical(lcScenario) << "Couldn't open temporary DB." << d->db.lastError().text() << fnam;
        return false;
    }
    qCDebug(lcScenario) << "Tmp DB opened:" << d->db.lastError().text() << fnam;
    return true;
}

// Any mode other than ApplicationDb gets the temporary settings. Foreign keys are switched on in
// both, as SQLite keeps that setting per connection. The temporary set gives up durability for
// speed: no syncing, and the rollback journal in memory.
void ScenarioDbManager::configureDb(DbOperationMode mode)
{
    static const char *const application[] = {"PRAGMA foreign_keys=ON;", "PRAGMA journal_mode=TRUNCATE;",
                                              "PRAGMA main.locking_mode=EXCLUSIVE;", "PRAGMA synchronous=NORMAL;"};
    static const char *const temporary[] = {"PRAGMA foreign_keys=ON;", "PRAGMA synchronous=OFF;",
                                            "PRAGMA journal_mode=MEMORY;"};
    QSqlQuery query(d->db);
    if (mode == DbOperationMode::ApplicationDb) {
        for (const char *pragma : application)
            query.exec(QLatin1String(pragma));
        d->vacuumOnClose = true;
    } else {
        for (const char *pragma : temporary)
            query.exec(QLatin1String(pragma));
    }
}

// Replaces an earlier scenario, so pointers taken from scenario() before this call are no longer
// valid. A changed name emits summaryChanged() besides passing through relayUserChange().
Scenario *ScenarioDbManager::makeScenario()
{
    delete d->scenario;
    d->scenario = new Scenario(d->db, QDir(assetDir()), this);
    connect(d->scenario, &Scenario::somethingChanged, this, &ScenarioDbManager::relayUserChange);
    connect(d->scenario, &Scenario::somethingChanged, this, [this](const QString &key) {
        if (key == QLatin1String("name"))
            emit summaryChanged();
    });
    return d->scenario;
}

// Gives 0 when there is no scenario or its stored version cannot be read; reloadModels() then
// reloads only models registered with a minimum of 0 or less.
int ScenarioDbManager::getFileVersion() const
{
    return d->scenario ? fileVersionFromStored(d->scenario->get(ScenarioField::FileVersion)).value_or(0) : 0;
}

void ScenarioDbManager::addPart(QObject *part)
{
    if (part && !d->parts.contains(part))
        d->parts.append(part);
}

// Registration order matters: reloading, saving and discarding walk the models in this order.
void ScenarioDbManager::addModel(AbstractPersistentObjectsModel *model, int minFileVersion)
{
    addPart(model);
    d->models.append({model, minFileVersion});
}

// Without a filter every insertion, removal and object change counts. With one, a range counts as
// soon as one of its rows does: for rows 2 to 4, a match at 3 ends the search. Moves count
// regardless of the filter.
void ScenarioDbManager::connectModel(AbstractPersistentObjectsModel *model,
                                     std::function<bool(const AbstractPersistentObject *)> countsAsUserChange)
{
    // Rows that are about to go can still be asked; the answer is given when they are gone.
    auto removalCounts = std::make_shared<bool>(false);
    const auto anyRowCounts = [model, countsAsUserChange](int first, int last) {
        if (!countsAsUserChange)
            return true;
        for (int row = first; row <= last; ++row)
            if (countsAsUserChange(model->object(row)))
                return true;
        return false;
    };
    connect(model, &QAbstractItemModel::rowsInserted, this, [this, anyRowCounts](const QModelIndex &, int first, int last) {
        if (anyRowCounts(first, last))
            relayUserChange();
    });
    connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [anyRowCounts, removalCounts](const QModelIndex &, int first, int last) {
                *removalCounts = anyRowCounts(first, last);
            });
    // Reads the answer stored before the removal, through the flag both handlers share, and resets
    // it for the next one.
    connect(model, &QAbstractItemModel::rowsRemoved, this, [this, removalCounts] {
        if (*removalCounts)
            relayUserChange();
        *removalCounts = false;
    });
    connect(model, &QAbstractItemModel::rowsMoved, this, &ScenarioDbManager::relayUserChange);
    connect(model, &AbstractPersistentObjectsModel::objectChanged, this, [this, anyRowCounts](int row, const QString &) {
        if (anyRowCounts(row, row))
            relayUserChange();
    });
}

void ScenarioDbManager::relayUserChange()
{
    // What objects tell while the data is read anew (an auto-EQ subsystem's speakers, counted again on
    // the devices' reset) is the stored data shown again, not a change: after a refused file, which is
    // read anew as it was, it marked the project changed.
    if (!d->reloading)
        emit userChange();
}

// The flag is cleared before the two signals, so a change made by their receivers counts as the
// user's again. When the reload throws, the flag is cleared as well, the signals are left out and
// the exception goes on to the caller.
template <class F>
void ScenarioDbManager::whileReloading(F reload)
{
    d->reloading = true;
    try {
        reload();
    } catch (...) {
        d->reloading = false;
        throw;
    }
    d->reloading = false;
    emit summaryChanged();
    emit modelsReloaded();
}

// The scenario is reread first because the version that gates the models comes from its row. In a
// file of version 5, a model registered with 7 is passed over and one with 5 is reloaded.
void ScenarioDbManager::reloadModels()
{
    whileReloading([this] {
        if (d->scenario)
            d->scenario->reload();
        const int version = getFileVersion();
        for (const Private::RegisteredModel &registered : qAsConst(d->models))
            if (registered.model && version >= registered.minFileVersion)
                registered.model->reload();
    });
}

void ScenarioDbManager::reloadScenarioOnly()
{
    whileReloading([this] {
        if (d->scenario)
            d->scenario->reload();
    });
}

bool ScenarioDbManager::forceSaveAllPendingChanges()
{
    // The objects saved in the transaction get their changes back as pending when it is undone.
    const ForcedSaveRecord saved;
    // Nothing has been noted yet when the transaction fails to start, so there is nothing to make
    // pending again.
    if (!d->db.transaction()) {
        qCCritical(lcScenario) << "forceSaveAllPendingChanges:" << d->db.lastError().text();
        return false;
    }
    try {
        for (const Private::RegisteredModel &registered : qAsConst(d->models))
            if (registered.model)
                registered.model->forceSaveAllObjects();
    } catch (const Zan::Exception &e) {
        qCCritical(lcScenario) << "forceSaveAllPendingChanges:" << e.what();
        // Undone before pendAgain(), so the objects are pending again only once their writes are
        // out of the database.
        d->db.rollback();
        saved.pendAgain();
        return false;
    }
    if (!d->db.commit()) {
        qCCritical(lcScenario) << "Failed saving pending changes to db!" << d->db.lastError().text();
        // A failed commit can leave the transaction open in SQLite; the rollback ends it, so that
        // a later save can begin its own.
        d->db.rollback();
        saved.pendAgain();
        return false;
    }
    return true;
}

void ScenarioDbManager::discardPendingChanges()
{
    for (const Private::RegisteredModel &registered : qAsConst(d->models))
        if (registered.model)
            registered.model->discardPendingChanges();
}

void ScenarioDbManager::notifyDeviceRemoved()
{
    emit deviceRemoved();
}

// A receiver on a queued connection gets the pointer later, and nothing here keeps the preset
// alive until then.
void ScenarioDbManager::notifyPresetRemoved(const AbstractPersistentObject *preset)
{
    emit presetRemoved(preset);
}

void ScenarioDbManager::notifyListenerObjRemoved(const AbstractPersistentObject *listenerObject)
{
    emit listenerObjectRemoved(listenerObject);
}

} // namespace Qel
