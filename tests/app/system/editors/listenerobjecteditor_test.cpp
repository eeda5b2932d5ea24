// The listener object editor over every kind of listener object: which panels and page each kind gets,
// selection on add, clone, reload and removal, the colour button and dialog, the subsystem button and
// the sound-field readout.

#include "app/system/editors/listenerobjecteditor.h"

#include "app/common/appstyleconfig.h"
#include "app/system/kit/objecteditorheader.h"

#include "qel/autoeq/autoeqobject.h"
#include "qel/autoeq/autoeqsmodel.h"
#include "qel/listeners/listenerobject.h"
#include "qel/listeners/listenerobjectsmodel.h"
#include "qel/listeners/listenerobjecttype.h"
#include "qel/scenario/projectoperations.h"

#include "subsystemscenario.h"
#include "support/app/apptest.h"
#include "support/persistentobjectaccess.h"

#include <QAction>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

#include <memory>

namespace {

using Type = Qel::Kep::ListenerObjectType;

// Runs the listener object editor against a scenario with subsystems and checks what it shows and
// what it writes. Objects are added to the listener model, not to the editor; the editor follows
// the model, selects the new object and switches panels, page and actions to suit its type. The
// tests then act through child widgets found by object name, through the clone action or through
// the header's signal, and read the result back from the stored fields. The editor works on the
// manager and the position action, so both have to outlive it.
class ListenerEditorTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // Built before the editor, so the style is in place when its widgets are created.
        AppStyleConfig::initAndBuildStylesheet(nullptr);
        manager = makeScenarioWithSubsystems();
        listeners = manager->part<Qel::ListenerObjectsModel>();
        // A fatal failure here ends SetUp() early and the test body is skipped. TearDown() still
        // runs, and resetting the editor that was not created does nothing.
        ASSERT_NE(listeners, nullptr);
        addPosition.setText(QStringLiteral("Listener Position"));
        editor = std::make_unique<ListenerObjectEditor>(manager.get(), QList<QAction *>{&addPosition});
    }
    void TearDown() override
    {
        // The editor was given a plain pointer to the manager, so it has to go first. Changes are
        // then saved while the manager is still there to write them.
        editor.reset();
        manager->forceSaveAllPendingChanges();
        manager.reset();
        AppTest::TearDown();
    }

    Qel::ListenerObject *add(Type type)
    {
        const int id = listeners->addListenerObject(type);
        EXPECT_GE(id, 0);
        return listeners->listenerObject(listeners->rowById(id));
    }
    // The type defaults to QWidget for callers that need nothing more than visibility or the
    // enabled state. A missing name is reported with its text and gives null.
    template <class T = QWidget>
    T *child(const char *name) const
    {
        T *found = editor->findChild<T *>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    ObjectEditorHeader *header() const { return child<ObjectEditorHeader>("headerWidget"); }
    // Not shown on screen: a panel counts as shown when it is not hidden.
    bool shown(const char *name) const { return !child(name)->isHidden(); }
    // isEnabled() is also false when a parent widget is disabled, so this tells whether the user
    // could really operate the control.
    bool enabled(const char *name) const { return child(name)->isEnabled(); }

    // Members are destroyed in reverse order, so even without TearDown() the editor goes before
    // the manager and the action it uses.
    QAction addPosition;
    Qel::ScenarioDbManager::Ptr manager{nullptr, nullptr};
    Qel::ListenerObjectsModel *listeners = nullptr;
    std::unique_ptr<ListenerObjectEditor> editor;
};

