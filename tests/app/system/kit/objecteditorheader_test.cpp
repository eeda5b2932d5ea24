// The object editor header over the listener objects of a scenario: selecting, renaming (Enter, loss of
// focus, Escape), the add menu, removing, and what a locked or refusing object allows.

#include "app/system/kit/objecteditorheader.h"
#include "app/system/kit/widgetmodelconnector.h"

#include "qel/listeners/listenerobject.h"
#include "qel/listeners/listenerobjectsmodel.h"
#include "qel/listeners/listenerposition.h"
#include "qel/scenario/devicesmodel.h"
#include "qel/scenario/speakergroupobject.h"
#include "qel/scenario/virtualmatrixobject.h"
#include "qel/store/scenariodbmanager.h"

#include "support/app/apptest.h"
#include "support/app/programlook.h"
#include "zangui/scaling/scaler.h"
#include "support/app/scenariofixtures.h"
#include "support/persistentobjectaccess.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

#include <memory>

namespace {

using Type = Qel::Kep::ListenerObjectType;

// Positions that refuse a blank name: the stored one stays.
class PickyPosition : public Qel::ListenerPosition
{
public:
    using ListenerPosition::ListenerPosition;

protected:
    // Runs on each value on its way into the object. A name of "   " trims to nothing and is
    // swapped for get(key), the name already held, so the write goes through but changes nothing.
    void clean(const QString &key, QVariant &value) override
    {
        if (key == QLatin1String("name") && value.toString().trimmed().isEmpty())
            value = get(key);
        // The base runs last and for every key, so its own rules also apply to the substituted
        // name.
        ListenerPosition::clean(key, value);
    }
};

// Builds PickyPosition for rows of type Position and leaves the other listener types to the base.
// The scenario's own model makes no picky positions, so a test that needs the refusal has to
// create this model itself.
class PickyListenersModel : public Qel::ListenerObjectsModel
{
public:
    using ListenerObjectsModel::ListenerObjectsModel;

protected:
    Qel::AbstractPersistentObject::UP createObject(const QSqlRecord &record) override
    {
        // The type is read by position, from column 1 of the record. If the columns moved, the
        // comparison would simply stop matching and plain positions would be made.
        if (record.value(1).toInt() == int(Type::Position))
            return Qel::AbstractPersistentObject::makeUP<PickyPosition>(this, record);
        return ListenerObjectsModel::createObject(record);
    }
};

// Holds the editor and pointers into its form. The pointers are null until build() runs, so each
// test calls it first, once its model exists. The scenario is a local of the test body and
// therefore goes before the editor and the header.
class HeaderTest : public AppTest
{
protected:
    // An editor around the header as the object editors are: a selection binds the connector.
    void build(QAbstractItemModel *model, int column, const QList<QAction *> &actions = {})
    {
        header = new ObjectEditorHeader(&editor);
        connector = new WidgetModelConnector(&editor);
        // Connected before init(), so that a selection reported while the header is being set up
        // would reach the connector too.
        QObject::connect(header, &ObjectEditorHeader::objectSelected, &editor, [this] {
            // The order matters: the connector takes the new object first, then the fields are
            // filled from it, and the buttons are judged last, when header and connector agree.
            connector->setObject(header->currentObject());
            // With an empty model the current object is null and there is nothing to fill the
            // fields from.
            if (connector->object())
                connector->updateUi();
            header->updateEnabledStates();
        });
        header->init(connector, model, column, actions);
        // The children are found by object name, so these names are part of what the form has to
        // keep. A renamed child makes the assertion below fail.
        selector = header->findChild<QComboBox *>(QStringLiteral("objectSelector"));
        stack = header->findChild<QStackedWidget *>(QStringLiteral("nameStack"));
        nameEdit = header->findChild<QLineEdit *>(QStringLiteral("nameEdit"));
        editButton = header->findChild<QPushButton *>(QStringLiteral("editButton"));
        addButton = header->findChild<QPushButton *>(QStringLiteral("addButton"));
        removeButton = header->findChild<QPushButton *>(QStringLiteral("removeButton"));
        ASSERT_TRUE(selector && stack && nameEdit && editButton && addButton && removeButton);
        editor.resize(400, 60);
        editor.show();
        editor.activateWindow();
        // Only widgets of the active window get keyboard focus. Without this wait the focus check
        // in startRenaming() and the commits on loss of focus would depend on timing.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    }

    QString page() const { return stack->currentWidget()->objectName(); }

    // Opens the name field the way a user does. A disabled button ignores the click, so a
    // renamable object has to be selected beforehand. The focus check matters because the tests
    // then type into the field.
    void startRenaming()
    {
        QTest::mouseClick(editButton, Qt::LeftButton);
        ASSERT_EQ(page(), QStringLiteral("editPage"));
        ASSERT_TRUE(nameEdit->hasFocus());
    }

    // Parent of the header and the connector, so it deletes both along with the fixture.
    QWidget editor;
    ObjectEditorHeader *header = nullptr;
    WidgetModelConnector *connector = nullptr;
    QComboBox *selector = nullptr;
    QStackedWidget *stack = nullptr;
    QLineEdit *nameEdit = nullptr;
    QPushButton *editButton = nullptr;
    QPushButton *addButton = nullptr;
    QPushButton *removeButton = nullptr;
};

TEST_F(HeaderTest, FormHoldsIconButtonsWithTheirHoverTexts)
{
    const ScenarioFixture scenario(ScenarioFixture::Kind::Empty);
    build(scenario.manager().part<Qel::ListenerObjectsModel>(), 2);
    EXPECT_EQ(header->property("vid4_style").toString(), QStringLiteral("transparent"));
    EXPECT_EQ(page(), QStringLiteral("mainPage"));
    // Each button is identified by its hover text alone, because it has no caption.
    const struct
    {
        QPushButton *button;
        const char *toolTip;
    } buttons[] = {{editButton, "Rename"}, {addButton, "Add ..."}, {removeButton, "Remove"}};
    for (const auto &b : buttons) {
        EXPECT_EQ(b.button->toolTip(), QLatin1String(b.toolTip));
        EXPECT_TRUE(b.button->text().isEmpty());
        EXPECT_EQ(b.button->width(), 32);
    }
    EXPECT_TRUE(selector->property("important").toBool());
    EXPECT_TRUE(nameEdit->property("important").toBool());
}

// The buttons grow with the program's scale (computed from the screen: 96 DPI here, 192 in the case's
// scale-2 run), so that at 192 DPI the add button's menu arrow leaves its icon free.
TEST_F(HeaderTest, ButtonsGrowWithTheProgramsScale)
{
    const ScenarioFixture scenario(ScenarioFixture::Kind::Empty);
    // Made before build(), so that the form is created with the program's look already in place.
    const ProgramLook look;
    build(scenario.manager().part<Qel::ListenerObjectsModel>(), 2);
    // The expected width comes from the scaler instead of a fixed 32, so the same check holds at
    // either scale.
    for (QPushButton *button : {editButton, addButton, removeButton})
        EXPECT_EQ(button->width(), ZanGui::Scaler().px(32));
    // Deleted here while the look and the scenario still exist. Left to the editor, the header
    // would go only with the fixture, after both.
    delete header;
}

TEST_F(HeaderTest, EmptyModelGivesNoObjectAndOnlyAdding)
{
    const ScenarioFixture scenario(ScenarioFixture::Kind::Empty);
    auto *listeners = scenario.manager().part<Qel::ListenerObjectsModel>();
    ASSERT_EQ(listeners->rowCount(), 0);
    QAction addPosition(QStringLiteral("Add Position"));
    // The action adds to the model directly and tells the header nothing, so the selection checked
    // below can only follow from the model's new row.
    QObject::connect(&addPosition, &QAction::triggered, [listeners] { listeners->addListenerObject(Type::Position); });
    build(listeners, 2, {&addPosition});
    EXPECT_EQ(header->currentObject(), nullptr);
    EXPECT_FALSE(editButton->isEnabled());
    EXPECT_FALSE(removeButton->isEnabled());
    // Adding needs no current object, so it stays possible where renaming and removing are not.
    EXPECT_TRUE(addButton->isEnabled());

    // Adding, then removing the only object: the selection follows, -1 at the end.
    QSignalSpy selected(header, &ObjectEditorHeader::objectSelected);
    // The header only reports the wish to remove. The receiver does the removing, here on whatever
    // object is current at that moment.
    QObject::connect(header, &ObjectEditorHeader::removeRequested, &editor, [this] { header->currentObject()->remove(); });
    addPosition.trigger();
    // One new row gives exactly one report, with row 0.
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected.last().value(0).toInt(), 0);
    ASSERT_NE(header->currentObject(), nullptr);
    EXPECT_TRUE(editButton->isEnabled());
    EXPECT_TRUE(removeButton->isEnabled());
    QTest::mouseClick(removeButton, Qt::LeftButton);
    EXPECT_EQ(listeners->rowCount(), 0);
    // Row -1 stands for no selection and goes together with a null current object.
    EXPECT_EQ(selected.last().value(0).toInt(), -1);
    EXPECT_EQ(header->currentObject(), nullptr);
    EXPECT_FALSE(removeButton->isEnabled());
}

TEST_F(HeaderTest, SelectingReportsTheRowAndBindsItsObject)
{
    const ScenarioFixture scenario(ScenarioFixture::Kind::Filled);
    auto *listeners = scenario.manager().part<Qel::ListenerObjectsModel>();
    build(listeners, 2);
    // Row 3 is selected below, so at least four rows are needed.
    ASSERT_GT(listeners->rowCount(), 3);
    QSignalSpy selected(header, &ObjectEditorHeader::objectSelected);
    // A selection made by code is reported just like one made in the list, and only once.
    header->setCurrentRow(3);
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected.last().value(0).toInt(), 3);
    EXPECT_EQ(header->currentObject(), listeners->object(3));
    // Bound by the lambda in build(), not by the header itself.
    EXPECT_EQ(connector->object(), listeners->object(3));
    // The name field is filled on selection, while its page is still hidden, so renaming starts
    // from the stored name.
    EXPECT_EQ(nameEdit->text(), Qel::readText(*listeners->object(3), QStringLiteral("name")).toString());
    // The user's choice in the list.
    selector->setCurrentIndex(1);
    EXPECT_EQ(selected.last().value(0).toInt(), 1);
    EXPECT_EQ(selector->currentText(), Qel::readText(*listeners->object(1), QStringLiteral("name")).toString());
}

