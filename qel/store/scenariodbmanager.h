#pragma once

#include <QObject>
#include <QPointer>
#include <QSqlDatabase>
#include <QString>
#include <QVector>

#include <functional>
#include <memory>

namespace Qel {

class AbstractPersistentObject;
class AbstractPersistentObjectsModel;
class DCRUniversal;
class DspLibrary;
class Scenario;

// Owns one SQLite connection holding one scenario database, the scenario row and the object models
// of the scenario. It stands below the folders of those models and so never names them: they are
// registered (addModel, addPart) and found again with part<T>(). Makers and project operations
// live above it.
class ScenarioDbManager : public QObject
{
    Q_OBJECT

public:
    enum class DbOperationMode { ApplicationDb = 0, TemporaryDb = 1 };
    Q_ENUM(DbOperationMode)

    enum class FileState {
        Okay = 0,
        Legacy = 1,
        NotAScenario = 2,
        Inconsistent = 3,
        RoutingDefective = 4,
        VirtualMatrixPresetInvalid = 5,
        PresetsBroken = 6,
        NotOpen = 7,
        DefinitionsMissing = 8,
        DefinitionsIncompatible = 9,
        TooNew = 10,
        Damaged = 11, // SQLite's quick check finds the file damaged, or a scenario table is a view
    };
    Q_ENUM(FileState)

    // The owning pointer every maker returns: its deleter deletes the manager and then removes its
    // connection from the driver's registry.
    using Ptr = std::unique_ptr<ScenarioDbManager, void (*)(ScenarioDbManager *)>;
    static Ptr own(ScenarioDbManager *manager);

    // Multi-step edits hold one; transitionFinished follows when the outermost one ends, also when
    // an exception leaves its scope. A null manager makes it do nothing.
    class TransitionLock
    {
    public:
        explicit TransitionLock(ScenarioDbManager *manager);
        ~TransitionLock();
        TransitionLock(const TransitionLock &) = delete;
        TransitionLock &operator=(const TransitionLock &) = delete;

    private:
        ScenarioDbManager *m_manager;
    };

    // Registers the connection under its name; the libraries are not owned.
    explicit ScenarioDbManager(const QString &connectionName, const DCRUniversal *deviceConfigRepo = nullptr,
                               const DspLibrary *dspLibrary = nullptr, QObject *parent = nullptr);
    ~ScenarioDbManager() override;

    // Connection names: the application's, and the next numbered read-only and temporary ones
    // (each counter counts up for the whole process).
    static QString applicationConnectionName();
    static QString nextReadonlyConnectionName();
    static QString nextTemporaryConnectionName();

    // The working database: "scenario" in the application's local data directory.
    static QString standardProjectFnam();
    // The folder of the system-design assets handed to every new scenario row (":/kep").
    static QString assetDir();
    static void setAssetDir(const QString &dir);

    static bool isUseable(FileState state);

    // The three ways of opening; false, with a critical log, when the database cannot be opened
    // (the manager then reports NotOpen). The data directory is created when missing.
    bool openApplicationDb();
    bool openReadonlyDb(const QString &fnam);
    bool openTmpDb();
    // The pragmas of the mode, each unchecked. Only the application's database is compacted when
    // the manager goes.
    void configureDb(DbOperationMode mode);

    QSqlDatabase database() const;
    QString connectionName() const;
    bool isOpen() const;
    bool isReadOnly() const;

    // 0 after construction, 1 while the models are loaded, 2 when ready.
    int stage() const;
    void setStage(int stage);

    // The scenario row, null until made.
    Scenario *scenario() const;
    // Makes the scenario row over the connection and the asset directory and relays its changes.
    Scenario *makeScenario();
    // The scenario row's file_version; 0 without a scenario row.
    int getFileVersion() const;

    const DCRUniversal *deviceConfigRepo() const;
    const DspLibrary *dspLibrary() const;

    // Registry. Parts are not owned (those made with the manager as parent die with it).
    void addPart(QObject *part);
    template <class T>
    T *part() const
    {
        for (const QPointer<QObject> &p : parts())
            if (T *found = qobject_cast<T *>(p.data()))
                return found;
        return nullptr;
    }
    // Registers a model as a part and appends it to the order of reload and forced save; a model
    // with a minimum file version is skipped for older files.
    void addModel(AbstractPersistentObjectsModel *model, int minFileVersion = 0);
    // Relays the model's row changes and object changes as userChange (none while the models reload);
    // a predicate limits which rows' objects count as user changes (all when none is given).
    void connectModel(AbstractPersistentObjectsModel *model,
                      std::function<bool(const AbstractPersistentObject *)> countsAsUserChange = {});

    bool isInTransition() const;
    bool isReloading() const;

    // Reload the scenario row (and the registered models); the reloading flag is cleared also when
    // a reload throws.
    void reloadModels();
    void reloadScenarioOnly();
    // Saves every object with unsaved changes in one transaction; false (rolled back, the changes
    // still pending) when that fails.
    bool forceSaveAllPendingChanges();
    // Every object forgets its unsaved changes: for callers about to replace the data.
    void discardPendingChanges();

    // Called by the removal code of objects; the owners of the models react to the signals.
    void notifyDeviceRemoved();
    void notifyPresetRemoved(const AbstractPersistentObject *preset);
    void notifyListenerObjRemoved(const AbstractPersistentObject *listenerObject);

signals:
    void userChange();
    void summaryChanged();
    void modelsReloaded();
    void transitionFinished();
    void deviceRemoved();
    void presetRemoved(const Qel::AbstractPersistentObject *preset);
    void listenerObjectRemoved(const Qel::AbstractPersistentObject *listenerObject);
    // A save of an object failed; the object keeps its changes and retries on its next save.
    void saveFailed(const QString &table, int id);

private:
    template <class F>
    void whileReloading(F reload);
    void relayUserChange();
    const QVector<QPointer<QObject>> &parts() const;

    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace Qel
