#include "qel/store/scenariodbmanager.h"
#include "qel/store/scenarioschema.h"

#include "qel/logging.h"
#include "qel/store/abstractpersistentobjectsmodel.h"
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

QString &assetDirectory()
{
    static QString dir = QStringLiteral(":/kep");
    return dir;
}

int readonlyCounter = 0;
int temporaryCounter = 0;

} // namespace

ScenarioDbManager::Ptr ScenarioDbManager::own(ScenarioDbManager *manager)
{
    return Ptr(manager, [](ScenarioDbManager *m) {
        const QString name = m->connectionName();
        delete m;
        QSqlDatabase::removeDatabase(name);
    });
}

ScenarioDbManager::TransitionLock::TransitionLock(ScenarioDbManager *manager) : m_manager(manager)
{
    if (m_manager)
        ++m_manager->m_transitionDepth;
}

ScenarioDbManager::TransitionLock::~TransitionLock()
{
    if (m_manager && --m_manager->m_transitionDepth == 0)
        emit m_manager->transitionFinished();
}

ScenarioDbManager::ScenarioDbManager(const QString &connectionName, const DCRUniversal *deviceConfigRepo,
                                     const DspLibrary *dspLibrary, QObject *parent)
    : QObject(parent)
    , m_db(QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName))
    , m_deviceConfigRepo(deviceConfigRepo)
    , m_dspLibrary(dspLibrary)
{
    // The removal signals carry the object across queued connections and signal spies.
    qRegisterMetaType<const AbstractPersistentObject *>();
}

ScenarioDbManager::~ScenarioDbManager()
{
    // Models made with the manager as parent but never registered are children all the same.
    for (AbstractPersistentObjectsModel *model :
         findChildren<AbstractPersistentObjectsModel *>(QString(), Qt::FindDirectChildrenOnly))
        if (std::none_of(m_models.cbegin(), m_models.cend(), [model](const RegisteredModel &r) { return r.model == model; }))
            m_models.append({model, 0});
    if (m_db.isOpen()) {
        // Nothing set by the user is dropped when the manager goes: what the objects still hold
        // is saved now, while the connection is open, and no object writes afterwards.
        if (!m_readOnly)
            forceSaveAllPendingChanges();
    }
    discardPendingChanges();
    if (m_db.isOpen()) {
        if (m_vacuumOnClose)
            QSqlQuery(m_db).exec(QStringLiteral("VACUUM;"));
    }
    m_db.close();
    m_tmpDir.reset();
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

bool ScenarioDbManager::isUseable(FileState state)
{
    return state == FileState::Okay || state == FileState::Legacy || state == FileState::PresetsBroken;
}

bool ScenarioDbManager::openApplicationDb()
{
    const QString fnam = standardProjectFnam();
    // A first start finds no data directory yet.
    QDir().mkpath(QFileInfo(fnam).absolutePath());
    m_db.setDatabaseName(fnam);
    if (!m_db.open()) {
        qCCritical(lcScenario) << "Couldn't open application DB." << m_db.lastError().text() << fnam;
        return false;
    }
    qCDebug(lcScenario) << "DB opened:" << m_db.lastError().text() << fnam;
    return true;
}

bool ScenarioDbManager::openReadonlyDb(const QString &fnam)
{
    m_readOnly = true;
    m_db.setDatabaseName(fnam);
    m_db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    if (!m_db.open()) {
        qCDebug(lcScenario) << "Couldn't open" << fnam << m_db.lastError().text();
        return false;
    }
    return true;
}

bool ScenarioDbManager::openTmpDb()
{
    m_tmpDir = std::make_unique<QTemporaryDir>();
    if (!m_tmpDir->isValid()) {
        qCCritical(lcScenario) << "Failed to create temporary dir" << m_tmpDir->errorString();
        return false;
    }
    const QString fnam = m_tmpDir->filePath(QStringLiteral("tmp_scenario"));
    m_db.setDatabaseName(fnam);
    if (!m_db.open()) {
        qCCritical(lcScenario) << "Couldn't open temporary DB." << m_db.lastError().text() << fnam;
        return false;
    }
    qCDebug(lcScenario) << "Tmp DB opened:" << m_db.lastError().text() << fnam;
    return true;
}

void ScenarioDbManager::configureDb(DbOperationMode mode)
{
    static const char *const application[] = {"PRAGMA foreign_keys=ON;", "PRAGMA journal_mode=TRUNCATE;",
                                              "PRAGMA main.locking_mode=EXCLUSIVE;", "PRAGMA synchronous=NORMAL;"};
    static const char *const temporary[] = {"PRAGMA foreign_keys=ON;", "PRAGMA synchronous=OFF;",
                                            "PRAGMA journal_mode=MEMORY;"};
    QSqlQuery query(m_db);
    if (mode == DbOperationMode::ApplicationDb) {
        for (const char *pragma : application)
            query.exec(QLatin1String(pragma));
        m_vacuumOnClose = true;
    } else {
        for (const char *pragma : temporary)
            query.exec(QLatin1String(pragma));
    }
}

Scenario *ScenarioDbManager::makeScenario()
{
    delete m_scenario;
    m_scenario = new Scenario(m_db, QDir(assetDir()), this);
    connect(m_scenario, &Scenario::somethingChanged, this, &ScenarioDbManager::userChange);
    connect(m_scenario, &Scenario::somethingChanged, this, [this](const QString &key) {
        if (key == QLatin1String("name"))
            emit summaryChanged();
    });
    return m_scenario;
}

int ScenarioDbManager::getFileVersion() const
{
    return m_scenario ? fileVersionFromStored(m_scenario->get(QStringLiteral("file_version"))).value_or(0) : 0;
}

void ScenarioDbManager::addPart(QObject *part)
{
    if (part && !m_parts.contains(part))
        m_parts.append(part);
}

void ScenarioDbManager::addModel(AbstractPersistentObjectsModel *model, int minFileVersion)
{
    addPart(model);
    m_models.append({model, minFileVersion});
}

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
            emit userChange();
    });
    connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [anyRowCounts, removalCounts](const QModelIndex &, int first, int last) {
                *removalCounts = anyRowCounts(first, last);
            });
    connect(model, &QAbstractItemModel::rowsRemoved, this, [this, removalCounts] {
        if (*removalCounts)
            emit userChange();
        *removalCounts = false;
    });
    connect(model, &QAbstractItemModel::rowsMoved, this, &ScenarioDbManager::userChange);
    connect(model, &AbstractPersistentObjectsModel::objectChanged, this, [this, anyRowCounts](int row, const QString &) {
        if (anyRowCounts(row, row))
            emit userChange();
    });
}