TEST_F(HeaderTest, RenamingWritesTheNameOnEnterAndOnLossOfFocus)
{
    const ScenarioFixture scenario(ScenarioFixture::Kind::Filled);
    auto *listeners = scenario.manager().part<Qel::ListenerObjectsModel>();
    build(listeners, 2);
    header->setCurrentRow(0);
    Qel::AbstractPersistentObject *object = listeners->object(0);

    startRenaming();
    // Selecting everything makes the typed text replace the old name; otherwise the result would
    // depend on the cursor position.
    nameEdit->selectAll();
    QTest::keyClicks(nameEdit, QStringLiteral("Front row"));
    QTest::keyClick(nameEdit, Qt::Key_Return);
    EXPECT_EQ(page(), QStringLiteral("mainPage"));
    EXPECT_EQ(Qel::readText(*object, QStringLiteral("name")).toString(), QStringLiteral("Front row"));
    // The list shows the new name as well, so the change has come back through the model.
    EXPECT_EQ(selector->currentText(), QStringLiteral("Front row"));

    // A second round on the same object, which also shows that the button works again after a
    // commit.
    startRenaming();
    nameEdit->selectAll();
    QTest::keyClicks(nameEdit, QStringLiteral("Back row"));
    // No Enter this time: taking the focus away is what commits the name.
    selector->setFocus();
    EXPECT_EQ(page(), QStringLiteral("mainPage"));
    EXPECT_EQ(Qel::readText(*object, QStringLiteral("name")).toString(), QStringLiteral("Back row"));
}

