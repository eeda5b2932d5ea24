/*
 * Exercises the document as a whole: the working preset and its write-back, device type changes,
 * and opening, clearing, importing and deleting in a project. Edits go to the preset in the
 * editor, and most cases then compare three places: the editor, the stored row and the signals
 * that announced the change. A write-back normally waits until the FIRs are designed, so a case
 * either waits for them, which lets the write happen within the call, or holds them back to look
 * at the time in between. Changes made by plain SQL bypass the list models, so the models are
 * reloaded where they have to see them.
 */
#include "documentfixture.h"

#include "qel/project/measurementlistmodel.h"
#include "qel/project/projectsettings.h"
#include "support/deviceids.h"
#include "support/projecttestsupport.h"
#include "zan/preset/floatvector.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treetags.h"

#include <QTimer>
#include <QSignalSpy>
#include <QStringList>

#include <functional>

namespace {

// The second half of an address is the row in the preset list; -1 there means that no row is being
// worked on, which is how a fresh document starts.
const PresetManager::Address Row0{nullptr, 0};
const PresetManager::Address Row1{nullptr, 1};

const Zan::TIAddr ProductLine = Zan::TIAddr::fromString(QStringLiteral("/device/speaker-meta/product-line-id"));

} // namespace

TEST_F(DocumentTest, FreshDatabaseStartsWithOneUnnamedCleanRow)
{
    EXPECT_EQ(manager->nPresets(), 1);
    EXPECT_EQ(presets()->presetName(0), QStringLiteral("<Unnamed Preset>"));
    EXPECT_FALSE(manager->working()->isWorkingPresetDirty());
    // The list has a row, yet none is the working one until a case sets it. Edits made before that
    // have no row to go to.
    EXPECT_EQ(manager->working()->workingPresetAddr(), (PresetManager::Address{nullptr, -1}));
    EXPECT_EQ(manager->currentDeviceTypeId(), 141_dti);

    // A second start over the same database keeps its rows.
    closeDocument();
    openDocument();
    EXPECT_EQ(manager->nPresets(), 1);
}

