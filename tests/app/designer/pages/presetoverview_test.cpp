/*
 * Runs the preset overview panel as a user would, through its actions, name editor and boxes, and
 * checks the outcome in the project database and settings. Adding a preset takes two steps: the
 * action makes a pending row some time later, and committing a name stores it. Two tests make the
 * database refuse a write and expect one message box with the list back at its stored state. The
 * remaining ones cover vendor and model id, where an edit of the model id is written after a delay
 * and so has to be waited for.
 */
#include "pagefixture.h"

#include "app/designer/document/projectmanagementui.h"
#include "app/designer/pages/presetoverviewwidget.h"
#include "app/designer/widgets/jovpresetlistview.h"
#include "support/deviceids.h"

#include "qel/project/projectsettings.h"

#include <QAbstractItemDelegate>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

class PresetOverviewTest : public PageTest
{
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        window = std::make_unique<QWidget>();
        ui = std::make_unique<ProjectManagementUI>(manager.get(), window.get());
    }
    void TearDown() override
    {
        // Reverse order of creation: the panel was given the raw ui pointer, and ui in turn the
        // raw window pointer, so each user goes before what it uses.
        panel.reset();
        ui.reset();
        window.reset();
        PageTest::TearDown();
    }
    PresetOverviewWidget *make()
    {
        panel = std::make_unique<PresetOverviewWidget>(manager.get(), db->projectSettings(), ui.get());
        // Some tests ask child widgets for isVisible(), which is false as long as the panel itself
        // is not shown.
        panel->show();
        return panel.get();
    }
    // The list's name editor (opened for the current row when none is) committing that text.
    void commitName(const QString &text)
    {
        JovPresetListView *list = panel->presetList();
        QLineEdit *editor = list->viewport()->findChild<QLineEdit *>();
        if (!editor) {
            list->edit(list->currentIndex());
            editor = list->viewport()->findChild<QLineEdit *>();
        }
        // A failed ASSERT leaves this helper only; the calling test carries on with its next line.
        ASSERT_NE(editor, nullptr);
        editor->setText(text);
        // These are the two signals a delegate sends when the user finishes typing. commitData
        // makes the view write the text into the model, so it has to come while the editor is
        // still open.
        emit list->itemDelegate()->commitData(editor);
        emit list->itemDelegate()->closeEditor(editor);
        QCoreApplication::processEvents();
    }
    void addPreset(QAction *action, const QString &name)
    {
        const int before = presets()->rowCount();
        action->trigger();
        // The pending row does not have to exist when trigger() returns, so it is waited for. It
        // is appended: with one row before, the new one is row 1 and must be the current one,
        // since commitName() works on the current row.
        ASSERT_TRUE(waitFor([&] { return presets()->hasPendingNewRow(); }));
        ASSERT_EQ(panel->currentPresetRow(), before);
        commitName(name);
    }
    // The names in the project database, in list order.
    QStringList storedNames() const
    {
        // Reads the file through its own connection and not through the model, so a change that
        // stayed in memory does not show up here.
        SqlTestConnection connection(workingDbFile());
        QSqlQuery query(connection.db());
        // The id settles the order between rows that have the same pos.
        EXPECT_TRUE(query.exec(QStringLiteral("SELECT name FROM presets ORDER BY pos, id")));
        QStringList names;
        while (query.next())
            names << query.value(0).toString();
        return names;
    }
    std::unique_ptr<QWidget> window;
    std::unique_ptr<ProjectManagementUI> ui;
    std::unique_ptr<PresetOverviewWidget> panel;
};

TEST_F(PresetOverviewTest, AddCloneRenameDeleteAndReorderReachTheDatabase)
{
    PresetOverviewWidget *p = make();
    ASSERT_EQ(presets()->rowCount(), 1);
    presets()->renamePresetInRow(0, QStringLiteral("First"));
    // The name of a new row is trimmed, so this is stored as "Second". The next one is blank after
    // trimming and is stored as "<Unnamed Preset>".
    addPreset(p->defaultPresetAction(), QStringLiteral("  Second  "));
    addPreset(p->cloneAction(), QStringLiteral("   "));
    EXPECT_EQ(storedNames(), (QStringList{"First", "Second", "<Unnamed Preset>"}));
    EXPECT_FALSE(presets()->hasPendingNewRow());
    EXPECT_EQ(p->currentPresetRow(), 2);

    commitName(QStringLiteral(" Third "));
    EXPECT_EQ(storedNames(), (QStringList{"First", "Second", " Third "})) << "a rename keeps the text as typed";

    // The current preset sits in row 2 and moves to row 1 with the swap, so the current row number
    // has to follow it.
    p->swapPresets(1, 2);
    EXPECT_EQ(storedNames(), (QStringList{"First", " Third ", "Second"}));
    EXPECT_EQ(p->currentPresetRow(), 1) << "the selection stays on the same preset";

    // Deleting row 0 shifts the selected preset from row 1 to 0. The second call then deletes the
    // selected preset itself, and the selection passes to the one that remains.
    p->deletePreset(0);
    EXPECT_EQ(storedNames(), (QStringList{" Third ", "Second"}));
    EXPECT_EQ(p->currentPresetRow(), 0);
    p->deletePreset(0);
    EXPECT_EQ(storedNames(), (QStringList{"Second"}));
    EXPECT_EQ(p->currentPresetRow(), 0);
    EXPECT_TRUE(prompter.shown.isEmpty());
}

