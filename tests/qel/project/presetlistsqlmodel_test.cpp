/*
 * Runs the preset lists of a project against real SQLite databases and looks at each edit from
 * more than one side: the list's own answers, the stored rows, and at times a second list read
 * afresh. In most tests rows are inserted by plain SQL first, then a list is built on the same
 * database, as a list does not notice rows written past it until it is read again. Triggers that
 * abort a statement stand in for a database that refuses, to show that a failed edit changes
 * neither list nor file. The later tests cover how long stored checks hold, the binary list, the
 * project manager that holds the lists, and the repair of listed presets.
 */
#include "projectfiletest.h"

#include "qel/preset/devrepair.h"
#include "qel/project/binarypresetlistsqlmodel.h"
#include "qel/project/dbmanager.h"
#include "qel/project/presetlistsqlmodel.h"
#include "qel/project/projectschema.h"
#include "support/logcapture.h"
#include "support/projecttestsupport.h"
#include "support/settablepresetcontext.h"
#include "support/sqltestconnection.h"
#include "zan/binary/amplifiercharacteristic.h"
#include "zan/common/exception.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/preseterrorreport.h"
#include "zan/preset/presetxmlwriter.h"
#include "zan/preset/treetags.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

const Zan::TIAddr DeviceName{Zan::DeviceTag, Zan::NameTag};

// Adds preset rows and texts to the project file of the base class. Lists are built on file, while
// rows are inserted and read back through observer, a connection of its own, so what observer sees
// has been committed.
class PresetListTest : public ProjectFileTest
{
protected:
    // Writes past the list, so the tests call it before they build one. The database numbers the
    // rows in the order of insertion, from 1 on, and the tests count on these ids. A failed
    // assertion here ends only this method, not the calling test.
    void insert(const QString &name, const QString &xml, int pos)
    {
        QSqlQuery query(observer.db());
        ASSERT_TRUE(query.prepare(QStringLiteral("INSERT INTO presets (name, xml, pos) VALUES (?, ?, ?)")));
        query.addBindValue(name);
        query.addBindValue(xml);
        query.addBindValue(pos);
        ASSERT_TRUE(query.exec()) << query.lastError().text().toStdString();
    }

    // An empty controller preset whose outputs follow its crossover type: the description's defaults
    // alone leave the crossover FIR of the default FIR type off, which its checks report.
    static QString xml()
    {
        const std::unique_ptr<Zan::DPreset> preset(projectTestRepository()->createEmptyPreset(2000));
        const Zan::TIAddr xoverType{Zan::DeviceTag, Zan::XoverTypeTag};
        // Writes back the value just read: the write itself makes the outputs follow the crossover
        // type, though the type stays the same.
        preset->writeValue(xoverType, preset->readValue(xoverType), false);
        return QString::fromUtf8(Zan::PresetXmlWriter::presetToXml(preset.get()));
    }

    // Reads through rowCount, which also counts a pending new row, so it is used where no new row
    // is pending.
    QStringList names(const Qel::PresetListSqlModel &list) const
    {
        QStringList result;
        for (int row = 0; row < list.rowCount(); ++row)
            result << list.presetName(row);
        return result;
    }
};

} // namespace

