/*
 * Tests the manager that owns a scenario database: opening and configuring it, registering models,
 * reloading them, saving their pending changes and turning changes into signals. The
 * ManagerWithScenario fixture inserts a version 11 scenario row and two items, then creates the
 * Scenario and two models, and each test registers the models it needs. A model has to be added
 * before reloadModels fills it, and edits stay pending in its objects until they are saved by
 * force or on closing. Signal spies count the notifications, so a signal sent twice fails as well
 * as one not sent.
 */
#include "storefixture.h"

#include "qel/store/scenario.h"
#include "support/logcapture.h"
#include "support/persistentobjectaccess.h"

#include <QDir>
#include <QSignalSpy>
#include <QStandardPaths>

using StoreTest::ItemObject;
using StoreTest::ItemsModel;
using StoreTest::SeqModel;
using StoreTest::StoreDb;

namespace {

const char *ScenarioTable = "CREATE TABLE scenario(id INTEGER PRIMARY KEY, file_version INTEGER, name TEXT,"
                            " description TEXT, temperature REAL, coherent_threshold INTEGER,"
                            " excitation_spectrum INTEGER, system_input_voltage REAL, listener_colour_index INTEGER);";

TEST(TransitionLock, NestedLocksFinishOnceAlsoWhenAnExceptionLeavesTheScope)
{
    StoreDb store;
    Qel::ScenarioDbManager *manager = store.manager();
    QSignalSpy finished(manager, &Qel::ScenarioDbManager::transitionFinished);
    // The throw leaves the block while outer is still alive, so only its destructor can end the
    // transition. The inner lock has ended by then without a signal, since an outer one was still
    // held.
    try {
        Qel::ScenarioDbManager::TransitionLock outer(manager);
        {
            Qel::ScenarioDbManager::TransitionLock inner(manager);
            EXPECT_TRUE(manager->isInTransition());
        }
        EXPECT_EQ(finished.count(), 0);
        EXPECT_TRUE(manager->isInTransition());
        throw Zan::Exception("step failed");
    } catch (const Zan::Exception &) {
    }
    EXPECT_EQ(finished.count(), 1);
    EXPECT_FALSE(manager->isInTransition());
    // A null manager is accepted, both here and when the lock is destroyed at the end of the test.
    Qel::ScenarioDbManager::TransitionLock none(nullptr);
}

TEST(ScenarioDbManagerRegistry, PartsAreFoundByClass)
{
    StoreDb store;
    Qel::ScenarioDbManager *manager = store.manager();
    EXPECT_EQ(manager->part<ItemsModel>(), nullptr);
    auto *items = new ItemsModel(manager);
    auto *seq = new SeqModel(manager);
    manager->addModel(items);
    manager->addPart(seq);
    EXPECT_EQ(manager->part<ItemsModel>(), items);
    EXPECT_EQ(manager->part<SeqModel>(), seq);
    // A lookup by base class finds derived parts too and returns the one registered first, so the
    // order of registration decides the answer.
    EXPECT_EQ(manager->part<Qel::AbstractPersistentObjectsModel>(), items); // the first registered
    // The registry must not keep a dangling pointer: once a part is deleted, looking it up gives
    // null again.
    delete seq;
    EXPECT_EQ(manager->part<SeqModel>(), nullptr);
}

class ManagerWithScenario : public ::testing::Test
{
protected:
    ManagerWithScenario()
    {
        store.exec(ScenarioTable);
        store.exec("INSERT INTO scenario VALUES(1, 11, 'My System Setup', '', 20.0, 50, 4, 2.45, 0);");
        // The second item is called 'group' because the predicate in the user change test leaves
        // out objects of that name. Item 1 is at row 0 and item 2 at row 1.
        store.exec("INSERT INTO item(id, name) VALUES(1, 'a'), (2, 'group');");
        manager = store.manager();
        manager->makeScenario();
        items = new ItemsModel(manager);
        seq = new SeqModel(manager);
    }

