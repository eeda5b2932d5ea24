/*
 * Tests the chain from library to list model to widget. A change in the library must reach the
 * model's rows and their actions, while a name typed into a row travels back, either to the
 * manager for a new preset or to the library for a rename. A placeholder row stands for a preset
 * that is being named, and it must be gone before the library changes its rows. The fixtures build
 * library, manager, model and widget in that order and take the widget down before the model.
 */
#include "zangui/presetlibrary/abstractlocalpresetlistmodel.h"
#include "zangui/presetlibrary/abstractpresetmanager.h"
#include "zangui/presetlibrary/librarywidget.h"
#include "zangui/presetlibrary/presetlistview.h"

#include "presetlibraryfixture.h"
#include "support/logcapture.h"
#include "zan/common/exception.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

using namespace ZanGui;

// Stores the current settings as a preset of the library, noting how many rows the list had then.
class RecordingManager : public AbstractPresetManager
{
public:
    // The text that the placeholder row offers for editing.
    QString newPresetName() override { return QStringLiteral("Preset 7"); }
    void createPreset(const QString &name) override
    {
        // Called while the name is being committed: 3 rows mean that the placeholder had already
        // gone, 4 would mean that it was still there. Without a model, -1 is noted.
        rowsWhenCreated << (model ? model->rowCount() : -1);
        created << name;
        // The attempt is recorded before it fails, and the library is left untouched.
        if (failure)
            throw Zan::PresetSaveFailed(QStringLiteral("/full/disk.xml"));
        if (library)
            library->newPreset(PresetLibraryTest::named(name).get());
    }

    // Both pointers are set by the fixture after construction, since the model itself needs the
    // manager first. Neither is owned through them.
    AbstractPresetListModel *model = nullptr;
    LocalPresetLibrary *library = nullptr;
    bool failure = false;
    QStringList created;
    QList<int> rowsWhenCreated;
};

// Recall (1), a separator, Delete (2) and, when asked, an action without type; Delete is enabled on
// every row but the first.
class ListModel : public AbstractLocalPresetListModel
{
public:
    using AbstractLocalPresetListModel::AbstractLocalPresetListModel;

    // Trims the typed text, so "  Hall  " is stored as "Hall".
    QString fixupName(const QString &name, const QModelIndex &) override { return name.trimmed(); }
    bool isActionEnabled(QAction *action, int row) const override
    {
        // An action without the property reads as type 0, so it is enabled on every row, as the
        // separator is.
        return action->property("type").toInt() != 2 || row > 0;
    }
    void carryOutAction(int type, const Zan::DPreset *preset, int position) override
    {
        carried << Carried{type, preset, position};
    }
    // Makes new actions on each call, in a fixed order the tests index by: 0 Recall, 1 separator,
    // 2 Delete, 3 the untyped one if asked for. The model looks for the number in the "type"
    // property.
    QList<QAction *> buildActions(const Zan::DPreset *) override
    {
        auto *recall = new QAction(QStringLiteral("Recall"));
        recall->setProperty("type", 1);
        auto *separator = new QAction;
        separator->setSeparator(true);
        auto *remove = new QAction(QStringLiteral("Delete"));
        remove->setProperty("type", 2);
        QList<QAction *> actions{recall, separator, remove};
        if (withUntypedAction)
            actions << new QAction(QStringLiteral("Untyped"));
        return actions;
    }

    struct Carried
    {
        int type;
        const Zan::DPreset *preset;
        int position;
    };
    QList<Carried> carried;
    QStringList failures;
    // Read only when actions are built, so a change needs a reload() to show.
    bool withUntypedAction = false;

protected:
    // Collects the texts in place of showing them, so tests can compare them.
    void showFailure(const QString &text) override { failures << text; }
};

class PresetListTest : public PresetLibraryTest
{
protected:
    void SetUp() override
    {
        // Without an index the files load oldest first, which makes the starting order A, B, C.
        writeFile("a", "A", 1);
        writeFile("b", "B", 2);
        writeFile("c", "C", 3);
        library = open();
        manager = new RecordingManager;
        manager->library = library.get();
        // The model needs library and manager to exist, and the manager is told about the model
        // afterwards. reload() comes last, when everything it may call is connected.
        model = new ListModel(library.get(), manager);
        manager->model = model;
        model->reload();
    }
    // Takes the model with it. This runs before the fixture's members are destroyed, so the
    // library outlives the model that refers to it.
    void TearDown() override { delete manager; }

    // Reads every row, a placeholder included. It hides the base fixture's member of the same
    // name, which open() goes on using as the name repository.
    QStringList names() const
    {
        QStringList list;
        for (int row = 0; row < model->rowCount(); ++row)
            list << model->index(row, 0).data().toString();
        return list;
    }
    QStringList actionTexts(int row) const
    {
        QStringList texts;
        for (QAction *action : model->actionList(row))
            texts << (action->isSeparator() ? QStringLiteral("|") : action->text());
        return texts;
    }

