// The cluster and single speaker editors on the invented definition: lines per element, the tilt
// of a single element, filter lists only for several settings, read-only weight, and binding none.

#include "app/system/rigging/clustercomponenteditor.h"
#include "app/system/rigging/clustercomponenteditorline.h"
#include "app/system/rigging/singlespeakereditor.h"

#include "support/audiencefixture.h"
#include "support/persistentobjectaccess.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>

namespace {

// Each test adds a system through the fixture, gives it to an editor with setObject, and then
// checks the binding, mostly in both directions: a value set in a widget is read back from the
// system, and a property written to the system is read back from the widget. Where isVisible is
// asked, the window is shown first, because it is false for each child of a window that is still
// hidden.
QStringList itemTexts(const QComboBox *box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

class ElementEditorTest : public AudienceTest
{
protected:
    // Parent of the editors. One made with new is deleted by it when the test object goes, which
    // is after TearDown has run.
    QWidget window;
};

TEST_F(ElementEditorTest, ClusterOfTwoAndOfOne)
{
    Qel::LoudspeakerSystemObject *s = system(addSystem(QStringLiteral("acme.rig.cluster"), QStringLiteral("two")));
    ASSERT_NE(s, nullptr);
    auto *editor = new ClusterComponentEditor(&window);
    editor->setObject(s);
    window.show();
    ASSERT_EQ(editor->lineCount(), 2);
    EXPECT_FALSE(editor->tiltBox()->isVisible());
    EXPECT_TRUE(editor->weightBox()->isReadOnly());
    EXPECT_EQ(editor->weightBox()->buttonSymbols(), QAbstractSpinBox::NoButtons);
    // The first check ties the box to the property but would hold for a wrong sum in both; the
    // second pins the sum itself: cabA 20 kg and cabB 30 kg make 50.
    EXPECT_DOUBLE_EQ(editor->weightBox()->value(), Qel::readText(*s, QStringLiteral("calc.weight")).toDouble());
    EXPECT_DOUBLE_EQ(editor->weightBox()->value(), 50.0);
    // cabA has two filter settings, cabB one.
    EXPECT_TRUE(editor->line(0)->filterCombo()->isVisible());
    EXPECT_EQ(itemTexts(editor->line(0)->filterCombo()), QStringList({"setting 0", "setting 1"}));
    EXPECT_FALSE(editor->line(1)->filterCombo()->isVisible());
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(editor->line(i)->gainBox()->isVisible()) << i;
        EXPECT_TRUE(editor->line(i)->typeText()->isReadOnly()) << i;
    }
    EXPECT_EQ(editor->line(1)->typeText()->text(), QStringLiteral("Cab ~.cabB"));
    editor->line(0)->filterCombo()->setCurrentIndex(1);
    EXPECT_EQ(Qel::readText(*s->component(0), QStringLiteral("filter_setting")).toInt(), 1);
    editor->line(1)->gainBox()->setValue(-3.5);
    EXPECT_DOUBLE_EQ(Qel::readText(*s->component(1), QStringLiteral("gain")).toDouble(), -3.5);
    // The component table's range.
    EXPECT_DOUBLE_EQ(editor->line(1)->gainBox()->minimum(), -200.0);
    EXPECT_DOUBLE_EQ(editor->line(1)->gainBox()->maximum(), 20.0);

    // The setup of one element shows its tilt, bound to its mount angle.
    Qel::writeText(*s, QStringLiteral("calc.base_setup"), QStringLiteral("one"));
    ASSERT_EQ(editor->lineCount(), 1);
    EXPECT_EQ(editor->line(0)->typeText()->text(), QStringLiteral("Cab ~.cabB"));
    EXPECT_TRUE(editor->tiltBox()->isVisible());
    EXPECT_DOUBLE_EQ(editor->tiltBox()->minimum(), -90.0);
    EXPECT_DOUBLE_EQ(editor->tiltBox()->maximum(), 90.0);
    editor->tiltBox()->setValue(-12.5);
    EXPECT_DOUBLE_EQ(s->component(0)->mountAngle(), -12.5);
    // The other direction: a value written to the component must reach the box without an edit.
    Qel::writeText(*s->component(0), QStringLiteral("mount_angle"), 7.0);
    EXPECT_DOUBLE_EQ(editor->tiltBox()->value(), 7.0);
}

TEST_F(ElementEditorTest, BaseSetupOfALineArrayDoesNotRebuildTheClusterLines)
{
    Qel::LoudspeakerSystemObject *s = system(addSystem(QStringLiteral("acme.rig.line")));
    auto *editor = new ClusterComponentEditor(&window);
    editor->setObject(s);
    const int n = editor->lineCount();
    // Kept to compare by address, as lines rebuilt in the same number would pass the check of the
    // count alone.
    ClusterComponentEditor::ClusterComponentEditorLine *first = editor->line(0);
    Qel::writeText(*s, QStringLiteral("calc.base_setup"), QStringLiteral("acme.rig.ground"));
    EXPECT_EQ(editor->lineCount(), n);
    EXPECT_EQ(editor->line(0), first);
}

TEST_F(ElementEditorTest, SingleSpeaker)
{
    Qel::LoudspeakerSystemObject *s = system(addSystem(QStringLiteral("acme.rig.single")));
    ASSERT_NE(s, nullptr);
    // On the stack although it has a parent: it goes at the end of the test, before window, and
    // takes itself off the parent's list, so it is not deleted twice.
    SingleSpeakerEditor editor(&window);
    editor.setObject(s);
    window.show();
    EXPECT_EQ(itemTexts(editor.typeCombo()), QStringList({"Cab ~.cabB"}));
    // The item shows a display text and carries the type's key as its data.
    EXPECT_EQ(editor.typeCombo()->currentData().toString(), QStringLiteral("acme.rig.cabB"));
    // isVisibleTo judges only the widgets below window, so the answer does not hang on the window
    // being on screen.
    EXPECT_FALSE(editor.filterCombo()->isVisibleTo(&window));
    EXPECT_TRUE(editor.weightBox()->isReadOnly());
    EXPECT_EQ(editor.weightBox()->buttonSymbols(), QAbstractSpinBox::NoButtons);
    EXPECT_DOUBLE_EQ(editor.weightBox()->value(), 30.0);
    EXPECT_DOUBLE_EQ(editor.tiltBox()->minimum(), -90.0);
    EXPECT_DOUBLE_EQ(editor.tiltBox()->maximum(), 90.0);
    editor.tiltBox()->setValue(4.5);
    EXPECT_DOUBLE_EQ(s->component(0)->mountAngle(), 4.5);

    // Without an object the widgets keep what they showed and write nowhere.
    editor.setObject(nullptr);
    EXPECT_DOUBLE_EQ(editor.tiltBox()->value(), 4.5);
    editor.tiltBox()->setValue(9.0);
    // The box now shows 9.0, and the component still holds the 4.5 from before.
    EXPECT_DOUBLE_EQ(s->component(0)->mountAngle(), 4.5);
}

} // namespace