TEST_F(HeaderTest, EscapeDropsTheTypedNameAndKeepsTheStoredOne)
{
    const ScenarioFixture scenario(ScenarioFixture::Kind::Filled);
    auto *listeners = scenario.manager().part<Qel::ListenerObjectsModel>();
    build(listeners, 2);
    header->setCurrentRow(0);
    // A copy taken before the edit, so the later comparisons are against the original name.
    const QString stored = Qel::readText(*listeners->object(0), QStringLiteral("name")).toString();
    startRenaming();
    nameEdit->selectAll();
    QTest::keyClicks(nameEdit, QStringLiteral("Typo"));
    QTest::keyClick(nameEdit, Qt::Key_Escape);
    EXPECT_EQ(page(), QStringLiteral("mainPage"));
    // The field itself is put back, not only its page. A later loss of focus then finds the stored
    // name in it instead of "Typo".
    EXPECT_EQ(nameEdit->text(), stored);
    EXPECT_EQ(Qel::readText(*listeners->object(0), QStringLiteral("name")).toString(), stored);
    // Leaving the hidden field afterwards writes nothing new either.
    selector->setFocus();
    EXPECT_EQ(Qel::readText(*listeners->object(0), QStringLiteral("name")).toString(), stored);
}

TEST_F(HeaderTest, RefusedNameShowsTheStoredNameAgain)
{
    const ScenarioFixture scenario(ScenarioFixture::Kind::Filled);
    // A second model over the same scenario, used in place of the manager's own so that its
    // positions are picky ones.
    PickyListenersModel picky(scenario.manager().scenario(), &scenario.manager());
    // Loads the rows; the lookup by id below depends on them.
    picky.reload();
    // It has to be a position, since the other listener types accept names by the usual rules.
    const int row = picky.rowById(scenario.filled().positions.first());
    ASSERT_GE(row, 0);
    build(&picky, 2);
    header->setCurrentRow(row);
    const QString stored = Qel::readText(*picky.object(row), QStringLiteral("name")).toString();
    // With an empty stored name, a refused blank could not be told from an accepted one.
    ASSERT_FALSE(stored.isEmpty());
    startRenaming();
    nameEdit->selectAll();
    QTest::keyClicks(nameEdit, QStringLiteral("   "));
    QTest::keyClick(nameEdit, Qt::Key_Return);
    EXPECT_EQ(Qel::readText(*picky.object(row), QStringLiteral("name")).toString(), stored);
    // The stored name has not changed, yet the field must be refreshed, or it would go on showing
    // the blanks.
    EXPECT_EQ(nameEdit->text(), stored);
}