    std::unique_ptr<LocalPresetLibrary> library;
    RecordingManager *manager = nullptr; // owns the model
    ListModel *model = nullptr;
};

TEST_F(PresetListTest, CellsOfPresetsAndOfThePlaceholder)
{
    EXPECT_EQ(model->columnCount(), 3);
    EXPECT_EQ(names(), (QStringList{"A", "B", "C"}));
    EXPECT_TRUE(model->index(0, 1).data().toString().startsWith(QStringLiteral("type 6501")));
    EXPECT_EQ(model->index(0, 1).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
    // The user role marks the cell that holds a menu button, and the role after it carries the
    // actions for the menu. The name column answers neither.
    EXPECT_EQ(model->index(0, 2).data(Qt::UserRole).toString(), QStringLiteral("button"));
    EXPECT_EQ(model->index(0, 2).data(Qt::UserRole + 1).value<QList<QAction *>>(), model->actionList(0));
    EXPECT_EQ(actionTexts(1), (QStringList{"Recall", "|", "Delete"}));
    EXPECT_FALSE(model->index(0, 0).data(Qt::UserRole).isValid());
    EXPECT_EQ(model->flags(model->index(1, 2)), Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled);

    const QModelIndex placeholder = model->startInsertion();
    // The placeholder follows the last preset, so with three presets it is row 3.
    EXPECT_EQ(placeholder.row(), 3);
    EXPECT_TRUE(model->refersToInsertion(placeholder));
    EXPECT_FALSE(model->refersToInsertion(model->index(2, 0)));
    // The name comes from the manager. The row has no type text and no actions, since no preset
    // stands behind it yet.
    EXPECT_EQ(placeholder.data(Qt::EditRole).toString(), QStringLiteral("Preset 7"));
    EXPECT_EQ(model->index(3, 1).data().toString(), QString());
    EXPECT_TRUE(model->actionList(3).isEmpty());
}

TEST_F(PresetListTest, ActionsCarryTheirPresetAndFollowTheEnabledRule)
{
    // Position 2 in the list of actions is Delete, which the rule switches off in the first row.
    EXPECT_FALSE(model->actionList(0).at(2)->isEnabled());
    EXPECT_TRUE(model->actionList(1).at(2)->isEnabled());
    // After a preset is deleted the rule is applied again: the new first row cannot delete.
    library->deletePreset(0);
    EXPECT_FALSE(model->actionList(0).at(2)->isEnabled());
    EXPECT_EQ(actionTexts(0), (QStringList{"Recall", "|", "Delete"}));

    // A renamed preset gets new actions, under the same rule.
    library->renamePreset(0, QStringLiteral("First"));
    EXPECT_FALSE(model->actionList(0).at(2)->isEnabled());

    model->actionList(1).at(0)->trigger();
    ASSERT_EQ(model->carried.size(), 1);
    EXPECT_EQ(model->carried.at(0).type, 1);
    // The action reports the library's own preset object and its present position: C began at row
    // 2 and is at 1 since A was deleted.
    EXPECT_EQ(model->carried.at(0).preset, library->preset(1));
    EXPECT_EQ(model->carried.at(0).position, 1);
}

TEST_F(PresetListTest, AnActionWithoutTypeOnlyWarns)
{
    model->withUntypedAction = true;
    // The actions already built lack the untyped one, so they have to be made again.
    model->reload();
    LogCapture log;
    model->actionList(0).at(3)->trigger();
    EXPECT_TRUE(model->carried.isEmpty());
    EXPECT_TRUE(log.has(QtWarningMsg, {"Action has no type property, ignoring."}));
}

TEST_F(PresetListTest, LibraryChangesKeepRowsAndActionsInStep)
{
    // Watches every change that the model announces and aborts on the first inconsistent one, such
    // as rows that do not match the signals.
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy moved(model, &QAbstractItemModel::rowsMoved);
    library->movePreset(0, 2);
    EXPECT_EQ(moved.count(), 1);
    EXPECT_EQ(names(), (QStringList{"B", "C", "A"}));
    library->movePreset(2, 0);
    EXPECT_EQ(names(), (QStringList{"A", "B", "C"}));
    // Enabling depends on the row, so moves have to apply the rule again: A is first once more and
    // cannot be deleted, while C in the last row can.
    EXPECT_FALSE(model->actionList(0).at(2)->isEnabled());
    EXPECT_TRUE(model->actionList(2).at(2)->isEnabled());

    // Each kind of change below starts with a placeholder open, and each must remove it, or the
    // model's rows would no longer match the library's positions.
    model->startInsertion();
    library->newPreset(named("D").get()); // drops the placeholder first
    EXPECT_EQ(names(), (QStringList{"A", "B", "C", "D"}));
    EXPECT_EQ(model->actionList(3).size(), 3);

    model->startInsertion();
    library->renamePreset(1, QStringLiteral("Bee"));
    EXPECT_EQ(names(), (QStringList{"A", "Bee", "C", "D"}));

    model->startInsertion();
    library->deletePreset(2);
    EXPECT_EQ(names(), (QStringList{"A", "Bee", "D"}));

    model->startInsertion();
    library->rescan();
    EXPECT_EQ(names(), (QStringList{"A", "Bee", "D"}));
    // No row may end up without its actions after the rescan.
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(model->actionList(row).size(), 3) << row;
    model->actionList(2).at(0)->trigger();
    ASSERT_EQ(model->carried.size(), 1);
    // D was added at position 3 and moved up when C was deleted, so its action must report 2.
    EXPECT_EQ(model->carried.at(0).position, 2);
}

TEST_F(PresetListTest, NamingCommitsThroughTheManagerOrTheLibrary)
{
    // A new name is stored after the placeholder is gone.
    model->startInsertion();
    ASSERT_EQ(model->rowCount(), 4);
    EXPECT_TRUE(model->setData(model->index(3, 0), QStringLiteral("  Hall  ")));
    EXPECT_EQ(manager->created, QStringList{"Hall"});
    EXPECT_EQ(manager->rowsWhenCreated, QList<int>{3});
    EXPECT_EQ(names(), (QStringList{"A", "B", "C", "Hall"}));

    struct Case
    {
        const char *what;
        int row;
        const char *name;
        bool accepted;
        const char *nameAfter;
    };
    // The cases run in order on the same row: the first turns A into "Club", and the refused ones
    // after it must leave that name standing.
    const Case cases[] = {
        {"a free name", 0, "Club", true, "Club"},
        {"another preset's name", 0, "B", false, "Club"},
        {"its own name", 0, "Club", false, "Club"},
        {"a name the preset refuses", 0, "A name far too long for the item", false, "Club"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        // The edit goes to column 1, yet the name is expected in column 0: the row decides which
        // preset is renamed.
        EXPECT_EQ(model->setData(model->index(c.row, 1), QString::fromLatin1(c.name)), c.accepted);
        EXPECT_EQ(model->index(c.row, 0).data().toString(), QString::fromLatin1(c.nameAfter));
        EXPECT_EQ(library->presetNames().at(c.row), QString::fromLatin1(c.nameAfter));
        // The length only separates the last case, with 32 characters, from the two clashing
        // names. The last case is reported through showFailure() instead of this log message.
        if (!c.accepted && QByteArray(c.name).size() < 22) {
            EXPECT_TRUE(log.has(QtDebugMsg, {"Attempt to rename failed."})) << qPrintable(log.text());
        }
    }
    // Only the refusal of the preset itself is shown; taken names are just logged.
    ASSERT_EQ(model->failures.size(), 1);
    EXPECT_TRUE(model->failures.at(0).contains(QStringLiteral("A name far too long"))) << qPrintable(model->failures.at(0));
    // Only edits are accepted: the display role and an invalid index are both turned down.
    EXPECT_FALSE(model->setData(model->index(0, 0), QStringLiteral("X"), Qt::DisplayRole));
    EXPECT_FALSE(model->setData(QModelIndex(), QStringLiteral("X")));
}

TEST_F(PresetListTest, AStoreThatFailsShowsItsOwnText)
{
    manager->failure = true;
    model->startInsertion();
    EXPECT_FALSE(model->setData(model->index(3, 0), QStringLiteral("Hall")));
    ASSERT_EQ(model->failures.size(), 1);
    // An exception built from the same path gives the expected text, so the message must be passed
    // on unaltered.
    EXPECT_EQ(model->failures.at(0), Zan::PresetSaveFailed(QStringLiteral("/full/disk.xml")).message());
    // The placeholder goes even though nothing was stored.
    EXPECT_EQ(model->rowCount(), 3);
}

class LibraryWidgetTest : public PresetListTest
{
protected:
    // The widget comes after the model it shows, and the tests need it on screen because they
    // click, type and open menus in it.
    void SetUp() override
    {
        PresetListTest::SetUp();
        widget = std::make_unique<LibraryWidget>(model, QIcon(), QStringLiteral("New"), QStringLiteral("Store"));
        widget->resize(400, 300);
        widget->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(widget.get()));
    }
    void TearDown() override
    {
        // The widget goes first, since the base class deletes the manager and with it the model
        // that the widget still shows.
        widget.reset();
        PresetListTest::TearDown();
    }
    // Null unless a row is being edited, since the line edit is looked up among the list's
    // children.
    QLineEdit *editor() const { return widget->presetList()->findChild<QLineEdit *>(); }
    void selectRows(const QList<int> &rows)
    {
        // The selection is emptied first because Select adds to what is there. The Rows flag
        // extends each cell to its whole row.
        widget->presetList()->clearSelection();
        for (int row : rows)
            widget->presetList()->selectionModel()->select(model->index(row, 0),
                                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    std::unique_ptr<LibraryWidget> widget;
};

TEST_F(LibraryWidgetTest, ThePlaceholderComesOnceAndEscapeRemovesIt)
{
    QTest::mouseClick(widget->newPresetButton(), Qt::LeftButton);
    // With a placeholder already open, the second click must not add another: 3 presets and 1
    // placeholder make 4 rows.
    QTest::mouseClick(widget->newPresetButton(), Qt::LeftButton);
    EXPECT_EQ(model->rowCount(), 4);
    ASSERT_NE(editor(), nullptr);
    EXPECT_EQ(editor()->text(), QStringLiteral("Preset 7"));
    QTest::keyClick(editor(), Qt::Key_Escape);
    EXPECT_EQ(model->rowCount(), 3);
    EXPECT_TRUE(manager->created.isEmpty());
}

TEST_F(LibraryWidgetTest, EnterStoresTheTypedName)
{
    QTest::mouseClick(widget->newPresetButton(), Qt::LeftButton);
    ASSERT_NE(editor(), nullptr);
    // The editor opens with "Preset 7" in it, so the text is selected for the typing to replace
    // it.
    editor()->selectAll();
    QTest::keyClicks(editor(), QStringLiteral("Hall"));
    QTest::keyClick(editor(), Qt::Key_Return);
    QCoreApplication::processEvents(); // the delegate commits through a queued call
    EXPECT_EQ(manager->created, QStringList{"Hall"});
    EXPECT_EQ(manager->rowsWhenCreated, QList<int>{3});
    EXPECT_EQ(names(), (QStringList{"A", "B", "C", "Hall"}));
}

TEST_F(LibraryWidgetTest, TheContextMenuFollowsTheSelection)
{
    QAction copyAll(QStringLiteral("Export selected"));
    widget->setMultiPresetActions({&copyAll});
    struct Case
    {
        QList<int> rows;
        QStringList texts;
    };
    // One row offers its own actions, a separator and the shared ones. Several rows offer only the
    // shared ones, and no selection offers nothing.
    const Case cases[] = {
        {{}, {}},
        {{1}, {"Recall", "|", "Delete", "|", "Export selected"}},
        {{0, 2}, {"Export selected"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rows.size());
        selectRows(c.rows);
        EXPECT_EQ(widget->nItemsSelected(), c.rows.size());
        QStringList texts;
        for (QAction *action : widget->presetList()->contextMenuActions())
            texts << (action->isSeparator() ? QStringLiteral("|") : action->text());
        EXPECT_EQ(texts, c.texts);

        // The menu that opens, if any, shows them.
        QStringList shown;
        // Armed before the event is sent, because an open menu may hold up sendEvent() until it is
        // closed, and this timer is what closes it.
        QTimer::singleShot(50, [&] {
            if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
                for (QAction *action : menu->actions())
                    shown << (action->isSeparator() ? QStringLiteral("|") : action->text());
                menu->close();
            }
        });
        QWidget *viewport = widget->presetList()->viewport();
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10), viewport->mapToGlobal(QPoint(10, 10)));
        QApplication::sendEvent(viewport, &event);
        // Waits past the timer's 50 ms even if no menu opened, because the callback refers to
        // variables of this pass of the loop.
        QTest::qWait(80);
        EXPECT_EQ(shown, c.texts);
    }
    // Without multi-preset actions one row shows only its own.
    widget->setMultiPresetActions({});
    selectRows({1});
    EXPECT_EQ(widget->presetList()->contextMenuActions(), model->actionList(1));
}

TEST_F(LibraryWidgetTest, EachRowGetsAMenuButtonWithItsActions)
{
    // Lets pending events run before the button is looked up.
    QTest::qWait(20);
    auto *button = qobject_cast<QPushButton *>(widget->presetList()->indexWidget(model->index(1, 2)));
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isFlat());
    // The menu holds the very action objects of the model, not copies, so their enabled state is
    // shared.
    EXPECT_EQ(button->menu()->actions(), model->actionList(1));
    QSignalSpy selection(widget.get(), &LibraryWidget::selectionChanged);
    selectRows({2});
    // selectRows() clears before it selects, so the exact number of signals is left open.
    EXPECT_GE(selection.count(), 1);
    // Row 2 is listed once, although the cells of all its columns are selected.
    EXPECT_EQ(widget->currentlySelected(), QList<int>{2});
    widget->setNewPresetButtonEnabled(false);
    EXPECT_FALSE(widget->newPresetButton()->isEnabled());
}

} // namespace