// Two requests arrive while the FIRs are held back. They must share one write, and both
// continuations must wait for it.
TEST_F(DocumentTest, RequestsWhileTheFirsRunGiveOneWriteAndTheirContinuationsInOrder)
{
    // The document of the set-up runs with normal FIRs, so it is closed and opened again with the
    // held ones.
    closeDocument();
    HeldFirs held;
    openDocument(&held);
    manager->working()->setWorkingPresetAddr(Row0);
    QSignalSpy smudged(manager.get(), &PresetManager::projectSmudged);
    setName(QStringLiteral("Edited"));
    setName(QStringLiteral("Edited twice"));
    // The second edit meets a project that is already smudged and does not announce it again.
    EXPECT_EQ(smudged.count(), 1);
    ASSERT_FALSE(manager->signalFlowSim()->allFirsComplete());

    QSignalSpy saving(manager->working(), &WorkingPresetKeeper::savingPreset);
    QSignalSpy finished(manager->working(), &WorkingPresetKeeper::finishedSavingPreset);
    QStringList ran;
    manager->working()->writeWorkingPresetChangesToDbIfNeeded([&] { ran << QStringLiteral("first"); });
    manager->working()->writeWorkingPresetChangesToDbIfNeeded([&] {
        ran << QStringLiteral("second");
        EXPECT_EQ(storedName(0), QStringLiteral("Edited twice")); // written before the continuations
    });
    EXPECT_TRUE(ran.isEmpty());
    // Each request announces the saving, but the end is announced once for both, as the count
    // after the release shows. A listener therefore cannot pair the two signals one to one.
    EXPECT_EQ(saving.count(), 2);
    EXPECT_EQ(saving.first().first().toString(), QStringLiteral("Edited twice"));
    EXPECT_NE(storedName(0), QStringLiteral("Edited twice"));

    held.release();
    ASSERT_TRUE(waitFor([&] { return finished.count() == 1; }));
    EXPECT_EQ(ran, (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
    EXPECT_FALSE(manager->working()->isWorkingPresetDirty());
    // Turns the event loop a little longer, so that a second write that was still queued would
    // show up in the count.
    QTest::qWait(20);
    EXPECT_EQ(finished.count(), 1);
}

TEST_F(DocumentTest, NothingToWriteRunsTheContinuationAtOnce)
{
    QSignalSpy saving(manager->working(), &WorkingPresetKeeper::savingPreset);
    QSignalSpy finished(manager->working(), &WorkingPresetKeeper::finishedSavingPreset);
    int ran = 0;
    setName(QStringLiteral("No row yet")); // dirty, but the row is -1
    manager->working()->writeWorkingPresetChangesToDbIfNeeded([&] { ++ran; });
    // Read directly after the call: with nothing to write, the continuation runs before the
    // function returns.
    EXPECT_EQ(ran, 1);

    // Taking up row 0 loads it into the editor, so the edit made without a row is gone and the
    // preset is clean.
    manager->working()->setWorkingPresetAddr(Row0);
    EXPECT_FALSE(manager->working()->isWorkingPresetDirty());
    manager->working()->writeWorkingPresetChangesToDbIfNeeded([&] { ++ran; }); // clean
    EXPECT_EQ(ran, 2);
    EXPECT_EQ(saving.count(), 0);
    EXPECT_EQ(finished.count(), 0);
}

TEST_F(DocumentTest, SwitchingWritesTheOldRowOnceThenLoadsTheNewOne)
{
    addRow(QStringLiteral("Second"));
    manager->working()->setWorkingPresetAddr(Row0);
    setName(QStringLiteral("Edited"));
    // With the FIRs complete, the write that comes before the switch has nothing to wait for.
    ASSERT_TRUE(firsComplete());

    QSignalSpy changed(manager.get(), &PresetManager::workingPresetAddrChanged);
    QSignalSpy finished(manager->working(), &WorkingPresetKeeper::finishedSavingPreset);
    QString storedWhenChanged;
    // Reads the stored name at the moment the signal arrives. Looking only after the wait would
    // not show whether the write came before the announcement or after it.
    QObject::connect(manager.get(), &PresetManager::workingPresetAddrChanged, [&] { storedWhenChanged = storedName(0); });
    manager->working()->setWorkingPresetAddr(Row1);
    ASSERT_TRUE(waitFor([&] { return changed.count() == 1; }));
    EXPECT_EQ(storedWhenChanged, QStringLiteral("Edited"));
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(manager->working()->workingPresetName(), QStringLiteral("Second"));
    EXPECT_FALSE(manager->working()->isWorkingPresetDirty());

    // The current address again: no write, no signal, no reload.
    setName(QStringLiteral("Kept in memory"));
    manager->working()->setWorkingPresetAddr(Row1);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(finished.count(), 1);
    // Still dirty, so the edit was neither written nor overwritten by loading the row again.
    EXPECT_TRUE(manager->working()->isWorkingPresetDirty());
}

// A row that was added but not confirmed is not written from the editor, even when it is the
// working one.
TEST_F(DocumentTest, PendingNewRowIsNeverWrittenBack)
{
    manager->working()->setWorkingPresetAddr(Row0);
    presets()->addNewRow();
    ASSERT_TRUE(presets()->hasPendingNewRow());
    manager->working()->setWorkingPresetAddr({nullptr, presets()->rowCount() - 1}, true);
    setName(QStringLiteral("Fresh"));
    ASSERT_TRUE(firsComplete());
    QSignalSpy finished(manager->working(), &WorkingPresetKeeper::finishedSavingPreset);
    int ran = 0;
    manager->working()->writeWorkingPresetChangesToDbIfNeeded([&] { ++ran; });
    // The continuation runs although nothing is stored, so an operation that asked for the
    // write-back is not held up by the pending row.
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(finished.count(), 0);
    // Takes back the row the case opened, so that the document is not closed with it pending.
    presets()->cancelNewRow();
}

TEST_F(DocumentTest, MetadataEditIsStoredAtOnceOtherEditsOnlyRecheck)
{
    // Clearing after the switch puts the default preset of the new type into the editor.
    manager->deviceType()->setCurrentDeviceTypeId(176_dti); // its default preset carries speaker metadata
    manager->project()->clearProject();
    EXPECT_EQ(working()->readValue(ProductLine).toString(), QStringLiteral("zelvo.example")); // no leading point
    manager->working()->setWorkingPresetAddr(Row0);
    QSignalSpy state(manager.get(), &PresetManager::projectStateChanged);
    working()->writeValue(ProductLine, QStringLiteral("zelvo.stage"), false);
    // Read from the list right after the edit, without asking for a write-back, so the edit itself
    // must have stored the value.
    EXPECT_EQ(presets()->preset(0, false)->readValue(ProductLine).toString(), QStringLiteral("zelvo.stage"));
    // A lower bound, since the number of state signals for one edit is not part of what is fixed
    // here.
    EXPECT_GE(state.count(), 1);
    EXPECT_TRUE(manager->working()->isWorkingPresetDirty()); // stored again, with its FIRs, by the next write-back

    setName(QStringLiteral("Not stored yet"));
    // The event loop has not run since the edit, so a delayed store has had no chance yet; this
    // shows that a name is not stored on the spot as the metadata is.
    EXPECT_NE(storedName(0), QStringLiteral("Not stored yet"));
}

TEST_F(DocumentTest, QuittingWhileTheFirsRunStoresThePresetAsItIs)
{
    closeDocument();
    // These are not released in this case, so a store that waited for the FIRs would not happen at
    // all.
    HeldFirs held;
    openDocument(&held);
    manager->working()->setWorkingPresetAddr(Row0);
    int ran = 0;
    setName(QStringLiteral("Before quitting"));
    manager->working()->writeWorkingPresetChangesToDbIfNeeded([&] { ++ran; });
    QSignalSpy finished(manager->working(), &WorkingPresetKeeper::finishedSavingPreset);
    manager->working()->onAboutToQuit();
    EXPECT_EQ(storedName(0), QStringLiteral("Before quitting"));
    // Quitting stores the preset but drops the operation that was waiting for it, and the end of
    // saving is not announced either.
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(finished.count(), 0);

    // Clean: nothing is written.
    closeDocument();
    openDocument();
    manager->working()->setWorkingPresetAddr(Row0);
    sql(workingDbFile(), QStringLiteral("UPDATE presets SET name = 'Outside'"));
    manager->working()->onAboutToQuit();
    EXPECT_EQ(storedName(0), QStringLiteral("Before quitting"));
}

// Edits reach the working database within the delay, FIRs designed or not, without the busy state or a
// new read of the list; a crash (the document gone without quitting) then loses none of them.
TEST_F(DocumentTest, EditsReachTheDiskSoonAndOutliveACrash)
{
    closeDocument();
    HeldFirs held; // the FIRs never complete: keeping the edits must not wait for them
    openDocument(&held);
    manager->working()->setWorkingPresetAddr(Row0);
    const Zan::TIAddr firstOutput{Zan::DeviceTag, Zan::OutputTag, 0};
    // Counted first, because the default preset may already have EQs; the end of the case expects
    // one more than this.
    const int eqsBefore = working()->itemForAddress(firstOutput)->childCountByXmlTag(Zan::EqTag);
    QSignalSpy saving(manager->working(), &WorkingPresetKeeper::savingPreset);
    QSignalSpy listReset(presets(), &QAbstractItemModel::modelReset);
    // Reads the file through its own connection, so it sees what has reached the working database
    // and not what the document still holds in memory.
    const auto storedXml = [this] {
        const SqlTestConnection connection(workingDbFile());
        return connection.value(QStringLiteral("SELECT xml FROM presets ORDER BY pos LIMIT 1")).toString();
    };

    setName(QStringLiteral("Kept through a crash"));
    // The second is read on the event loop's own clock, as the store's delay runs: a loaded machine delays
    // both alike, so the bound holds the delay and not the machine's speed.
    QObject secondAfterEdit;
    bool secondPassed = false;
    bool storedWithinASecond = false;
    // The lambda refers to locals of the case. Tying it to secondAfterEdit cancels the timer when
    // the case is left early. The stored text is looked at inside the lambda, so an edit that
    // arrives later than the second does not count.
    QTimer::singleShot(1000, &secondAfterEdit, [&] {
        storedWithinASecond = storedXml().contains(QStringLiteral("Kept through a crash"));
        secondPassed = true;
    });
    working()->itemForAddress(firstOutput)->createChild(Zan::EqTag); // a structure edit
    // The 30 seconds just limit the wait; the bound under test is the one second of the timer.
    ASSERT_TRUE(waitFor([&] { return secondPassed; }, 30000));
    EXPECT_TRUE(storedWithinASecond) << "the edits reach the working database within a second";
    EXPECT_EQ(saving.count(), 0);
    EXPECT_EQ(listReset.count(), 0) << "the list keeps its selection";
    EXPECT_TRUE(manager->working()->isWorkingPresetDirty()) << "the write-back proper still stores the designed FIRs";

    closeDocument();
    openDocument();
    manager->working()->setWorkingPresetAddr(Row0);
    EXPECT_EQ(working()->readValue(Zan::TIAddr::fromString(QStringLiteral("/device/name"))).toString(),
              QStringLiteral("Kept through a crash"));
    EXPECT_EQ(working()->itemForAddress(firstOutput)->childCountByXmlTag(Zan::EqTag), eqsBefore + 1);
}

// A refused write keeps the edits in the editor, drops what waited for it, reports once and leaves the
// process running; the overlay still ends.
TEST_F(DocumentTest, RefusedWriteBackKeepsTheEditsAndDropsTheWaitingOperation)
{
    manager->working()->setWorkingPresetAddr(Row0);
    setName(QStringLiteral("Unsaved edit"));
    // Needed so that the write is tried, and refused, within the request below; the signals are
    // counted straight after it.
    ASSERT_TRUE(firsComplete());
    makeWorkingDbReadOnly();
    QSignalSpy failed(manager->working(), &WorkingPresetKeeper::workingPresetWriteFailed);
    QSignalSpy finished(manager->working(), &WorkingPresetKeeper::finishedSavingPreset);
    int ran = 0;
    manager->working()->writeWorkingPresetChangesToDbIfNeeded([&] { ++ran; });
    EXPECT_EQ(ran, 0);
    ASSERT_EQ(failed.count(), 1);
    // The text comes from SQLite, which names a readonly database as the reason.
    EXPECT_TRUE(failed.first().first().toString().contains(QStringLiteral("readonly")))
        << failed.first().first().toString().toStdString();
    // Reported even though nothing was stored, since whatever showed the saving has to end in both
    // cases.
    EXPECT_EQ(finished.count(), 1);
    EXPECT_TRUE(manager->working()->isWorkingPresetDirty());
    EXPECT_EQ(working()->readValue(Zan::TIAddr::fromString(QStringLiteral("/device/name"))).toString(),
              QStringLiteral("Unsaved edit"));

    // Saving to a file still gets the edits there, and reports no second failure.
    const QString file = folder().filePath(QStringLiteral("rescued.jovp"));
    bool saved = false;
    // The working database is still read-only here, so the edits cannot reach the file by way of
    // the stored row alone.
    manager->project()->saveProject(file, [&] { saved = true; }, [] { ADD_FAILURE() << "save failed"; });
    EXPECT_TRUE(saved);
    EXPECT_EQ(failed.count(), 1);
    const auto copy = Qel::DbManager::makeReadonlyDbManager(repository(), file);
    EXPECT_EQ(copy->presetListModel()->preset(0, false)->readValue(Zan::TIAddr::fromString(QStringLiteral("/device/name"))),
              QStringLiteral("Unsaved edit"));
}

TEST_F(DocumentTest, ConversionFollowsTheDeveloperPresetFamily)
{
    const struct
    {
        // Pairs such as 176 and 141 are listed in both directions, and 176 to itself shows that a
        // type without a way to 141 still converts to its own.
        int from, to;
        bool convertible;
    } cases[] = {{141, 65, true}, {141, 157, true}, {141, 130, true}, {65, 157, true}, {64, 65, false},
                 {176, 176, true}, {176, 141, false}, {141, 176, false}, {257, 1025, true}, {273, 257, false}};
    for (const auto &c : cases) {
        EXPECT_EQ(manager->deviceType()->isConversionSupported(Zan::DeviceTypeId(c.from), Zan::DeviceTypeId(c.to)), c.convertible)
            << c.from << " -> " << c.to;
    }
    // canConvertTo starts from the current type, which is 141 in a fresh document, so the first
    // answer agrees with the pair 141 and 65 in the table.
    EXPECT_TRUE(manager->deviceType()->canConvertTo(65_dti));
    EXPECT_FALSE(manager->deviceType()->canConvertTo(64_dti));
}

TEST_F(DocumentTest, SwitchKeepsOnlyTheHardwareVersionBitAndEndsWithTheNewType)
{
    manager->working()->setWorkingPresetAddr(Row0);
    // Sets the nine lowest bits. The switch to a type with hardware versions keeps one of them:
    // 0x1FF becomes 0x100. The next switch, to a type without versions, clears that one as well.
    ASSERT_TRUE(db->projectSettings()->setRequiredHwFeatures(0x1FF));
    QSignalSpy smudged(manager.get(), &PresetManager::projectSmudged);
    QSignalSpy typeChanged(manager.get(), &PresetManager::deviceTypeChanged);

    manager->deviceType()->setCurrentDeviceTypeId(130_dti);
    EXPECT_EQ(db->projectSettings()->requiredHwFeatures(), 0x100u);
    ASSERT_EQ(typeChanged.count(), 1);
    EXPECT_EQ(typeChanged.first().first().value<Zan::DeviceTypeId>(), 130_dti);
    EXPECT_EQ(manager->nPresets(), 1);
    // The switch changes the preset in the editor without storing it, so it is left for the next
    // write-back.
    EXPECT_TRUE(manager->working()->isWorkingPresetDirty());

    manager->deviceType()->setCurrentDeviceTypeId(65_dti); // no hardware versions
    EXPECT_EQ(db->projectSettings()->requiredHwFeatures(), 0u);

    // The current type again: nothing.
    const int smudges = smudged.count();
    manager->deviceType()->setCurrentDeviceTypeId(65_dti);
    // Two in all, one for 130 and one for the first switch to 65; the repeated switch adds neither
    // a type signal nor a smudge.
    EXPECT_EQ(typeChanged.count(), 2);
    EXPECT_EQ(smudged.count(), smudges);
}

TEST_F(DocumentTest, DeletingARowMovesTheWorkingRow)
{
    const struct
    {
        // Deleting the working row leaves none (-1), deleting a row above it moves it up from 1 to
        // 0, and deleting one below leaves it at 1.
        int working, deleted, after;
    } cases[] = {{1, 1, -1}, {1, 0, 0}, {1, 2, 1}};
    for (const auto &c : cases) {
        // Each round removes a row, so the list is filled up to three again before the next.
        while (manager->nPresets() < 3)
            addRow(QStringLiteral("Row %1").arg(manager->nPresets()));
        manager->working()->setWorkingPresetAddr({nullptr, c.working});
        // The address has to be taken over at once. That happens only when no write-back is
        // waiting, hence the dirty flag in the failure message.
        ASSERT_EQ(manager->working()->workingPresetAddr().second, c.working) << manager->working()->isWorkingPresetDirty();
        manager->project()->deletePreset(c.deleted);
        EXPECT_EQ(manager->working()->workingPresetAddr().second, c.after) << c.working << " " << c.deleted;
        EXPECT_EQ(manager->nPresets(), 2);
    }
}

// Two presets sharing measurement 7 bring one copy of it; a measurement that cannot be copied leaves
// its presets on the flat measurement (id 0).
TEST_F(DocumentTest, ImportCopiesEachMeasurementOnceAndRemapsItsPresets)
{
    // Number 8 has no data, which makes it the measurement that cannot be copied.
    sql(workingDbFile(), QStringLiteral("INSERT INTO measurements (id, name, spk, offset_ms) VALUES "
                                        "(7, 'Shared', X'0102', 0), (8, 'Empty', X'', 0)"));
    const Zan::TIAddr measurement0 = Zan::TIAddr::fromString(QStringLiteral("/device/output[0]/measurement-id"));
    const Zan::TIAddr measurement1 = Zan::TIAddr::fromString(QStringLiteral("/device/output[1]/measurement-id"));
    // Sets both outputs in the editor, then stores it as a new row. Both ids are written each
    // time, or a row would inherit the ones of the row before.
    const auto storeWith = [&](const QString &name, int id0, int id1) {
        working()->writeValue(measurement0, id0, false);
        working()->writeValue(measurement1, id1, false);
        addRow(name);
    };
    storeWith(QStringLiteral("A"), 7, 0);
    storeWith(QStringLiteral("B"), 0, 7);
    storeWith(QStringLiteral("C"), 8, 0);
    const QString file = folder().filePath(QStringLiteral("source.jovp"));
    bool saved = false;
    manager->project()->saveProject(file, [&] { saved = true; }, [] {});
    ASSERT_TRUE(saved);

    // Clearing gives the import an empty target. The measurement with id 3 added next is the
    // project's own, so a copy must not take its place.
    manager->project()->clearProject();
    sql(workingDbFile(), QStringLiteral("INSERT INTO measurements (id, name, spk, offset_ms) VALUES (3, 'Own', X'03', 0)"));
    // The row was inserted by SQL, which the models do not notice by themselves.
    db->reloadModels();
    const auto source = Qel::DbManager::makeReadonlyDbManager(repository(), file);
    QSet<int> ids;
    // Starts at 1, because row 0 is the unnamed row the project began with and is not to be
    // imported.
    for (int row = 1; row < source->presetListModel()->rowCount(); ++row)
        ids.insert(source->presetListModel()->presetId(row));
    QSignalSpy imported(manager.get(), &PresetManager::finishedImportingPresets);
    manager->project()->importPresetsFromDb(source.get(), ids);
    EXPECT_EQ(imported.count(), 1);

    // The one row of the cleared project and the three imported ones.
    ASSERT_EQ(manager->nPresets(), 4);
    // All ids of the copies come back as one text: a single copy gives "9", two would give "9,10".
    // The comma check below therefore finds a measurement copied once for each preset.
    const QString copies = sqliteTool(workingDbFile(), QStringLiteral("SELECT group_concat(id) FROM measurements WHERE name = 'Shared'"));
    // Without the command line tool the new id is unknown, so the comparisons that need it are
    // skipped.
    if (copies.isNull())
        GTEST_SKIP() << "sqlite3 is not installed";
    ASSERT_FALSE(copies.contains(QLatin1Char(','))) << copies.toStdString();
    const int newId = copies.toInt();
    EXPECT_NE(newId, 7);
    EXPECT_NE(newId, 3);
    // Keyed by name, so the check does not depend on the order in which the set of ids was
    // imported.
    QMap<QString, QPair<int, int>> byName;
    for (int row = 1; row < manager->nPresets(); ++row) {
        const auto preset = manager->presetFromRow(row, false);
        byName.insert(presets()->presetName(row),
                      {preset->readValue(measurement0).toInt(), preset->readValue(measurement1).toInt()});
    }
    // A had 7 on its first output and B on its second: both now point to the one new id, each on
    // the side it had before. C pointed to 8 and falls back to 0.
    EXPECT_EQ(byName.value(QStringLiteral("A")), qMakePair(newId, 0));
    EXPECT_EQ(byName.value(QStringLiteral("B")), qMakePair(0, newId));
    EXPECT_EQ(byName.value(QStringLiteral("C")), qMakePair(0, 0));
}

// An import is one action: its presets go in with one write and the list is read again once for them
// (and once by the reload before it), not once per preset, which made importing quadratic in the list.
// Presets that do not fit this project's amplifier (bare ones, which no save of the designer leaves) are
// repaired before they are stored, so that each is written and built once and the list is not read a
// third time for the repairs; nothing is left to repair after the import.
TEST_F(DocumentTest, ImportReadsTheListOnceForAllItsPresets)
{
    const struct
    {
        const char *prefix;
        bool bare;
        int count;
    } cases[] = {{"P", false, 6}, {"Bare", true, 3}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.prefix);
        manager->project()->clearProject();
        // Puts an empty preset into the editor, so that each row added from it fails the checks
        // for this project. The clearing at the start of the round takes it out again.
        if (c.bare) {
            const std::unique_ptr<Zan::DPreset> bare(repository()->createEmptyPreset(working()->presetTypeId()));
            working()->copyStateFrom(bare.get(), false);
        }
        const QString prefix = QString::fromLatin1(c.prefix);
        QSet<QString> expected;
        for (int i = 0; i < c.count; ++i) {
            expected.insert(prefix + QString::number(i));
            addRow(prefix + QString::number(i));
        }
        const QString file = folder().filePath(prefix + QStringLiteral(".jovp"));
        bool saved = false;
        manager->project()->saveProject(file, [&] { saved = true; }, [] {});
        ASSERT_TRUE(saved);
        manager->project()->clearProject();
        const auto source = Qel::DbManager::makeReadonlyDbManager(repository(), file);
        QSet<int> ids;
        for (int row = 1; row < source->presetListModel()->rowCount(); ++row) {
            // Makes sure the source file is what the row claims: errors in each preset of the bare
            // round, none in the other. Otherwise the repair would not be tested at all.
            EXPECT_EQ(source->presetListModel()->errorReportsForRow(row).isEmpty(), !c.bare) << "the fixture";
            ids.insert(source->presetListModel()->presetId(row));
        }
        ASSERT_EQ(ids.size(), c.count);

        // Attached after the clearing, so that just the list resets of the import itself are
        // counted.
        QSignalSpy reads(presets(), &QAbstractItemModel::modelReset);
        manager->project()->importPresetsFromDb(source.get(), ids);
        // The same limit holds for six presets and for three, so a list read for each preset would
        // exceed it in both rounds.
        EXPECT_LE(reads.count(), 2);
        ASSERT_EQ(manager->nPresets(), c.count + 1);
        QSet<QString> names;
        for (int row = 1; row < manager->nPresets(); ++row)
            names.insert(presets()->presetName(row));
        // Compared as sets: each name must be there, the order in the list is left open.
        EXPECT_EQ(names, expected);
        EXPECT_TRUE(presets()->tryRepairListedPresetErrors().isEmpty());
    }
}

TEST_F(DocumentTest, OpeningAnotherTypeAnnouncesItAndLoadsRowZero)
{
    const QString file = folder().filePath(QStringLiteral("other.jovp"));
    addRow(QStringLiteral("Second"));
    bool saved = false;
    manager->project()->saveProject(file, [&] { saved = true; }, [] {});
    ASSERT_TRUE(saved);
    // Only the type in the saved file is changed, so opening it means a change from 141 to 130
    // while the presets stay the same.
    sql(file, QStringLiteral("UPDATE project_settings SET device_type_id = 130"));

    manager->working()->setWorkingPresetAddr(Row1);
    QSignalSpy typeChanged(manager.get(), &PresetManager::deviceTypeChanged);
    QSignalSpy addr(manager.get(), &PresetManager::workingPresetAddrChanged);
    // Opening has two steps: the new type is announced in the first, and the working row is moved
    // and loaded in the second. Between them the rows are already those of the new project.
    ASSERT_TRUE(manager->project()->beginOpenProject(file));
    ASSERT_EQ(typeChanged.count(), 1);
    EXPECT_EQ(typeChanged.first().first().value<Zan::DeviceTypeId>(), 130_dti);
    manager->project()->endOpenProject();
    EXPECT_EQ(manager->working()->workingPresetAddr(), Row0);
    // The working row was 1, so moving it to 0 is one change of address.
    EXPECT_EQ(addr.count(), 1);
    EXPECT_FALSE(manager->working()->isWorkingPresetDirty());

    // Same type, already at row 0: no address signal, but row 0 is loaded again.
    setName(QStringLiteral("Dropped"));
    // Now the document already has type 130 and row 0, so neither signal fires again. The edit
    // made just before has to vanish all the same, which shows that the row is loaded anew and the
    // edit is not written back.
    ASSERT_TRUE(manager->project()->beginOpenProject(file));
    EXPECT_EQ(typeChanged.count(), 1);
    manager->project()->endOpenProject();
    EXPECT_EQ(addr.count(), 1);
    EXPECT_NE(working()->readValue(Zan::TIAddr::fromString(QStringLiteral("/device/name"))).toString(),
              QStringLiteral("Dropped"));
}

// The jobs report to the windows through the document, in the order they did it: a new or opened project
// is loaded before the working row moves to its first preset, and the first edit after it smudges the
// project once.
TEST_F(DocumentTest, NewAndOpenedProjectsAreAnnouncedThenTheFirstEditSmudgesThem)
{
    const QString file = folder().filePath(QStringLiteral("announced.jovp"));
    bool saved = false;
    manager->project()->saveProject(file, [&] { saved = true; }, [] {});
    ASSERT_TRUE(saved);
    QStringList heard;
    // Makes a slot that adds its word to the shared list. The word is copied into the slot,
    // because the parameter is gone by the time the signal arrives.
    const auto record = [&](const char *what) { return [&heard, what] { heard << QString::fromLatin1(what); }; };
    QObject::connect(manager.get(), &PresetManager::projectLoaded, record("loaded"));
    QObject::connect(manager.get(), &PresetManager::projectStateChanged, record("state"));
    QObject::connect(manager.get(), &PresetManager::workingPresetAddrChanged, record("address"));

    const struct
    {
        const char *step;
        std::function<void()> run;
        // The signals in the order they must arrive. Clearing leaves the address at no row, so it
        // sends no address signal; opening then moves it to row 0, and that comes last.
        const char *expected;
    } cases[] = {
        {"new", [&] { manager->project()->clearProject(); }, "loaded state"},
        {"open",
         [&] {
             ASSERT_TRUE(manager->project()->beginOpenProject(file));
             manager->project()->endOpenProject();
         },
         "loaded state address"},
    };
    for (const auto &c : cases) {
        heard.clear();
        c.run();
        EXPECT_EQ(heard.join(QLatin1Char(' ')).toStdString(), c.expected) << c.step;
    }

    // Attached after the project was opened, so the smudge comes from the edits; the second edit
    // adds none.
    QSignalSpy smudged(manager.get(), &PresetManager::projectSmudged);
    setName(QStringLiteral("Edited"));
    setName(QStringLiteral("Edited again"));
    EXPECT_EQ(smudged.count(), 1);
}

TEST_F(DocumentTest, UnusedMeasurementsLeaveOutTheFlatOneAndUsedOnes)
{
    sql(workingDbFile(), QStringLiteral("INSERT INTO measurements (id, name, spk, offset_ms) VALUES "
                                        "(4, 'Used', X'01', 0), (5, 'Unused', X'01', 0)"));
    db->reloadModels();
    manager->working()->setWorkingPresetAddr(Row0);
    // The use of measurement 4 exists just in the editor so far, so the search has to take in
    // edits that are not stored yet, or 4 would be listed as unused.
    working()->writeValue(Zan::TIAddr::fromString(QStringLiteral("/device/output[0]/measurement-id")), 4, false);
    ASSERT_TRUE(firsComplete());
    // Starts with an id that cannot be a result, because an empty list would look like a valid
    // answer from a continuation that did not run.
    QList<int> unused{-1};
    manager->project()->findUnusedMeasurements([&](const QList<int> &ids) { unused = ids; });
    // The flat measurement, id 0, is left out although it is not one of the rows inserted here,
    // and 4 is left out because it is used.
    EXPECT_EQ(unused, QList<int>{5});
}

TEST_F(DocumentTest, ClearedDemoDeviceProjectIsNotStandalone)
{
    // The type is set before the clearing, since the cleared project takes its settings from the
    // current type.
    manager->deviceType()->setCurrentDeviceTypeId(176_dti);
    manager->project()->clearProject();
    EXPECT_FALSE(db->projectSettings()->isStandalone());
    EXPECT_EQ(manager->nPresets(), 1);
    EXPECT_EQ(presets()->presetName(0), QStringLiteral("<Unnamed Preset>"));
    EXPECT_FALSE(manager->working()->isWorkingPresetDirty());
}

TEST_F(DocumentTest, VendorPrefixComesFromTheVendorTable)
{
    const struct
    {
        // Vendor 0 has a prefix in the table. For 255 and 77 the answer is an empty text and not
        // an error.
        int vendor;
        QString prefix;
    } cases[] = {{0, QStringLiteral("zelvo")}, {255, QString()}, {77, QString()}};
    for (const auto &c : cases) {
        ASSERT_TRUE(db->projectSettings()->setVendorId(Zan::VendorId(c.vendor)));
        EXPECT_EQ(manager->currentVendorPrefix(), c.prefix) << c.vendor;
    }
}

// Only outputs whose FIR is marked not valid (0) take the simulated one, marked 3; an imported FIR (254)
// stays. The controller's outputs keep their taps beside the crossover item.
TEST_F(DocumentTest, SimulatedFirsReplaceOnlyInvalidOnes)
{
    manager->deviceType()->setCurrentDeviceTypeId(134_dti);
    manager->project()->clearProject();
    manager->working()->setWorkingPresetAddr({nullptr, 0});
    const auto algorithm = [](int o) { return Zan::TIAddr{Zan::DeviceTag, Zan::OutputTag, o, Zan::CrossoverFirTag, Zan::AlgorithmIdTag}; };
    const auto taps = [](int o) { return Zan::TIAddr{Zan::DeviceTag, Zan::OutputTag, o, Zan::FirTag}; };
    // Both markers are written before the wait, so the simulation has settled with them in place
    // when its result is taken over.
    working()->writeValue(algorithm(0), 0, false);
    working()->writeValue(algorithm(1), 254, false);
    ASSERT_TRUE(waitFor([&] { return manager->signalFlowSim()->allFirsComplete(); }, 20000));
    // Without a simulated filter for the first output there is nothing to take over, so the case
    // is skipped instead of failing.
    if (!manager->signalFlowSim()->getFirFilter(Qel::FullCurveId(Qel::Fir, Qel::OutputSide, 0)))
        GTEST_SKIP() << "the controller's default preset designs no FIR";
    // Taken before the update, so the comparison at the end shows that the taps of the imported
    // filter were left alone and not just its marker.
    const QVariant imported = working()->readValue(taps(1));
    manager->working()->updatePresetFirsFromSimulation();
    EXPECT_EQ(working()->readValue(algorithm(0)).toInt(), 3);
    // The marker alone would not do: the taps have to be copied along with it.
    EXPECT_FALSE(Zan::variantToFloatVector(working()->readValue(taps(0))).isEmpty());
    EXPECT_EQ(working()->readValue(algorithm(1)).toInt(), 254);
    EXPECT_EQ(working()->readValue(taps(1)), imported);
}