TEST_F(ListenerEditorTest, EachKindGetsItsPanelsAndPage)
{
    // One row of expectations per type: which panels are visible, which page the stack shows and
    // whether the object can be cloned.
    struct Case
    {
        Type type;
        bool basic;
        const char *page; // nullptr: the stack is hidden
        bool soundField;
        bool clone;
    };
    // Both trapezium types share a page. The position alone has the sound field and cannot be
    // cloned; the averaging group alone lacks the basic panel.
    const Case cases[] = {
        {Type::Position, true, nullptr, true, false},
        {Type::Rectangle, true, "rectPage", false, true},
        {Type::Trapezium, true, "trapezPage", false, true},
        {Type::RightTrapezium, true, "trapezPage", false, true},
        {Type::CircularSector, true, "sectorPage", false, true},
        {Type::AnnularSector, true, "annulPage", false, true},
        {Type::AveragingGroup, false, "averagePage", false, true},
    };
    for (const Case &c : cases) {
        Qel::ListenerObject *object = add(c.type);
        const std::string name = Qel::Kep::listenerObjectTypeName(int(c.type)).toStdString();
        // Fatal, because the checks that follow describe whichever object the editor shows and
        // would mean nothing for another one.
        ASSERT_EQ(editor->currentObject(), object) << name << ": the new object is selected";
        EXPECT_EQ(shown("basicControlsWidget"), c.basic) << name;
        // The enabled state counts just where the basic panel is shown; for the averaging group
        // either state passes.
        EXPECT_TRUE(enabled("basicControlsWidget") || !c.basic) << name;
        EXPECT_EQ(shown("extraStack"), c.page != nullptr) << name;
        if (c.page) {
            EXPECT_EQ(child<QStackedWidget>("extraStack")->currentWidget()->objectName(), QLatin1String(c.page)) << name;
        }
        EXPECT_EQ(shown("soundFieldWidget"), c.soundField) << name;
        EXPECT_EQ(editor->cloneAction()->isEnabled(), c.clone) << name;
        // These three stay enabled for each type, whatever page is shown.
        for (const char *control : {"colourButton", "createAutoEqButton", "isComputedBox"})
            EXPECT_TRUE(enabled(control)) << name << " " << control;
    }
}

// A page left behind writes nothing into the object it showed last.
TEST_F(ListenerEditorTest, AHiddenPageStaysUnbound)
{
    Qel::ListenerObject *rect = add(Type::Rectangle);
    const QVariant length = Qel::readText(*rect, QStringLiteral("rect.pos_x"));
    // Searched inside rectPage, so a box of the same name on another page cannot be picked by
    // mistake.
    auto *lengthBox = child<QWidget>("rectPage")->findChild<QDoubleSpinBox *>(QStringLiteral("lengthBox"));
    ASSERT_NE(lengthBox, nullptr);
    // Adding the position selects it and hides the stack. The rectangle page still exists, so its
    // box can be changed from code.
    add(Type::Position);
    // The offset makes sure the value differs from the one in the box, since a spin box signals
    // nothing when its value stays the same.
    lengthBox->setValue(length.toDouble() + 7.0);
    EXPECT_EQ(Qel::readText(*rect, QStringLiteral("rect.pos_x")), length);

    // The position fields write into the current object.
    child<QDoubleSpinBox>("xBox")->setValue(12.5);
    EXPECT_DOUBLE_EQ(Qel::readText(*editor->currentObject(), QStringLiteral("pos_x")).toDouble(), 12.5);
    // pos_x, the object's position, is a different key from rect.pos_x, its size; here it is the
    // position that must stay untouched in the rectangle.
    EXPECT_NE(Qel::readText(*rect, QStringLiteral("pos_x")).toDouble(), 12.5);
}

TEST_F(ListenerEditorTest, SelectingTheCurrentObjectAgainSaysNothing)
{
    Qel::ListenerObject *first = add(Type::Position);
    Qel::ListenerObject *second = add(Type::Rectangle);
    // The spy stores signal arguments as QVariant, so the pointer type has to be registered before
    // the spy is created.
    qRegisterMetaType<Qel::ListenerObject *>();
    QSignalSpy showing(editor.get(), &ListenerObjectEditor::showingObject);
    // The second object became current when it was added, so this selects what is already shown
    // and must not emit the signal.
    editor->selectObject(second);
    EXPECT_EQ(showing.count(), 0);
    editor->selectObject(first);
    ASSERT_EQ(showing.count(), 1);
    EXPECT_EQ(showing.at(0).at(0).value<Qel::ListenerObject *>(), first);
    EXPECT_EQ(editor->currentObject(), first);
}