    StoreDb store;
    Qel::ScenarioDbManager *manager = nullptr;
    ItemsModel *items = nullptr;
    SeqModel *seq = nullptr;
};

TEST_F(ManagerWithScenario, ReloadSkipsModelsNewerThanTheFileAndSignalsTheEnd)
{
    store.exec("INSERT INTO seq VALUES(1, 'x');");
    // 12 is the lowest file version this model is loaded for. The file says 11, so seq stays empty
    // although its table has a row; items is added without a version and is loaded.
    manager->addModel(seq, 12);
    manager->addModel(items);
    bool reloadingSeen = false;
    // Samples the flag in the middle of the reload, when the model resets. Reading it after
    // reloadModels has returned would only show that it was cleared.
    QObject::connect(items, &QAbstractItemModel::modelReset, [&] { reloadingSeen = manager->isReloading(); });
    QSignalSpy reloaded(manager, &Qel::ScenarioDbManager::modelsReloaded);
    QSignalSpy summary(manager, &Qel::ScenarioDbManager::summaryChanged);
    manager->reloadModels();
    EXPECT_EQ(manager->getFileVersion(), 11);
    EXPECT_EQ(items->rowCount(), 2);
    EXPECT_EQ(seq->rowCount(), 0);
    EXPECT_TRUE(reloadingSeen);
    EXPECT_FALSE(manager->isReloading());
    EXPECT_EQ(reloaded.count(), 1);
    EXPECT_EQ(summary.count(), 1);

    // The version is read again on each reload, so raising it to 12 is enough for the second
    // reload to fill seq.
    store.exec("UPDATE scenario SET file_version = 12;");
    manager->reloadModels();
    EXPECT_EQ(seq->rowCount(), 1);
}

TEST_F(ManagerWithScenario, AFailingReloadClearsTheReloadingFlag)
{
    manager->addModel(items);
    store.exec("DROP TABLE item_member;");
    store.exec("DROP TABLE item;");
    // The exception reaches the caller, and the flag still has to be cleared on the way out.
    // Otherwise the manager would claim to be reloading from then on.
    EXPECT_THROW(manager->reloadModels(), Zan::DbSelectFailed);
    EXPECT_FALSE(manager->isReloading());
}

TEST_F(ManagerWithScenario, UserChangesFollowThePredicateAndTheScenarioRow)
{
    manager->addModel(items);
    // Decides whether a change to an object counts as made by the user. The null test comes first
    // because the name is read through the pointer.
    manager->connectModel(items, [](const Qel::AbstractPersistentObject *o) {
        return o && Qel::readText(*o, "name") != "group";
    });
    manager->reloadModels();
    // The spies are made after the reload, so signals from the first loading are not counted.
    QSignalSpy userChanges(manager, &Qel::ScenarioDbManager::userChange);
    QSignalSpy summary(manager, &Qel::ScenarioDbManager::summaryChanged);
    Qel::writeText(*items->item(1), "note", "changed"); // the "group" row: no user change
    EXPECT_EQ(userChanges.count(), 0);
    Qel::writeText(*items->item(0), "note", "changed");
    EXPECT_EQ(userChanges.count(), 1);

    store.exec("INSERT INTO item(id, name) VALUES(3, 'group');");
    // The row was changed by SQL behind the model's back, and updateCache is what makes the model
    // notice. The new row is named 'group', so the count stays at 1.
    items->updateCache();
    EXPECT_EQ(userChanges.count(), 1);
    store.exec("DELETE FROM item WHERE id = 3;");
    items->updateCache();
    EXPECT_EQ(userChanges.count(), 1);
    // The predicate is applied to removed rows too: deleting the 'group' row above left the count
    // at 1, and deleting item 1 raises it to 2.
    store.exec("DELETE FROM item WHERE id = 1;");
    items->updateCache();
    EXPECT_EQ(userChanges.count(), 2);

    // A write to the scenario row counts as a user change without passing the predicate, which
    // sees only objects of the connected model. The summary follows the name but not the
    // description.
    manager->scenario()->set(Qel::ScenarioField::Description, QStringLiteral("new"));
    EXPECT_EQ(userChanges.count(), 3);
    EXPECT_EQ(summary.count(), 0);
    manager->scenario()->set(Qel::CommonField::Name, QStringLiteral("renamed"));
    EXPECT_EQ(summary.count(), 1);
}

TEST_F(ManagerWithScenario, ForceSaveAllWritesEveryPendingChangeOrKeepsThemAll)
{
    manager->addModel(items);
    manager->reloadModels();
    Qel::writeText(*items->item(0), "name", "one");
    Qel::writeText(*items->item(1), "name", "two");
    EXPECT_TRUE(manager->forceSaveAllPendingChanges());
    EXPECT_EQ(store.stored("SELECT group_concat(name) FROM item;"), "one,two");
    EXPECT_FALSE(items->item(0)->hasPendingChanges());

    Qel::writeText(*items->item(0), "name", "three");
    Qel::writeText(*items->item(1), "gain", 7.5);
    // Lets the update of item 1 pass and aborts that of item 2, so that a save without a common
    // transaction would leave "three" in the table.
    store.exec("CREATE TRIGGER refuse BEFORE UPDATE ON item WHEN NEW.id = 2 BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    LogCapture log;
    EXPECT_FALSE(manager->forceSaveAllPendingChanges());
    EXPECT_TRUE(log.has(QtCriticalMsg, {"forceSaveAllPendingChanges:", "refused"}));
    EXPECT_EQ(store.stored("SELECT group_concat(name) FROM item;"), "one,two");
    // Both objects stay pending, including item 1, whose own update was not refused. The rollback
    // took that one back as well, and dropping its pending state would lose the edit.
    EXPECT_TRUE(items->item(0)->hasPendingChanges());
    EXPECT_TRUE(items->item(1)->hasPendingChanges());
}

TEST_F(ManagerWithScenario, ClosingSavesWhatIsStillPending)
{
    manager->addModel(items);
    manager->reloadModels();
    Qel::writeText(*items->item(0), "name", "saved on close");
    // Nothing was saved explicitly before this, so closing alone must write the pending name.
    store.close();
    EXPECT_EQ(store.stored("SELECT name FROM item WHERE id=1;"), "saved on close");
}

TEST_F(ManagerWithScenario, NotificationsBecomeSignals)
{
    manager->addModel(items);
    manager->reloadModels();
    QSignalSpy devices(manager, &Qel::ScenarioDbManager::deviceRemoved);
    QSignalSpy presets(manager, &Qel::ScenarioDbManager::presetRemoved);
    QSignalSpy listeners(manager, &Qel::ScenarioDbManager::listenerObjectRemoved);
    manager->notifyDeviceRemoved();
    // Passes the object on as the signal's argument, whereas the device notification above is only
    // counted. The checks below compare addresses, so the receiver gets the same object.
    manager->notifyPresetRemoved(items->object(0));
    manager->notifyListenerObjRemoved(items->object(1));
    EXPECT_EQ(devices.count(), 1);
    // An ASSERT, because at(0) on an empty spy would be out of range.
    ASSERT_EQ(presets.count(), 1);
    EXPECT_EQ(presets.at(0).at(0).value<const Qel::AbstractPersistentObject *>(), items->object(0));
    ASSERT_EQ(listeners.count(), 1);
    EXPECT_EQ(listeners.at(0).at(0).value<const Qel::AbstractPersistentObject *>(), items->object(1));
}

TEST(ScenarioDbManagerNames, NumberedConnectionsCountUpAndUseableStatesAreThree)
{
    const QString first = Qel::ScenarioDbManager::nextReadonlyConnectionName();
    const QString second = Qel::ScenarioDbManager::nextReadonlyConnectionName();
    ASSERT_TRUE(first.startsWith("readonly_scenario_"));
    // "readonly_scenario_" is 18 characters long, so mid(18) leaves the number: after
    // "readonly_scenario_4" comes "readonly_scenario_5". Comparing the two names avoids assuming a
    // first number, since other tests may have drawn from the counter already.
    EXPECT_EQ(second, QStringLiteral("readonly_scenario_%1").arg(first.mid(18).toInt() + 1));
    EXPECT_TRUE(Qel::ScenarioDbManager::nextTemporaryConnectionName().startsWith("tmp_scenario_"));
    EXPECT_EQ(Qel::ScenarioDbManager::applicationConnectionName(), "scenario");

    using S = Qel::ScenarioDbManager::FileState;
    for (S state : {S::Okay, S::Legacy, S::NotAScenario, S::Inconsistent, S::RoutingDefective,
                    S::VirtualMatrixPresetInvalid, S::PresetsBroken, S::NotOpen, S::DefinitionsMissing,
                    S::DefinitionsIncompatible, S::TooNew}) {
        SCOPED_TRACE(int(state));
        EXPECT_EQ(Qel::ScenarioDbManager::isUseable(state), state == S::Okay || state == S::Legacy || state == S::PresetsBroken);
    }
}

TEST(ScenarioDbManagerOpening, TheApplicationDatabaseGetsItsFolderAndAReadOnlyOneNeverWrites)
{
    // Test mode: the data location is a folder below the home's test paths. Other tests may use it
    // too, so only an empty one is removed to see it made again.
    const QString dataDir = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    // The file has to go before its folder, since rmdir removes only an empty one. Neither result
    // is checked, because both may be absent already.
    QFile::remove(Qel::ScenarioDbManager::standardProjectFnam());
    QDir().rmdir(dataDir);
    {
        auto manager = Qel::ScenarioDbManager::own(new Qel::ScenarioDbManager("app_open_test"));
        ASSERT_TRUE(manager->openApplicationDb());
        manager->configureDb(Qel::ScenarioDbManager::DbOperationMode::ApplicationDb);
        // Leaves a scenario table in the file for the read-only part below. Without it the INSERT
        // there would fail for lack of a table and prove nothing about write access.
        EXPECT_TRUE(QSqlQuery(manager->database()).exec(ScenarioTable));
    }
    EXPECT_TRUE(QFileInfo::exists(Qel::ScenarioDbManager::standardProjectFnam()));
    EXPECT_TRUE(Qel::ScenarioDbManager::standardProjectFnam().startsWith(dataDir));
    {
        auto readonly = Qel::ScenarioDbManager::own(
            new Qel::ScenarioDbManager(Qel::ScenarioDbManager::nextReadonlyConnectionName()));
        ASSERT_TRUE(readonly->openReadonlyDb(Qel::ScenarioDbManager::standardProjectFnam()));
        EXPECT_FALSE(QSqlQuery(readonly->database()).exec("INSERT INTO scenario(id) VALUES(1);"));
    }
    {
        auto unreadable = Qel::ScenarioDbManager::own(
            new Qel::ScenarioDbManager(Qel::ScenarioDbManager::nextReadonlyConnectionName()));
        EXPECT_FALSE(unreadable->openReadonlyDb(dataDir + "/no/such/file.cvp"));
        EXPECT_FALSE(unreadable->isOpen());
    }
    QFile::remove(Qel::ScenarioDbManager::standardProjectFnam());
}

TEST(ScenarioDbManagerOpening, ATemporaryDatabaseLivesInItsOwnFolder)
{
    // Declared outside the block to keep the path after the manager is gone: the file has to exist
    // while the manager lives and to have vanished once it is destroyed.
    QString fnam;
    {
        auto manager = Qel::ScenarioDbManager::own(
            new Qel::ScenarioDbManager(Qel::ScenarioDbManager::nextTemporaryConnectionName()));
        ASSERT_TRUE(manager->openTmpDb());
        manager->configureDb(Qel::ScenarioDbManager::DbOperationMode::TemporaryDb);
        fnam = manager->database().databaseName();
        EXPECT_TRUE(QSqlQuery(manager->database()).exec(ScenarioTable));
        EXPECT_TRUE(QFileInfo::exists(fnam));
    }
    EXPECT_FALSE(QFileInfo::exists(fnam));
}

} // namespace