TEST_F(PresetOverviewTest, SelectingAnotherRowAbandonsThePendingOne)
{
    PresetOverviewWidget *p = make();
    p->cloneAction()->trigger();
    ASSERT_TRUE(waitFor([&] { return presets()->hasPendingNewRow(); }));
    // Moving the current index off the pending row is enough to drop it: the model goes back to
    // one row, and nothing was stored.
    p->presetList()->setCurrentIndex(presets()->index(0, 1));
    EXPECT_FALSE(presets()->hasPendingNewRow());
    EXPECT_EQ(presets()->rowCount(), 1);
    EXPECT_EQ(storedNames().size(), 1);
}

// A refused new row ends in one box, not in a stop: the row is dropped, the edits stay in memory.
TEST_F(PresetOverviewTest, ARefusedNewRowShowsOneBoxAndKeepsTheEdits)
{
    PresetOverviewWidget *p = make();
    QSqlQuery query(db->database());
    // A TEMP trigger belongs to this connection and is not saved in the project file. It makes
    // inserts into presets fail while reads and updates still work, and its text supplies the
    // "readonly" looked for in the box. The pending row still appears, because no insert happens
    // until its name is committed.
    ASSERT_TRUE(query.exec(QStringLiteral("CREATE TEMP TRIGGER refuse_rows BEFORE INSERT ON main.presets "
                                          "BEGIN SELECT RAISE(ABORT, 'attempt to write a readonly database'); END")));
    p->cloneAction()->trigger();
    ASSERT_TRUE(waitFor([&] { return presets()->hasPendingNewRow(); }));
    // Changes the working preset while the row is pending, so that the checks at the end can tell
    // whether the refused insert cost the user these edits.
    setOutputs(2);
    ASSERT_TRUE(manager->working()->isWorkingPresetDirty());
    prompter.answer(QStringLiteral("OK"));
    commitName(QStringLiteral("Refused"));

    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown.at(0).icon, Prompter::Icon::Critical);
    EXPECT_TRUE(prompter.shown.at(0).text.contains(QStringLiteral("readonly"))) << prompter.shown.at(0).text.toStdString();
    EXPECT_FALSE(presets()->hasPendingNewRow());
    EXPECT_EQ(presets()->rowCount(), 1);
    EXPECT_EQ(storedNames().size(), 1);
    EXPECT_EQ(outputs(), 2);
    EXPECT_TRUE(manager->working()->isWorkingPresetDirty());
}

TEST_F(PresetOverviewTest, ARefusedRenameShowsOneBoxAndTheStoredName)
{
    PresetOverviewWidget *p = make();
    presets()->renamePresetInRow(0, QStringLiteral("Kept"));
    p->selectFirstPreset();
    // Must follow the rename to "Kept", which itself has to be stored for the comparison below.
    makeWorkingDbReadOnly();
    prompter.answer(QStringLiteral("OK"));
    commitName(QStringLiteral("Refused"));
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(presets()->presetName(0), QStringLiteral("Kept"));
    EXPECT_EQ(storedNames(), QStringList{"Kept"});
    EXPECT_EQ(p->currentPresetRow(), 0);
}