TEST_F(ListenerEditorTest, CloneAndReloadSelect)
{
    Qel::ListenerObject *area = add(Type::Rectangle);
    // Moves the selection away, so that selecting the area is a real change and the clone is taken
    // from a chosen object instead of the newest one.
    add(Type::Position);
    editor->selectObject(area);
    const int rows = listeners->rowCount();
    editor->cloneAction()->trigger();
    ASSERT_EQ(listeners->rowCount(), rows + 1);
    ASSERT_NE(editor->currentObject(), nullptr);
    // The selection moves to the copy, which is a new object of the same type as its source.
    EXPECT_NE(editor->currentObject(), area);
    EXPECT_EQ(editor->currentObject()->type(), Type::Rectangle);

    // Goes back to an object that was added before the others, so ending on the last row after the
    // reload shows that the editor chose anew.
    editor->selectObject(area);
    // The reload reads the models back from what is stored, so the objects added here have to be
    // saved first.
    manager->forceSaveAllPendingChanges();
    manager->reloadModels();
    ASSERT_NE(editor->currentObject(), nullptr);
    EXPECT_EQ(listeners->rowById(editor->currentObject()->myId()), listeners->rowCount() - 1);
}

TEST_F(ListenerEditorTest, RemovingTheCurrentObjectLeavesNoStaleBinding)
{
    Qel::ListenerObject *first = add(Type::Position);
    Qel::ListenerObject *second = add(Type::CircularSector);
    // The id is kept so that the object selected after the removal can be identified by it.
    const int firstId = first->myId();
    // The header's signal is emitted directly, which tests the editor's answer to the request
    // without going through the header's own button.
    emit header()->removeRequested();
    ASSERT_NE(editor->currentObject(), nullptr);
    EXPECT_EQ(editor->currentObject()->myId(), firstId);
    EXPECT_EQ(listeners->rowById(second->myId()), -1);

    emit header()->removeRequested();
    // With nothing left the current object is null. The common controls are disabled, while the
    // panels that depend on a type are hidden.
    EXPECT_EQ(listeners->rowCount(), 0);
    EXPECT_EQ(editor->currentObject(), nullptr);
    for (const char *control : {"colourButton", "createAutoEqButton", "isComputedBox"})
        EXPECT_FALSE(enabled(control)) << control;
    EXPECT_FALSE(shown("basicControlsWidget"));
    EXPECT_FALSE(shown("extraStack"));
    EXPECT_FALSE(shown("soundFieldWidget"));
    EXPECT_FALSE(editor->cloneAction()->isEnabled());
}

TEST_F(ListenerEditorTest, TheColourButtonFollowsTheObjectsColour)
{
    Qel::ListenerObject *area = add(Type::Rectangle);
    auto *button = child<QPushButton>("colourButton");
    // An icon's cache key changes when the icon is replaced, so comparing keys shows whether the
    // button was redrawn without comparing pixels.
    const qint64 before = button->icon().cacheKey();
    Qel::writeText(*area, QStringLiteral("name"), QStringLiteral("Stalls"));
    EXPECT_EQ(button->icon().cacheKey(), before) << "another key leaves the icon";

    area->setColour(QColor(10, 200, 30));
    EXPECT_NE(button->icon().cacheKey(), before);
    // Equal keys mean that the button carries the object's own icon and not a second one drawn in
    // the same colour.
    EXPECT_EQ(button->icon().cacheKey(), area->icon().cacheKey());

    // The dialog: its title and start colour; a cancelled one changes nothing.
    QString title;
    QColor initial;
    // A default QColor is invalid, which is also what Qt's colour dialog returns when it is
    // cancelled, so the first click plays the cancelled case.
    QColor answer;
    // Stands in for the modal dialog, which would block the test. The three variables are captured
    // by reference, so they must outlive the clicks, and changing the answer later is enough to
    // change what the next click gets.
    editor->setColourChooser([&](const QColor &start, QWidget *, const QString &t) {
        initial = start;
        title = t;
        return answer;
    });
    button->click();
    EXPECT_EQ(title, QStringLiteral("Change Colour of \"Stalls\""));
    EXPECT_EQ(initial, QColor(10, 200, 30));
    EXPECT_EQ(area->colour(), QColor(10, 200, 30));
    answer = QColor(Qt::blue);
    button->click();
    EXPECT_EQ(area->colour(), QColor(Qt::blue));
}

