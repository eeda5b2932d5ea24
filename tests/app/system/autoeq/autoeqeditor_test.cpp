// The auto-EQ panel: the header's selection decides the shown subsystem, its speakers and its
// virtual-matrix channel; a new subsystem becomes current; one that goes leaves the panel disabled
// and closes the dialog open for it.

#include "app/system/autoeq/autoeqdialog.h"
#include "app/system/autoeq/autoeqeditor.h"

#include "applyautoeqfixture.h"
#include "support/waitfor.h"

#include <QListView>
#include <QPushButton>
#include <QSignalSpy>

namespace {

// The tests select, add and remove subsystems through the editor and the subsystem model, then
// read the outcome from the editor's accessors, its child widgets and the dialog it opens. The
// base fixture supplies the project, and use() readies it before a subsystem is picked. The editor
// is created after the base setup and destroyed before the base teardown, since it works on the
// manager and connection passed to it.
class AutoEqEditorTest : public ApplyAutoEqScenarioTest
{
protected:
    void SetUp() override
    {
        ApplyAutoEqScenarioTest::SetUp();
        editor = std::make_unique<AutoEqEditor>(&manager(), connected.get());
    }
    void TearDown() override
    {
        editor.reset();
        ApplyAutoEqScenarioTest::TearDown();
    }
    // findChild needs both the type and the object name to match and gives null otherwise, so a
    // widget renamed in the panel has to be renamed here too.
    template <class T>
    T *child(const char *name) const
    {
        return editor->findChild<T *>(QLatin1String(name));
    }
    QStringList speakers() const
    {
        QStringList names;
        const QListView *list = child<QListView>("associatedSpeakersList");
        for (int row = 0; row < list->model()->rowCount(); ++row)
            names << list->model()->index(row, list->modelColumn()).data().toString();
        // Sorting makes the result independent of the order in the list, so expected names must be
        // written in alphabetical order.
        names.sort();
        return names;
    }
    Qel::AutoEqsModel *autoEqs() const { return manager().part<Qel::AutoEqsModel>(); }

    std::unique_ptr<AutoEqEditor> editor;
};

TEST_F(AutoEqEditorTest, TheSelectedSubsystemShowsItsSpeakers)
{
    Qel::AutoEqObject *autoEq = use(BeamAndJov);
    // The spy stores signal arguments as QVariant, which needs this pointer type to be registered
    // before the signal is recorded.
    qRegisterMetaType<Qel::AutoEqObject *>();
    QSignalSpy showing(editor.get(), &AutoEqEditor::showingObject);
    editor->selectObject(autoEq);
    ASSERT_EQ(editor->currentAutoEq(), autoEq);
    ASSERT_FALSE(showing.isEmpty());
    // Earlier emissions are allowed; only the last one has to carry the selected subsystem.
    EXPECT_EQ(showing.last().at(0).value<Qel::AutoEqObject *>(), autoEq);
    EXPECT_EQ(speakers(), (QStringList{QStringLiteral("Beam Right"), QStringLiteral("Main Left")}));
    EXPECT_EQ(editor->currentEqName(), QStringLiteral("Virtual Matrix: %1").arg(autoEq->name()));
    EXPECT_TRUE(child<QPushButton>("applyAsIirButton")->isEnabled());
    // isHidden() is asked because the test never shows the editor: isVisible() would be false for
    // a child whether or not it had been hidden.
    EXPECT_TRUE(child<QListView>("warningList")->isHidden()); // no warnings

    // A new subsystem becomes current at once; it has no speakers.
    const int rows = autoEqs()->rowCount();
    autoEqs()->addDefaultEq();
    ASSERT_EQ(autoEqs()->rowCount(), rows + 1);
    ASSERT_TRUE(editor->currentAutoEq());
    // Rows count from zero, so the new subsystem sits at the old row count: with 2 rows before, it
    // is row 2.
    EXPECT_EQ(autoEqs()->rowById(editor->currentAutoEq()->myId()), rows);
    EXPECT_TRUE(speakers().isEmpty());
}

TEST_F(AutoEqEditorTest, ASubsystemThatGoesDisablesThePanelAndClosesItsDialog)
{
    use(BeamAndJov);
    Qel::AutoEqObject *spare = autoEqs()->autoEqObject(autoEqs()->rowById(subsystemIds.at(BeamOnly)));
    ASSERT_TRUE(spare && spare->isRemovable());
    editor->selectObject(spare);
    child<QPushButton>("applyAsIirButton")->click();
    ASSERT_TRUE(editor->dialog()->isVisible());
    EXPECT_EQ(editor->dialog()->autoEq(), spare);
    spare->remove();
    EXPECT_TRUE(waitFor([&] { return !editor->dialog()->isVisible(); }));
    EXPECT_EQ(editor->dialog()->autoEq(), nullptr);
    // Without a subsystem: no name, nothing to apply.
    editor->onObjectSelected(-1);
    // The -1 was passed in directly, so these checks do not depend on what the header selected
    // after the removal.
    EXPECT_EQ(editor->currentAutoEq(), nullptr);
    EXPECT_TRUE(editor->currentEqName().isEmpty());
    EXPECT_FALSE(child<QPushButton>("applyAsIirButton")->isEnabled());
    EXPECT_FALSE(child<QListView>("associatedSpeakersList")->isEnabled());
}

} // namespace