TEST_F(PresetOverviewTest, ModelIdDigitsTypedQuicklyAreWrittenOnce)
{
    Qel::ProjectSettings *settings = db->projectSettings();
    settings->setVendorId(Zan::VendorId(18));
    PresetOverviewWidget *p = make();
    ASSERT_TRUE(p->modelIdBox()->isEnabled());
    // Created after the vendor is set and the panel is built, so their signals are not counted.
    QSignalSpy changed(settings, &Qel::ProjectSettings::somethingChanged);
    // The three values follow each other without a turn of the event loop, as when 1, a and 2 are
    // typed fast. No delayed write can run in between, so the count is still 0.
    p->modelIdBox()->setValue(0x1);
    p->modelIdBox()->setValue(0x1a);
    p->modelIdBox()->setValue(0x1a2);
    EXPECT_EQ(changed.count(), 0);
    ASSERT_TRUE(waitFor([&] { return settings->modelId() == 0x1a2; }));
    // Waits for twice the delay after the first write, so that a second, late one would be caught.
    QTest::qWait(2 * PresetOverviewWidget::ModelIdDelayMs);
    int modelIdWrites = 0;
    // somethingChanged also reports other settings; its first argument names the setting, and only
    // model_id counts here.
    for (const QList<QVariant> &signal : changed)
        modelIdWrites += signal.at(0).toString() == QLatin1String("model_id");
    EXPECT_EQ(modelIdWrites, 1);
    // 0x12 is vendor 18 in hexadecimal, and 0041 is 65, the number of the device type the fixture
    // switches to.
    EXPECT_TRUE(p->modelIdBox()->prefix().startsWith(QStringLiteral("0x12:0041:")))
        << p->modelIdBox()->prefix().toStdString();
}

TEST_F(PresetOverviewTest, NotSetVendorGivesTheGenericModelAndNonExportableTypesHideTheIdentity)
{
    Qel::ProjectSettings *settings = db->projectSettings();
    settings->setVendorId(Zan::VendorId(18));
    settings->setModelId(26);
    PresetOverviewWidget *p = make();
    EXPECT_EQ(p->vendorBox()->itemText(0), QStringLiteral("NOT SET"));
    // Entries are looked up by the vendor number stored as item data, not by position. Choosing
    // 255 replaces model id 26 with 65535 and locks the box.
    p->vendorBox()->setCurrentIndex(p->vendorBox()->findData(255));
    EXPECT_EQ(int(settings->vendorId()), 255);
    EXPECT_EQ(settings->modelId(), 65535);
    EXPECT_FALSE(p->modelIdBox()->isEnabled());
    // It takes no input, and says why: that vendor carries no model id.
    EXPECT_TRUE(p->modelIdBox()->toolTip().contains(QStringLiteral("choose another vendor")))
        << p->modelIdBox()->toolTip().toStdString();

    // Gives the project a real vendor again, so that the 255 found after the device type change
    // must come from that change.
    settings->setVendorId(Zan::VendorId(18));
    manager->deviceType()->setCurrentDeviceTypeId(134_dti);
    EXPECT_FALSE(p->modelUi()->isVisible());
    EXPECT_EQ(int(settings->vendorId()), 255);
    EXPECT_FALSE(p->bridgingModeBox()->isVisible());
}

// Besides the two special vendors the box offers the brands of the prefix table; with one picked the
// project takes a model id of its own, so that a definition file can be exported for it.
TEST_F(PresetOverviewTest, EveryBrandCanBePickedAndItsProjectExported)
{
    Qel::ProjectSettings *settings = db->projectSettings();
    PresetOverviewWidget *p = make();
    QStringList offered;
    for (int i = 0; i < p->vendorBox()->count(); ++i)
        offered << p->vendorBox()->itemText(i);
    EXPECT_EQ(offered, (QStringList{"NOT SET", "0x00", "0x01", "0x02", "0x03"}));
    for (const int vendor : {0, 2, 3}) {
        SCOPED_TRACE(vendor);
        // Going back to 255 resets the model id to 0xFFFF. Without that, the 0x0102 of the round
        // before would satisfy the wait below at once.
        p->vendorBox()->setCurrentIndex(p->vendorBox()->findData(255));
        ASSERT_EQ(settings->modelId(), 0xFFFF);
        p->vendorBox()->setCurrentIndex(p->vendorBox()->findData(vendor));
        EXPECT_EQ(int(settings->vendorId()), vendor);
        ASSERT_TRUE(p->modelIdBox()->isEnabled());
        p->modelIdBox()->setValue(0x0102);
        // The id is written after a delay, so the export has to wait for it or the file would
        // carry the old value.
        ASSERT_TRUE(waitFor([&] { return settings->modelId() == 0x0102; }));

        const QString ddd = folder().filePath(QStringLiteral("vendor%1.ddd").arg(vendor));
        // Takes the place of the file dialog. It holds ddd by reference, so it may be called only
        // within this round; the next round installs a new one.
        ui->setSaveFileChooser([&](QWidget *, const QString &, const QString &, const QString &) { return ddd; });
        ui->exportDdd();
        // Opens the exported file anew, so the checks read what was written to it and not the
        // settings in memory.
        const auto exported = Qel::DbManager::makeReadonlyDbManager(repository(), ddd);
        ASSERT_TRUE(exported && exported->projectSettings());
        EXPECT_EQ(int(exported->projectSettings()->vendorId()), vendor);
        EXPECT_EQ(exported->projectSettings()->modelId(), 0x0102);
    }
}