TEST_F(PresetListTest, RowsInStoredOrderWithTheirPresets)
{
    // Positions 5, 1 and 3 go in under ids 1, 2 and 3, so order by id and order by position differ
    // and a mix-up of the two would show.
    insert(QStringLiteral("c"), xml(), 5);
    insert(QStringLiteral("a"), xml(), 1);
    insert(QStringLiteral("b"), QStringLiteral("<not a preset"), 3);
    LogCapture log;
    Qel::PresetListSqlModel list(file.db(), projectTestRepository(), nullptr);
    EXPECT_EQ(names(list), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    EXPECT_EQ(list.data(list.index(0, 1)).toString(), QStringLiteral("a"));
    // Row 0 is "a", the second row inserted, hence id 2. The other way round, id 1 is "c", which
    // stands last at row 2.
    EXPECT_EQ(list.presetId(0), 2);
    EXPECT_EQ(list.rowById(1), 2);
    // An id not in the list and a row past its end both answer -1, which is neither a row nor an
    // id here.
    EXPECT_EQ(list.rowById(99), -1);
    EXPECT_EQ(list.presetId(3), -1);

    ASSERT_NE(list.presetRef(0), nullptr);
    EXPECT_EQ(list.presetRef(0)->presetTypeId(), 2000);
    // A row out of range or one that does not load gives no preset and is named as broken.
    for (int row : {-1, 1, 3}) {
        // The two ways to a preset differ on failure: presetRef answers null, while preset throws
        // and never returns null for these rows.
        EXPECT_EQ(list.presetRef(row), nullptr) << row;
        EXPECT_THROW(list.preset(row, false), Zan::PresetLoadFailed) << row;
    }
    // The row that does not load stays listed under its name, its tool tip has something to say,
    // and it alone is enough to make allPresetsOkay false.
    EXPECT_FALSE(list.data(list.index(1, 1), Qt::ToolTipRole).toString().isEmpty());
    EXPECT_FALSE(list.allPresetsOkay());

    const auto copy = list.presetById(1, true);
    // All good rows were stored with the same text, so the device name "c" cannot come from the
    // XML: it is the row's name, put into the preset on the way out.
    EXPECT_EQ(copy->readValue(DeviceName).toString(), QStringLiteral("c"));
    // The caller owns the preset it gets. Changing it leaves the one the list keeps for row 2
    // alone.
    EXPECT_NE(copy.get(), list.presetRef(2));
}

// A project's presets are stored copies: a number no device stores (a frequency of 1e308) leaves the row
// without preset, the log naming the number and the range; one beyond the limits only (1 MHz) is read, and
// the range check reports it, as the designer shows and repairs such values.
TEST_F(PresetListTest, StoredNumbersNoDeviceStoresAreRefusedTheRestLeftToTheRangeCheck)
{
    const QString text = xml();
    const QRegularExpressionMatch frequency =
        QRegularExpression(QStringLiteral("<frequency>\\s*([^<\\s]+)\\s*</frequency>")).match(text);
    ASSERT_TRUE(frequency.hasMatch()) << text.toStdString();
    // Only the number inside the first frequency element is replaced. The captured positions fit
    // the unchanged text, so each call works on a fresh copy; replacing in text itself would shift
    // them for the next call.
    const auto withFrequency = [&](const char *number) {
        return QString(text).replace(frequency.capturedStart(1), frequency.capturedLength(1), QLatin1String(number));
    };
    insert(QStringLiteral("huge"), withFrequency("1e308"), 1);
    insert(QStringLiteral("loud"), withFrequency("1000000"), 2);
    LogCapture log;
    Qel::PresetListSqlModel list(file.db(), projectTestRepository(), nullptr);
    ASSERT_EQ(names(list), (QStringList{QStringLiteral("huge"), QStringLiteral("loud")}));
    EXPECT_EQ(list.presetRef(0), nullptr);
    // The message writes the number as 1e+308, not as it stands in the XML, because it is
    // formatted from the value that was read.
    EXPECT_TRUE(log.has(QtWarningMsg, {"does not load:", "\"Frequency\" cannot be 1e+308 Hz: it must lie between 20 and 24000 Hz."}))
        << log.text().toStdString();
    ASSERT_NE(list.presetRef(1), nullptr);
    const QList<Zan::PresetErrorReport> reports = list.presetRef(1)->errorReports();
    // One report of an illegal value is enough; the preset may have others beside it.
    EXPECT_TRUE(std::any_of(reports.cbegin(), reports.cend(),
                            [](const Zan::PresetErrorReport &r) { return r.kind == Zan::PresetErrorReport::IllegalValue; }));
    EXPECT_FALSE(list.allPresetsOkay());
}

TEST_F(PresetListTest, NewRowGoesBehindTheLastPosition)
{
    // Position 7 with a single row tells the last position from the row count: the new row must
    // get 8, not 1.
    insert(QStringLiteral("a"), xml(), 7);
    Qel::PresetListSqlModel list(file.db(), projectTestRepository(), nullptr);
    EXPECT_TRUE(list.allPresetsOkay());
    list.addNewRow();
    // A pending row is counted in rowCount, so there are 2 rows, but it can be cancelled without a
    // trace.
    EXPECT_TRUE(list.hasPendingNewRow());
    EXPECT_EQ(list.rowCount(), 2);
    list.cancelNewRow();
    EXPECT_FALSE(list.hasPendingNewRow());

    list.addNewRow();
    const auto preset = list.preset(0, false);
    ASSERT_TRUE(list.savePresetToNewRow(QStringLiteral("new"), preset.get()));
    EXPECT_FALSE(list.hasPendingNewRow());
    EXPECT_EQ(names(list), (QStringList{QStringLiteral("a"), QStringLiteral("new")}));
    EXPECT_EQ(observer.value(QStringLiteral("SELECT pos FROM presets WHERE name = 'new'")).toInt(), 8);
    // The saved row has its preset at once, with no reload by the caller.
    ASSERT_NE(list.presetRef(1), nullptr);

    // A refused record is no success, and no row.
    ASSERT_TRUE(observer.exec(
        QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON presets BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    LogCapture log;
    list.addNewRow();
    // A refused save uses up the pending row all the same. The list is back at 2 rows, and the
    // reason is kept in lastError.
    EXPECT_FALSE(list.savePresetToNewRow(QStringLiteral("refused"), preset.get()));
    EXPECT_TRUE(list.lastError().text().contains(QStringLiteral("refused"))) << list.lastError().text().toStdString();
    EXPECT_FALSE(list.hasPendingNewRow());
    EXPECT_EQ(list.rowCount(), 2);
}

TEST_F(PresetListTest, PresetsSavedAsOneActionAreCommittedTogether)
{
    insert(QStringLiteral("a"), xml(), 4);
    Qel::PresetListSqlModel list(file.db(), projectTestRepository(), nullptr);
    const auto preset = list.preset(0, false);
    // One pending row serves for the whole batch: two presets are saved below and no pending row
    // is left over.
    list.addNewRow();
    ASSERT_TRUE(list.savePresetsToNewRows({{QStringLiteral("x"), preset.get()}, {QStringLiteral("y"), preset.get()}}));
    EXPECT_FALSE(list.hasPendingNewRow());
    EXPECT_EQ(names(list), (QStringList{QStringLiteral("a"), QStringLiteral("x"), QStringLiteral("y")}));
    ASSERT_NE(list.presetRef(2), nullptr);
    // Committed when it returns: another connection reads them, behind the last position in their order.
    EXPECT_EQ(observer.value(QStringLiteral("SELECT group_concat(name || pos, ',') FROM "
                                            "(SELECT name, pos FROM presets ORDER BY pos)"))
                  .toString(),
              QStringLiteral("a4,x5,y6"));
    // An empty batch counts as success and needs no pending row.
    EXPECT_TRUE(list.savePresetsToNewRows({}));

    // One refused leaves none of them stored or listed.
    ASSERT_TRUE(observer.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON presets WHEN NEW.name = 'refused' "
                                             "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    LogCapture log;
    // The order matters: "z" is accepted before "refused" aborts, so the batch has a stored row to
    // take back. With the refused one first there would be nothing to undo.
    EXPECT_FALSE(list.savePresetsToNewRows({{QStringLiteral("z"), preset.get()}, {QStringLiteral("refused"), preset.get()}}));
    EXPECT_TRUE(list.lastError().text().contains(QStringLiteral("refused"))) << list.lastError().text().toStdString();
    EXPECT_EQ(names(list), (QStringList{QStringLiteral("a"), QStringLiteral("x"), QStringLiteral("y")}));
    // Still the 3 rows from before, so "z" was rolled back and not just left out of the list.
    EXPECT_EQ(observer.value(QStringLiteral("SELECT count(*) FROM presets")).toInt(), 3);
    // The connection is left with no transaction open: the next save commits on its own.
    ASSERT_TRUE(list.savePresetsToNewRows({{QStringLiteral("z"), preset.get()}}));
    EXPECT_EQ(observer.value(QStringLiteral("SELECT count(*) FROM presets")).toInt(), 4);
}

TEST_F(PresetListTest, EditsReachTheFile)
{
    insert(QStringLiteral("a"), xml(), 0);
    insert(QStringLiteral("b"), xml(), 1);
    Qel::PresetListSqlModel list(file.db(), projectTestRepository(), nullptr);

    ASSERT_TRUE(list.renamePresetInRow(1, QStringLiteral("b2")));
    EXPECT_EQ(observer.value(QStringLiteral("SELECT name FROM presets WHERE id = 2")).toString(), QStringLiteral("b2"));
    // The list has rows 0 and 1, so row 2 is out of range and the rename answers false.
    EXPECT_FALSE(list.renamePresetInRow(2, QStringLiteral("none")));

    // The swap exchanges the stored positions and leaves the ids alone: id 1 goes from position 0
    // to 1, and id 2 from 1 to 0.
    ASSERT_TRUE(list.swapPresets(0, 1));
    EXPECT_EQ(names(list), (QStringList{QStringLiteral("b2"), QStringLiteral("a")}));
    EXPECT_EQ(observer.value(QStringLiteral("SELECT pos FROM presets WHERE id = 1")).toInt(), 1);
    EXPECT_EQ(observer.value(QStringLiteral("SELECT pos FROM presets WHERE id = 2")).toInt(), 0);

    // After the swap row 1 holds id 1, which is why the saved text is looked for under that id
    // below.
    auto edited = list.preset(1, false);
    edited->writeValue(DeviceName, QStringLiteral("stored"), true);
    ASSERT_TRUE(list.savePresetToRow(1, edited.get()));
    EXPECT_TRUE(observer.value(QStringLiteral("SELECT xml FROM presets WHERE id = 1")).toString().contains(
        QStringLiteral("stored")));
    // The list answers with the stored preset as well, not with the one it had kept for the row
    // before.
    EXPECT_EQ(list.presetRef(1)->readValue(DeviceName).toString(), QStringLiteral("stored"));

    ASSERT_TRUE(observer.exec(
        QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON presets BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    LogCapture log;
    EXPECT_FALSE(list.savePresetToRow(1, edited.get()));
    EXPECT_TRUE(list.lastError().isValid());
    // Half a swap is no swap.
    EXPECT_FALSE(list.swapPresets(0, 1));
    // The order in the list must match the file after the refused swap, so it is still the one the
    // first swap left.
    EXPECT_EQ(names(list), (QStringList{QStringLiteral("b2"), QStringLiteral("a")}));
}

TEST_F(PresetListTest, RemovedRowsLeaveTheFile)
{
    for (int i = 0; i < 4; ++i)
        insert(QStringLiteral("p%1").arg(i), xml(), i);
    Qel::PresetListSqlModel list(file.db(), projectTestRepository(), nullptr);
    // The arguments are the first row and a count: rows 1 and 2 go, which are "p1" and "p2".
    ASSERT_TRUE(list.removeRows(1, 2));
    EXPECT_EQ(names(list), (QStringList{QStringLiteral("p0"), QStringLiteral("p3")}));
    EXPECT_EQ(observer.value(QStringLiteral("SELECT group_concat(name) FROM presets")).toString(),
              QStringLiteral("p0,p3"));
    // The same call now reaches past the end, as only rows 0 and 1 are left. It is refused as a
    // whole instead of removing the row that does exist.
    EXPECT_FALSE(list.removeRows(1, 2));

    ASSERT_TRUE(observer.exec(QStringLiteral(
        "CREATE TRIGGER refuse BEFORE DELETE ON presets WHEN OLD.name = 'p3' BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    LogCapture log;
    // The trigger lets "p0" go and refuses only "p3". Both are still listed afterwards, so one
    // refused row keeps the whole range.
    EXPECT_FALSE(list.removeRows(0, 2));
    EXPECT_EQ(names(list), (QStringList{QStringLiteral("p0"), QStringLiteral("p3")}));
}

TEST_F(PresetListTest, CheckReportsOnlyChanges)
{
    insert(QStringLiteral("a"), xml(), 0);
    Qel::PresetListSqlModel list(file.db(), projectTestRepository(), nullptr);
    // The spy is made after the list, so signals from the first reading are not counted.
    QSignalSpy changed(&list, &QAbstractItemModel::dataChanged);
    const auto preset = list.preset(0, false);
    // The answer tells whether the row's reports changed, not whether the preset is sound. The
    // same preset gives the same reports, so it is false and no dataChanged goes out.
    EXPECT_FALSE(list.checkPresetForRow(preset.get(), 0));
    list.recheckCachedPresets();
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(list.errorReportsForRow(0), preset->errorReports());
}

// An edit of one row keeps the checks of the others only while the context they were made in stands:
// after a change of the context, the list answers for every row what a fresh read would.
TEST_F(PresetListTest, EditsCheckEveryRowAgainAfterTheContextChanged)
{
    // A named edit of the list, answering whether it succeeded, so that one loop can put each of
    // them through the same steps.
    struct Edit
    {
        const char *name;
        std::function<bool(Qel::PresetListSqlModel &)> apply;
    };
    // The edits work on one file in turn, so their order counts. The new row makes three of the
    // two rows, and the removal after it takes the last one away again.
    const Edit edits[] = {
        {"rename", [](Qel::PresetListSqlModel &list) { return list.renamePresetInRow(1, QStringLiteral("b2")); }},
        {"save to a row", [](Qel::PresetListSqlModel &list) { return list.savePresetToRow(1, list.preset(1, true).get()); }},
        {"swap", [](Qel::PresetListSqlModel &list) { return list.swapPresets(0, 1); }},
        {"new row",
         [](Qel::PresetListSqlModel &list) {
             list.addNewRow();
             return list.savePresetToNewRow(QStringLiteral("new"), list.preset(0, false).get());
         }},
        {"remove", [](Qel::PresetListSqlModel &list) { return list.removeRows(list.rowCount() - 1, 1); }},
    };
    insert(QStringLiteral("a"), xml(), 0);
    insert(QStringLiteral("b"), xml(), 1);
    const Zan::TIAddr characteristicAddress{Zan::ContextTag, Zan::AmplifierCharacteristicTag};
    // An amplifier of another family than the presets': every preset reports the mismatch.
    Zan::AmplifierCharacteristic otherFamily;
    otherFamily.setModuleType(Zan::DeviceTypeId(141), Zan::BridgingNone);
    for (const Edit &edit : edits) {
        SCOPED_TRACE(edit.name);
        // Each round begins with a context that holds no characteristic. The list is sound at
        // first, and the reports found later come from the change made in between.
        const auto context = std::make_shared<SettablePresetContext>();
        Qel::PresetListSqlModel list(file.db(), projectTestRepository(), context);
        ASSERT_TRUE(list.allPresetsOkay());
        // QVariant tells types apart exactly, so the cast makes it hold a pointer to const.
        // Without it the variant would hold another type than a reader asking for the const
        // pointer expects.
        context->setValue(characteristicAddress,
                          QVariant::fromValue(static_cast<const Zan::AmplifierCharacteristic *>(&otherFamily)));
        ASSERT_TRUE(edit.apply(list));
        // A list built after the change has no older checks to fall back on, so its reports are
        // the measure for the edited one.
        const Qel::PresetListSqlModel fresh(file.db(), projectTestRepository(), context);
        ASSERT_EQ(list.rowCount(), fresh.rowCount());
        for (int row = 0; row < fresh.rowCount(); ++row) {
            // Without this, a list and a fresh one that both missed the mismatch would pass as
            // equal.
            EXPECT_FALSE(list.errorReportsForRow(row).isEmpty()) << row;
            EXPECT_EQ(list.errorReportsForRow(row), fresh.errorReportsForRow(row)) << row;
        }
        // And back: the context's change is seen again at the next edit.
        context->setValue(characteristicAddress, QVariant());
        // Renaming a row to the name it has is still an edit. It touches row 0 only, yet all rows
        // have to come out sound again.
        ASSERT_TRUE(list.renamePresetInRow(0, list.presetName(0)));
        EXPECT_TRUE(list.allPresetsOkay());
    }
}

// Checks a caller stored for another preset than the row's own (an editor's copy) give way to the
// row's own at the next edit of the list, as at a select.
TEST_F(PresetListTest, ChecksOfAnEditorsCopyLastUntilTheNextEdit)
{
    insert(QStringLiteral("a"), xml(), 0);
    insert(QStringLiteral("b"), xml(), 1);
    Qel::PresetListSqlModel list(file.db(), projectTestRepository(), nullptr);
    Zan::AmplifierCharacteristic otherFamily;
    otherFamily.setModuleType(Zan::DeviceTypeId(141), Zan::BridgingNone);
    const auto editorContext = std::make_shared<SettablePresetContext>();
    editorContext->setValue({Zan::ContextTag, Zan::AmplifierCharacteristicTag},
                            QVariant::fromValue(static_cast<const Zan::AmplifierCharacteristic *>(&otherFamily)));
    const auto copy = list.preset(0, false);
    // Only the copy gets this context. The list was built without one, so its own preset for row 0
    // stays free of reports.
    copy->setContext(editorContext);
    ASSERT_FALSE(copy->errorReports().isEmpty());

    // True this time, as the copy's reports differ from the empty ones the row had. The list now
    // shows them for row 0 although its stored preset is sound.
    EXPECT_TRUE(list.checkPresetForRow(copy.get(), 0));
    EXPECT_EQ(list.errorReportsForRow(0), copy->errorReports());
    // Row 1 is edited, not row 0, so the copy's reports must go even from a row the edit does not
    // touch.
    ASSERT_TRUE(list.renamePresetInRow(1, QStringLiteral("b2")));
    EXPECT_TRUE(list.errorReportsForRow(0).isEmpty());
    EXPECT_TRUE(list.allPresetsOkay());
}

TEST(BinaryPresetList, ImagesInStoredOrder)
{
    QTemporaryDir dir;
    SqlTestConnection file(dir.filePath(QStringLiteral("def.ddd")));
    // The test opens a bare database, so the tables have to be made before a row can be inserted.
    ASSERT_TRUE(Qel::createOrMigrateProjectSchema(file.db()));
    // The row with position 2 is inserted first, so a list in the order of insertion would come
    // out the wrong way round.
    ASSERT_TRUE(file.exec(QStringLiteral("INSERT INTO binary_presets (name, data, pos) VALUES ('two', X'0202', 2), "
                                         "('one', X'01', 1)")));
    Qel::BinaryPresetListSqlModel list(file.db());
    ASSERT_EQ(list.rowCount(), 2);
    EXPECT_EQ(list.presetName(0), QStringLiteral("one"));
    EXPECT_EQ(list.binaryPreset(0), QByteArray::fromHex("01"));
    EXPECT_EQ(list.binaryPreset(1), QByteArray::fromHex("0202"));
    // Rows outside the list give an empty image or name, past the end as well as at -1.
    EXPECT_TRUE(list.binaryPreset(2).isEmpty());
    EXPECT_TRUE(list.presetName(-1).isEmpty());
}

TEST(ProjectPresetLists, ManagerHoldsThem)
{
    QTemporaryDir dir;
    const auto project = Qel::DbManager::makeProjectDbManager(projectTestRepository(), dir.filePath(QStringLiteral("work")));
    Qel::PresetListSqlModel *presets = project->presetListModel();
    ASSERT_NE(presets, nullptr);
    EXPECT_EQ(presets->rowCount(), 0);
    // With no binary preset stored there is no model at all, so callers have to expect null. Once
    // a row is in, the same call below gives a model.
    EXPECT_EQ(project->buildBinaryPresetModel(), nullptr);

    {
        // The block ends the query's life before the models are read again and the database is
        // cleared, so no statement of the test is still open then.
        QSqlQuery query(project->database());
        ASSERT_TRUE(query.exec(QStringLiteral("INSERT INTO binary_presets (name, data, pos) VALUES ('b', X'00', 0)")));
        ASSERT_TRUE(query.prepare(QStringLiteral("INSERT INTO presets (name, xml, pos) VALUES ('p', ?, 0)")));
        query.addBindValue(QString::fromUtf8(projectTestRepository()->createEmptyXmlPreset(2000)));
        ASSERT_TRUE(query.exec());
    }
    // The rows were inserted past the models, which take them in only by this reload. The list
    // stays the same object, so the pointer taken at the start is used throughout.
    project->reloadModels();
    ASSERT_EQ(presets->rowCount(), 1);
    // The presets answer the project's context.
    EXPECT_EQ(presets->presetRef(0)->context(), project->presetContext());
    const auto binary = project->buildBinaryPresetModel();
    ASSERT_NE(binary, nullptr);
    EXPECT_EQ(binary->rowCount(), 1);

    ASSERT_TRUE(project->clearDb());
    // Clearing the database empties the list too, with no reload by the caller.
    EXPECT_EQ(presets->rowCount(), 0);
}

TEST(PresetListRepair, StoresRepairedRowsAndAnswersWhatWasMended)
{
    QTemporaryDir dir;
    const auto project =
        Qel::DbManager::makeProjectDbManager(projectTestRepository(), dir.filePath(QStringLiteral("project")));
    // Set before anything is checked, as the presets are judged in the project's context and this
    // decides which of them are sound there.
    ASSERT_TRUE(project->setDeviceTypeId(Zan::DeviceTypeId(141)));
    Qel::PresetListSqlModel *list = project->presetListModel();
    const Zan::TIAddr measurement = Zan::TIAddr::fromString(QStringLiteral("/device/output[0]/measurement-id"));
    // A preset made sound for the project's device first, under the developer rules of the program.
    const std::unique_ptr<Zan::DPreset> base(projectTestRepository()->createEmptyPreset(6500));
    base->setContext(project->presetContext());
    // The work is done in the condition, so the body is empty. Each pass repairs by the reports as
    // they are then, since one repair can bring up or settle others. It ends when a pass mends
    // nothing, or after five, and the assertion below catches a preset still unsound.
    for (int pass = 0; pass < 5 && !Qel::Dev::repairPreset(base.get(), base->errorReports()).isEmpty(); ++pass) {
    }
    ASSERT_TRUE(base->errorReports().isEmpty()) << base->errorReports().size();
    // Row 0 is sound; row 1 names a measurement the project does not hold.
    for (int measurementId : {0, 7}) {
        // Each row gets its own clone, so the number set for one row is not carried into base or
        // the next row.
        const std::unique_ptr<Zan::DPreset> preset(base->clone());
        preset->itemForAddress(measurement)->setData(measurementId);
        list->addNewRow();
        ASSERT_TRUE(list->savePresetToNewRow(QStringLiteral("p%1").arg(measurementId), preset.get()));
    }
    ASSERT_TRUE(list->errorReportsForRow(0).isEmpty());
    ASSERT_FALSE(list->errorReportsForRow(1).isEmpty());
    // The repair answers by preset id, not by row, so the id is taken down here to find the result
    // by.
    const int brokenId = list->presetId(1);

    const QMultiMap<int, Zan::PresetErrorReport> repaired = list->tryRepairListedPresetErrors();
    // The sound row must not appear: only what was mended is answered, and for that row the one
    // address that was changed.
    ASSERT_EQ(repaired.uniqueKeys(), QList<int>{brokenId});
    EXPECT_EQ(repaired.value(brokenId).addresses, QList<Zan::TIAddr>{measurement});
    // Stored and checked again: the flat measurement, no reports, nothing left to repair.
    EXPECT_EQ(list->presetRef(1)->readValue(measurement).toInt(), 0);
    EXPECT_TRUE(list->errorReportsForRow(1).isEmpty());
    EXPECT_TRUE(list->allPresetsOkay());
    // A second run finds nothing, which shows that the first one left no reports it could have
    // mended.
    EXPECT_TRUE(list->tryRepairListedPresetErrors().isEmpty());
    // A new list on the same database shows that the repaired value was stored, not only changed
    // in the preset the first list keeps.
    Qel::PresetListSqlModel reread(project->database(), projectTestRepository(), project->presetContext());
    EXPECT_EQ(reread.presetRef(1)->readValue(measurement).toInt(), 0);
}
