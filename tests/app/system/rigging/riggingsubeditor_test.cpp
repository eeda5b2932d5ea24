// The rigging editor on the invented line array: the order of its lines for hanging and standing
// frames, lines following the count, type changes reaching the right lines, the pinpoint shown from 1,
// manual pinpoint, a speaker group's keys, weight and a system that allows no element.

#include "app/system/rigging/deviceactionmanager.h"
#include "app/system/rigging/riggingsubeditor.h"
#include "app/system/rigging/riggingsubeditorline.h"

#include "support/audiencefixture.h"

#include "qel/scenario/speakergroupobject.h"
#include "support/persistentobjectaccess.h"
#include "zangui/widgets/actionpushbutton.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>

namespace {

const QString Line = QStringLiteral("acme.rig.line");
// Leaves out the base frame, so a count of 2 gives three components and three lines.
const QString Count = QStringLiteral("calc.n_components_wo_baseframe");

// The texts in the order of the list, so that comparisons also fix the order of the candidates.
QStringList itemTexts(const QComboBox *box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

class RiggingEditorTest : public AudienceTest
{
protected:
    void SetUp() override
    {
        // Comes first, because the manager used below is set up by the base fixture.
        AudienceTest::SetUp();
        actions = std::make_unique<DeviceActionManager>(manager.get(), &window);
        editor = new RiggingSubEditor(&window);
        editor->init(actions.get(), manager.get());
    }

    void TearDown() override
    {
        // The editor was given a plain pointer to the action manager in init, so it has to go
        // before it. Deleting it here also takes it out of window, which would otherwise delete it
        // later.
        delete editor;
        actions.reset();
        AudienceTest::TearDown();
    }

    // Rows of the widgets of the components' grid, in chain order: (type row, angle row).
    QVector<QPair<int, int>> rows() const
    {
        // Reaches the grid from a line's type widget: up to its parent, then the third item of
        // that parent's layout. It depends on the order in which the editor fills that layout, and
        // needs at least one line.
        auto *grid = qobject_cast<QGridLayout *>(editor->line(0)->typeContainer()->parentWidget()->layout()->itemAt(2)->layout());
        EXPECT_NE(grid, nullptr);
        QVector<QPair<int, int>> found;
        for (int i = 0; i < editor->lineCount(); ++i) {
            // The rows start at -1, which is no row of a grid, so a widget that is not found in
            // the grid cannot pass for a placed one.
            int typeRow = -1, angleRow = -1, column = 0, rowSpan = 0, columnSpan = 0;
            grid->getItemPosition(grid->indexOf(editor->line(i)->typeContainer()), &typeRow, &column, &rowSpan, &columnSpan);
            EXPECT_EQ(column, 0);
            grid->getItemPosition(grid->indexOf(editor->line(i)->angleWidget()), &angleRow, &column, &rowSpan, &columnSpan);
            EXPECT_EQ(column, 1);
            found.append({typeRow, angleRow});
        }
        return found;
    }

    // This and the next helper go by the order of the editor's child spin boxes: first the count,
    // then the pinpoint. A spin box added before them would shift both.
    QSpinBox *countBox() const { return editor->findChildren<QSpinBox *>().at(0); }
    QSpinBox *pinpointBox() const { return editor->findChildren<QSpinBox *>().at(1); }
    // Null when no button has this text, so callers rely on the label staying as it is.
    QPushButton *manualButton() const
    {
        for (QPushButton *b : editor->findChildren<QPushButton *>())
            if (b->text() == QLatin1String("Manual Select"))
                return b;
        return nullptr;
    }

    QWidget window;
    std::unique_ptr<DeviceActionManager> actions;
    RiggingSubEditor *editor = nullptr;
};

TEST_F(RiggingEditorTest, HangingTopDownStandingBottomUp)
{
    Qel::LoudspeakerSystemObject *hanging = placedSystem(Line, {0, 0, 8});
    Qel::writeText(*hanging, Count, 2);
    editor->setObject(hanging);
    ASSERT_EQ(editor->lineCount(), 3);
    EXPECT_EQ(rows(), (QVector<QPair<int, int>>{{2, 1}, {4, 3}, {6, 5}}));
    // The frame's tilt is a free value and gets a spin box, while a cabinet offers only listed
    // angles and gets a combo box.
    EXPECT_NE(qobject_cast<QDoubleSpinBox *>(editor->line(0)->angleWidget()), nullptr);
    EXPECT_NE(qobject_cast<QComboBox *>(editor->line(1)->angleWidget()), nullptr);
    EXPECT_TRUE(editor->line(1)->angleWidget()->property("dynamic").toBool());

    Qel::LoudspeakerSystemObject *standing = placedSystem(Line, {0, 5, 0});
    // The ground frame is set before the count, so the components are added to a chain that
    // already stands.
    standing->setBaseSetup(QStringLiteral("acme.rig.ground"));
    Qel::writeText(*standing, Count, 2);
    editor->setObject(standing);
    ASSERT_EQ(editor->lineCount(), 3);
    // Standing: the order is turned over. With three lines, line i has its type in row 5 - 2i and
    // its angle one row below, so the frame is at the bottom.
    EXPECT_EQ(rows(), (QVector<QPair<int, int>>{{5, 6}, {3, 4}, {1, 2}}));

    // The base setup changing under the editor re-reads the direction.
    Qel::writeText(*standing, QStringLiteral("calc.base_setup"), QStringLiteral("acme.rig.frame"));
    ASSERT_EQ(editor->lineCount(), standing->nComponents());
    // Row 2 for the type and row 1 for the angle is the hanging pattern again, reached without a
    // new setObject.
    EXPECT_EQ(rows().first(), qMakePair(2, 1));
}

TEST_F(RiggingEditorTest, CountAppendsAndDropsAtTheEnd)
{
    Qel::LoudspeakerSystemObject *s = placedSystem(Line, {0, 0, 8});
    Qel::writeText(*s, Count, 2);
    editor->setObject(s);
    EXPECT_EQ(countBox()->maximum(), s->nMaxComponents());
    EXPECT_EQ(countBox()->value(), 2);
    // The line objects are kept to show by address that a change of the count leaves the existing
    // lines in place and does not build them again.
    QVector<RiggingSubEditorLine *> before;
    for (int i = 0; i < editor->lineCount(); ++i)
        before << editor->line(i);

    countBox()->setValue(4);
    EXPECT_EQ(Qel::readText(*s, Count).toInt(), 4);
    // Four components and the frame.
    ASSERT_EQ(editor->lineCount(), 5);
    for (int i = 0; i < before.size(); ++i)
        EXPECT_EQ(editor->line(i), before[i]);
    // What may follow cabA, in the system's order of candidates.
    for (int i = 3; i < 5; ++i)
        EXPECT_EQ(itemTexts(editor->line(i)->typeCombo()), QStringList({"Cab ~.cabA", "Cab ~.cabB"})) << i;

    // One less takes away the last line only; the three that were there at the start are still the
    // same objects.
    countBox()->setValue(3);
    ASSERT_EQ(editor->lineCount(), 4);
    for (int i = 0; i < before.size(); ++i)
        EXPECT_EQ(editor->line(i), before[i]);
}

TEST_F(RiggingEditorTest, ANewTypeReachesItsLineAndTheNext)
{
    Qel::LoudspeakerSystemObject *s = placedSystem(Line, {0, 0, 8});
    Qel::writeText(*s, Count, 3);
    editor->setObject(s);
    ASSERT_EQ(editor->lineCount(), 4);
    // The frame's list holds all types of the system, frames included, although the box is
    // disabled and its type cannot be chosen here.
    EXPECT_EQ(itemTexts(editor->line(0)->typeCombo()), QStringList({"Cab ~.cabA", "Cab ~.cabB", "Frame", "Ground"}));
    EXPECT_FALSE(editor->line(0)->typeCombo()->isEnabled());
    EXPECT_EQ(itemTexts(qobject_cast<QComboBox *>(editor->line(2)->angleWidget())), QStringList({"0.0°", "2.0°", "4.0°"}));

    QSignalSpy third(editor->line(3)->typeCombo()->model(), &QAbstractItemModel::modelReset);
    QSignalSpy thirdAngles(qobject_cast<QComboBox *>(editor->line(3)->angleWidget())->model(), &QAbstractItemModel::modelReset);
    QComboBox *type = editor->line(1)->typeCombo();
    // The entry is found by the type's key, which is stored as its data, not by the text shown.
    type->setCurrentIndex(type->findData(QStringLiteral("acme.rig.cabB")));
    EXPECT_EQ(Qel::readText(*s->component(1), QStringLiteral("component_type")).toString(), QStringLiteral("acme.rig.cabB"));
    // After cabB only cabB; cabA to cabB at 1 or 3 degrees, cabB to cabB at 0 or 5.
    EXPECT_EQ(itemTexts(editor->line(2)->typeCombo()), QStringList({"Cab ~.cabB"}));
    // The expected angles depend on what component 2 holds now. If it has become cabB, the pair
    // cabB to cabB allows 0 and 5; with another type behind cabB there is no allowed pair and the
    // list must be empty.
    EXPECT_EQ(itemTexts(qobject_cast<QComboBox *>(editor->line(2)->angleWidget())),
              Qel::readText(*s->component(2), QStringLiteral("component_type")).toString() == QLatin1String("acme.rig.cabB")
                  ? QStringList({"0.0°", "5.0°"})
                  : QStringList());
    EXPECT_EQ(third.count(), 0);
    EXPECT_EQ(thirdAngles.count(), 0);
}

TEST_F(RiggingEditorTest, PinpointCountsFromOneAndFollowsManualSelect)
{
    Qel::LoudspeakerSystemObject *s = placedSystem(Line, {0, 0, 8});
    // Sets a known start: the pinpoint is not chosen by hand.
    Qel::writeText(*s, QStringLiteral("ls.is_manual_pinpoint"), false);
    editor->setObject(s);
    window.show();
    QSpinBox *pin = pinpointBox();
    EXPECT_TRUE(pin->property("dynamic").toBool());
    EXPECT_EQ(pin->minimum(), 1);
    EXPECT_EQ(pin->maximum(), 3);
    // The system counts the pins from 0 and the box from 1, so pin 0 is shown as 1 and the three
    // pins as 1 to 3.
    EXPECT_EQ(pin->value(), s->pinpoint() + 1);
    auto *tilt = qobject_cast<QDoubleSpinBox *>(editor->line(0)->angleWidget());
    ASSERT_NE(tilt, nullptr);
    // Just one of the two can be edited at a time: the tilt while the pinpoint is automatic, the
    // pinpoint while it is manual. The toggles below check that both change over together.
    EXPECT_TRUE(pin->isReadOnly());
    EXPECT_FALSE(tilt->isReadOnly());
    EXPECT_EQ(tilt->buttonSymbols(), QAbstractSpinBox::UpDownArrows);

    manualButton()->toggle();
    EXPECT_TRUE(s->isManualPinpoint());
    EXPECT_FALSE(pin->isReadOnly());
    EXPECT_EQ(pin->buttonSymbols(), QAbstractSpinBox::UpDownArrows);
    EXPECT_TRUE(tilt->isReadOnly());
    EXPECT_EQ(tilt->buttonSymbols(), QAbstractSpinBox::NoButtons);
    pin->setValue(3);
    // The 3 entered in the box is stored as 2.
    EXPECT_EQ(Qel::readText(*s, QStringLiteral("ls.pinpoint")).toInt(), 2);
    Qel::writeText(*s, QStringLiteral("ls.pinpoint"), 0);
    // And back: a stored 0 appears as 1.
    EXPECT_EQ(pin->value(), 1);
    manualButton()->toggle();
    EXPECT_TRUE(pin->isReadOnly());
    EXPECT_FALSE(tilt->isReadOnly());

    // The standing frame has no pins: the five pinpoint widgets go.
    EXPECT_TRUE(pin->isVisible());
    Qel::writeText(*s, QStringLiteral("calc.base_setup"), QStringLiteral("acme.rig.ground"));
    EXPECT_FALSE(pin->isVisible());
    EXPECT_FALSE(manualButton()->isVisible());
}

TEST_F(RiggingEditorTest, WeightIsTheWholeChainsAndTheButtonsCarryTheActions)
{
    Qel::LoudspeakerSystemObject *s = placedSystem(Line, {0, 0, 8});
    Qel::writeText(*s, Count, 3);
    editor->setObject(s);
    window.show();
    auto *weight = editor->findChildren<QDoubleSpinBox *>().at(0);
    EXPECT_EQ(weight->suffix(), QStringLiteral(" kg"));
    EXPECT_TRUE(weight->isReadOnly());
    // Frame 10 kg and three cabA of 20 kg.
    EXPECT_DOUBLE_EQ(weight->value(), s->weightFromComponent(0));
    EXPECT_DOUBLE_EQ(weight->value(), 70.0);
    countBox()->setValue(4);
    // The added component is another cabA: 10 + 4 * 20 = 90.
    EXPECT_DOUBLE_EQ(weight->value(), 90.0);

    const auto buttons = editor->findChildren<ZanGui::ActionPushButton *>();
    ASSERT_EQ(buttons.size(), 2);
    // The button must carry the manager's own action for this system, compared by pointer, so that
    // button and context menu do the same thing.
    EXPECT_EQ(buttons[0]->action(), actions->autoSplayActionForLss(s));
    EXPECT_TRUE(buttons[0]->isVisible());
    EXPECT_EQ(buttons[1]->action(), actions->resetSplayActionForDevice(s));
}

TEST_F(RiggingEditorTest, AGroupBindsItsMemberAndComponentKeys)
{
    Qel::LoudspeakerSystemObject *a = placedSystem(Line, {0, 0, 8});
    Qel::LoudspeakerSystemObject *b = placedSystem(Line, {0, 5, 8});
    auto *group = qobject_cast<Qel::SpeakerGroupObject *>(devices->getOrCreateSpeakerSelection());
    ASSERT_TRUE(group && group->addMember(a) && group->addMember(b));
    // Keys starting with calc.mbrs. reach the members through the group. Manual is switched on
    // first because the pinpoint box is read-only otherwise.
    Qel::writeText(*group, QStringLiteral("calc.mbrs.ls.is_manual_pinpoint"), true);
    editor->setObject(group);
    window.show();
    ASSERT_EQ(editor->lineCount(), a->nComponents());
    pinpointBox()->setValue(2);
    // The 2 entered counts from 1, so the group and both members hold 1.
    EXPECT_EQ(Qel::readText(*group, QStringLiteral("calc.mbrs.ls.pinpoint")).toInt(), 1);
    EXPECT_EQ(a->pinpoint(), 1);
    EXPECT_EQ(b->pinpoint(), 1);
    auto *angle = qobject_cast<QComboBox *>(editor->line(2)->angleWidget());
    ASSERT_NE(angle, nullptr);
    // The angle is looked up by the number kept as the item's data, so the test does not depend on
    // how the degrees are written.
    angle->setCurrentIndex(angle->findData(4.0));
    // The 2 in the key is the index of the component in the chain, the same as that of the
    // editor's line.
    EXPECT_EQ(Qel::readText(*group, QStringLiteral("calc.cmpts.2.mount_angle")).toDouble(), 4.0);
    // Read from the second member, to show that the write went beyond the first.
    EXPECT_EQ(b->component(2)->mountAngle(), 4.0);
    // Resetting is offered for a group, auto splay is not, so a button with no action or with
    // another one must be hidden. The test for null comes first because the text is read from the
    // action.
    for (auto *button : editor->findChildren<ZanGui::ActionPushButton *>())
        if (button->action() == nullptr || button->action()->text() != QLatin1String("Reset Splay")) {
            EXPECT_FALSE(button->isVisible());
        }
}

TEST_F(RiggingEditorTest, NoAllowedElementLeavesAnEmptyListAndWritesNothing)
{
    // The model refuses to build it; a stored file may hold it all the same.
    const int id = addPlainDevice(int(Qel::Kep::DeviceCategory::SpeakerSystem), QStringLiteral("Stuck"));
    exec(QStringLiteral("INSERT INTO device_loudspeaker_system (device_id, system_type, pos_x, pos_y, pos_z, dir_phi, "
                        "gain, is_manual_pinpoint, pinpoint, cluster_setup, is_mute, auto_eq_id, is_solo) "
                        "VALUES (?, 'acme.rig.stuck', 0, 0, 0, 0, 0, 0, 0, NULL, 0, NULL, 0)"),
         {id});
    for (const char *type : {"acme.rig.ground", "acme.rig.cabB"})
        exec(QStringLiteral("INSERT INTO line_array_component (device_id, component_type, mount_angle, gain, "
                            "filter_setting) VALUES (?, ?, 0, 0, 0)"),
             {id, QString::fromLatin1(type)});
    // The rows above were written straight into the database, so the models have to read it again
    // before the system can be found.
    manager->reloadModels();
    Qel::LoudspeakerSystemObject *s = system(id);
    ASSERT_NE(s, nullptr);
    ASSERT_GE(s->nComponents(), 2);
    // Read before the editor gets the system, as binding is the step that must not change it.
    const QString stored = Qel::readText(*s->component(1), QStringLiteral("component_type")).toString();
    editor->setObject(s);
    ASSERT_EQ(editor->lineCount(), s->nComponents());
    EXPECT_EQ(editor->line(1)->typeCombo()->count(), 0);
    // An empty box has no current entry. This state must not be taken for a choice and written
    // back, which the next check confirms from the stored type.
    EXPECT_EQ(editor->line(1)->typeCombo()->currentIndex(), -1);
    EXPECT_EQ(Qel::readText(*s->component(1), QStringLiteral("component_type")).toString(), stored);

    editor->setObject(nullptr);
    // Without an object no line stays, the frame's included.
    EXPECT_EQ(editor->lineCount(), 0);
}

} // namespace