TEST_F(ListenerEditorTest, ASubsystemIsMadeForTheObject)
{
    Qel::ListenerObject *area = add(Type::AnnularSector);
    Qel::writeText(*area, QStringLiteral("name"), QStringLiteral("Ring"));
    auto *autoEqs = manager->part<Qel::AutoEqsModel>();
    const int rows = autoEqs->rowCount();
    child<QPushButton>("createAutoEqButton")->click();
    ASSERT_EQ(autoEqs->rowCount(), rows + 1);
    // The count taken before the click is the row of the new subsystem, because it is added at the
    // end.
    EXPECT_EQ(autoEqs->autoEqObject(rows)->listenerObject(), area);
}

TEST_F(ListenerEditorTest, APositionWithoutLevelShowsADash)
{
    add(Type::Position);
    // With no level to show, the box displays a dash instead of a number that could be taken for a
    // result.
    EXPECT_EQ(child<QDoubleSpinBox>("splBox")->text(), QStringLiteral("-"));
    EXPECT_TRUE(child<QCheckBox>("isComputedBox")->isChecked());
}

} // namespace

namespace {

// The page stack is as tall as the page it shows: a short page leaves no gap of a taller one's height.
// A name of nothing or blanks is refused as the device editor refuses it: the field stays open and the
// stored name stays; a real name is written.
TEST_F(ListenerEditorTest, AnEmptyNameIsRefused)
{
    Qel::ListenerObject *position = add(Type::Position);
    editor->show();
    // The clicks and keys below go to real widgets, so the window has to be on screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
    const QString stored = Qel::readText(*position, QStringLiteral("name")).toString();
    ASSERT_FALSE(stored.isEmpty());
    auto *edit = child<QLineEdit>("nameEdit");
    auto *stack = child<QStackedWidget>("nameStack");
    // One entry is empty and the other is three blanks, so a check for an empty string alone would
    // let the second through.
    for (const char *typed : {"", "   "}) {
        SCOPED_TRACE(typed);
        QTest::mouseClick(child<QPushButton>("editButton"), Qt::LeftButton);
        edit->clear();
        QTest::keyClicks(edit, QLatin1String(typed));
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_EQ(stack->currentWidget()->objectName(), QStringLiteral("editPage"));
        EXPECT_EQ(Qel::readText(*position, QStringLiteral("name")).toString(), stored);
        // Escape leaves the edit page, so the next round can start again from the edit button.
        QTest::keyClick(edit, Qt::Key_Escape);
    }
    QTest::mouseClick(child<QPushButton>("editButton"), Qt::LeftButton);
    edit->clear();
    QTest::keyClicks(edit, QStringLiteral("Stage"));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(Qel::readText(*position, QStringLiteral("name")).toString(), QStringLiteral("Stage"));
}

TEST_F(ListenerEditorTest, ThePageStackTakesTheHeightOfItsPage)
{
    // The stack has to pass through other pages before it shows the trapezium. A plain
    // QStackedWidget asks for the size of its largest page, which would leave the gap this test
    // looks for.
    add(Type::AveragingGroup);
    add(Type::Rectangle);
    add(Type::Trapezium);
    editor->resize(400, 900);
    editor->show();
    // Lets the pending layout work finish, since the height is not final right after show().
    QCoreApplication::processEvents();
    auto *stack = child<QStackedWidget>("extraStack");
    QWidget *page = stack->currentWidget();
    ASSERT_EQ(page->objectName(), QStringLiteral("trapezPage"));
    // Two pixels of tolerance are allowed above the page's own wish.
    EXPECT_LE(stack->height(), page->sizeHint().height() + 2);
}

} // namespace