TEST_F(HeaderTest, AValidatorKeepsTheFieldOpenUntilTheNameIsAcceptable)
{
    const ScenarioFixture scenario(ScenarioFixture::Kind::Filled);
    auto *listeners = scenario.manager().part<Qel::ListenerObjectsModel>();
    build(listeners, 2);
    header->setCurrentRow(0);
    // At least two letters. "A" could still become valid but is not acceptable yet, and QLineEdit
    // does not report Enter for such text, so the page stays open.
    QRegularExpressionValidator letters(QRegularExpression(QStringLiteral("[A-Za-z]{2,}")));
    header->setNameValidator(&letters);
    startRenaming();
    nameEdit->clear();
    QTest::keyClicks(nameEdit, QStringLiteral("A"));
    QTest::keyClick(nameEdit, Qt::Key_Return);
    EXPECT_EQ(page(), QStringLiteral("editPage"));
    // The rejected "A" is still in the field, so one more letter makes "Ab", which passes.
    QTest::keyClicks(nameEdit, QStringLiteral("b"));
    QTest::keyClick(nameEdit, Qt::Key_Return);
    EXPECT_EQ(page(), QStringLiteral("mainPage"));
    EXPECT_EQ(Qel::readText(*listeners->object(0), QStringLiteral("name")).toString(), QStringLiteral("Ab"));
}

TEST_F(HeaderTest, AddMenuHoldsTheGivenActionsInOrder)
{
    const ScenarioFixture scenario(ScenarioFixture::Kind::Empty);
    QAction first(QStringLiteral("Add Position")), second(QStringLiteral("Add Area")), third(QStringLiteral("Add Group"));
    build(scenario.manager().part<Qel::ListenerObjectsModel>(), 2, {&first, &second, &third});
    ASSERT_NE(addButton->menu(), nullptr);
    // Compares pointers, so the menu must hold the very actions passed in, in the same order and
    // with nothing between them.
    EXPECT_EQ(addButton->menu()->actions(), (QList<QAction *>{&first, &second, &third}));
    // The button carries nothing but its menu (Qt lists the menu's own action on it).
    for (QAction *action : addButton->actions())
        EXPECT_EQ(action, addButton->menu()->menuAction());
}

TEST_F(HeaderTest, SpeakerGroupAndVirtualMatrixAreNeitherRenamedNorRemoved)
{
    const ScenarioFixture scenario(ScenarioFixture::Kind::Filled);
    auto *devices = scenario.manager().part<Qel::DevicesModel>();
    build(devices, 2);
    const struct
    {
        const char *name;
        Qel::AbstractPersistentObject *object;
        // Whether the object may be renamed and removed; both buttons are expected to follow this
        // one flag.
        bool free;
    } cases[] = {{"speaker group", devices->speakerGroups().value(0), false},
                 {"virtual matrix", devices->virtualMatrix(), false},
                 {"line array", devices->deviceObject(devices->rowById(scenario.filled().lineArray)), true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // value(0) gives null when the scenario has no speaker group. This stops the test before
        // the object is used.
        ASSERT_NE(c.object, nullptr);
        // The row is looked up by id, so the test does not depend on how the model orders its
        // devices.
        header->setCurrentRow(devices->rowById(c.object->myId()));
        ASSERT_EQ(connector->object(), c.object);
        EXPECT_EQ(editButton->isEnabled(), c.free);
        EXPECT_EQ(removeButton->isEnabled(), c.free);
        // A locked object restricts only itself: new ones can still be added while it is current.
        EXPECT_TRUE(addButton->isEnabled());
    }
}

} // namespace