template <class F>
void ScenarioDbManager::whileReloading(F reload)
{
    m_reloading = true;
    try {
        reload();
    } catch (...) {
        m_reloading = false;
        throw;
    }
    m_reloading = false;
    emit summaryChanged();
    emit modelsReloaded();
}

void ScenarioDbManager::reloadModels()
{
    whileReloading([this] {
        if (m_scenario)
            m_scenario->reload();
        const int version = getFileVersion();
        for (const RegisteredModel &registered : qAsConst(m_models))
            if (registered.model && version >= registered.minFileVersion)
                registered.model->reload();
    });
}

void ScenarioDbManager::reloadScenarioOnly()
{
    whileReloading([this] {
        if (m_scenario)
            m_scenario->reload();
    });
}

bool ScenarioDbManager::forceSaveAllPendingChanges()
{
    // The objects that had changes get them back as pending when the transaction is undone.
    std::vector<QPointer<AbstractPersistentObject>> pending;
    for (const RegisteredModel &registered : qAsConst(m_models))
        for (int row = 0; registered.model && row < registered.model->rowCount(); ++row)
            if (AbstractPersistentObject *o = registered.model->object(row); o && o->hasPendingChanges())
                pending.emplace_back(o);
    const auto pendAgain = [&pending] {
        for (const auto &o : pending)
            if (ApoHelper::isAlive(o))
                o->triggerSaveTimer();
    };
    if (!m_db.transaction()) {
        qCCritical(lcScenario) << "forceSaveAllPendingChanges:" << m_db.lastError().text();
        return false;
    }
    try {
        for (const RegisteredModel &registered : qAsConst(m_models))
            if (registered.model)
                registered.model->forceSaveAllObjects();
    } catch (const Zan::Exception &e) {
        qCCritical(lcScenario) << "forceSaveAllPendingChanges:" << e.what();
        m_db.rollback();
        pendAgain();
        return false;
    }
    if (!m_db.commit()) {
        qCCritical(lcScenario) << "Failed saving pending changes to db!" << m_db.lastError().text();
        m_db.rollback();
        pendAgain();
        return false;
    }
    return true;
}

void ScenarioDbManager::discardPendingChanges()
{
    for (const RegisteredModel &registered : qAsConst(m_models))
        if (registered.model)
            registered.model->discardPendingChanges();
}

void ScenarioDbManager::notifyDeviceRemoved()
{
    emit deviceRemoved();
}

void ScenarioDbManager::notifyPresetRemoved(const AbstractPersistentObject *preset)
{
    emit presetRemoved(preset);
}

void ScenarioDbManager::notifyListenerObjRemoved(const AbstractPersistentObject *listenerObject)
{
    emit listenerObjectRemoved(listenerObject);
}

} // namespace Qel
