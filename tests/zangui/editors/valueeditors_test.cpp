/*
 * Checks the value editors for delays and colours: what they show, what they store and when they
 * report a change. The fields are found as child widgets and set directly, which stands for user
 * input, while a spy on valueChanged records the reports. Delays are kept as whole counts, of
 * samples or of 1/192 ms, and times and distances are derived from them, so rounding on the
 * display must not leak back into the count. Colour dialogs are modal and get their answer from a
 * timer queued before the click.
 */
#include "zangui/connector/uipresetconnector.h"
#include "zangui/editors/colourbutton.h"
#include "zangui/editors/d192unitselectormodel.h"
#include "zangui/editors/delay192editor.h"
#include "zangui/editors/delayeditor.h"
#include "zangui/scaling/widgethelpers.h"

#include "support/testrepository.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTimer>
#include <gtest/gtest.h>

using namespace ZanGui;

namespace {

QSpinBox *samplesField(DelayEditor &editor)
{
    return editor.findChild<QSpinBox *>("delaySamplesBox");
}

QDoubleSpinBox *field(QWidget &editor, const char *name)
{
    return editor.findChild<QDoubleSpinBox *>(name);
}

// Reads the argument of each report as a variant first and then as a whole number, in the order
// the reports came.
QList<int> emitted(const QSignalSpy &spy)
{
    QList<int> values;
    for (const QList<QVariant> &call : spy)
        values << call.at(0).value<QVariant>().toInt();
    return values;
}

TEST(DelayEditorTest, KeepsSampleCountsEvenUnlessOddIsAllowed)
{
    DelayEditor editor;
    editor.setRange(-1000, 1000);
    QSignalSpy changed(&editor, &ZanGui::AbstractPresetValueEditor::valueChanged);
    // Odd counts move towards zero: 7 becomes 6 and -5 becomes -4.
    editor.setValue(7);
    EXPECT_EQ(samplesField(editor)->value(), 6);
    editor.setValue(-5);
    EXPECT_EQ(samplesField(editor)->value(), -4);
    // Typed values follow the same rule, and only the even value is reported.
    samplesField(editor)->setValue(9);
    EXPECT_EQ(samplesField(editor)->value(), 8);
    // Values set by the program are reported here too, not just typed ones.
    EXPECT_EQ(emitted(changed), (QList<int>{6, -4, 8}));

    editor.setOddValuesAllowed(true);
    editor.setValue(7);
    EXPECT_EQ(samplesField(editor)->value(), 7);
    EXPECT_EQ(samplesField(editor)->singleStep(), 1);
}

TEST(DelayEditorTest, RangeEndsAtTheGivenMaximum)
{
    DelayEditor editor;
    editor.setRange(0, 1000);
    EXPECT_EQ(samplesField(editor)->minimum(), 0);
    EXPECT_EQ(samplesField(editor)->maximum(), 1000);
    // At 48 samples per millisecond, 1000 samples last 20.83 ms.
    EXPECT_NEAR(field(editor, "delayMsBox")->maximum(), 20.83, 0.005);
}

TEST(DelayEditorTest, ShowsTimeAndDistanceOfTheSamples)
{
    DelayEditor editor;
    editor.setRange(0, 48000);
    // 480 samples at 48 kHz are 10 ms. At 343.2 m/s that makes 3.432 m, shown as 3.43 m, 3432 mm
    // and 11.26 ft.
    editor.setValue(480);
    EXPECT_DOUBLE_EQ(field(editor, "delayMsBox")->value(), 10.00);
    EXPECT_DOUBLE_EQ(field(editor, "delayMBox")->value(), 3.43);
    EXPECT_DOUBLE_EQ(field(editor, "delayMmBox")->value(), 3432);
    EXPECT_DOUBLE_EQ(field(editor, "delayFtBox")->value(), 11.26);

    QSignalSpy changed(&editor, &ZanGui::AbstractPresetValueEditor::valueChanged);
    editor.setTemperature(0.0); // slower sound: shorter distances, same samples
    // At 0 degrees sound travels 331.3 m/s, so the same 10 ms cover 3313 mm. The sample count is
    // the stored value, so nothing is reported.
    EXPECT_DOUBLE_EQ(field(editor, "delayMmBox")->value(), 3313);
    EXPECT_EQ(samplesField(editor)->value(), 480);
    EXPECT_EQ(changed.count(), 0);
}

TEST(DelayEditorTest, DistanceEditsBecomeSamples)
{
    DelayEditor editor;
    editor.setRange(0, 48000);
    editor.setAltElementsReadOnly(false);
    EXPECT_FALSE(field(editor, "delayMsBox")->isReadOnly());
    QSignalSpy changed(&editor, &ZanGui::AbstractPresetValueEditor::valueChanged);
    // 5 ms times 48 samples per millisecond give 240, reported once although the other fields
    // follow.
    field(editor, "delayMsBox")->setValue(5.0);
    EXPECT_EQ(samplesField(editor)->value(), 240);
    EXPECT_EQ(emitted(changed), (QList<int>{240}));

    editor.setReadOnly(true);
    EXPECT_TRUE(samplesField(editor)->isReadOnly());
    EXPECT_TRUE(field(editor, "delayFtBox")->isReadOnly());
    // 343.2 m take one second at the default temperature. The conversion works without touching
    // the fields, so read-only does not matter.
    EXPECT_NEAR(editor.makeDelay(343.2, Zan::DelayUnit::Metres).seconds, 1.0, 1e-4);
}

TEST(D192UnitSelectorModelTest, UnitsWithTextsAndValues)
{
    D192UnitSelectorModel model({D192UnitSelectorModel::Ms, D192UnitSelectorModel::Samples192});
    // Checks the model's consistency while the test runs and aborts on the first violation.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.data(model.index(1), Qt::DisplayRole).toString(), "i.u. (1/192 ms)");
    EXPECT_EQ(model.data(model.index(0), Qt::ToolTipRole).toString(), "milliseconds");
    const QVariant unit = model.data(model.index(1), Qt::UserRole);
    // The unit is stored as its own enum type and not as a plain number, so it can be read back
    // without a cast.
    EXPECT_STREQ(unit.typeName(), "ZanGui::D192UnitSelectorModel::Unit");
    EXPECT_EQ(unit.value<D192UnitSelectorModel::Unit>(), D192UnitSelectorModel::Samples192);
    EXPECT_FALSE(model.data(model.index(0), Qt::EditRole).isValid());
}

// The editor with a wide range, in the given unit.
struct Delay192Fixture
{
    explicit Delay192Fixture(D192UnitSelectorModel::Unit unit)
    {
        editor.setRange(0, 192000);
        combo = editor.findChild<QComboBox *>();
        spin = editor.findChild<QDoubleSpinBox *>();
        // Uses the enum value as a row number, which holds as long as the editor offers its units
        // in enum order. After setAvailableUnits the two can differ.
        combo->setCurrentIndex(unit);
    }
    Delay192Editor editor;
    QComboBox *combo;
    QDoubleSpinBox *spin;
};

TEST(Delay192EditorTest, SamplesOfTheCurrentRate)
{
    Delay192Fixture f(D192UnitSelectorModel::SamplesCurrent);
    // The value counts 1/192 ms, so at 48 kHz one sample is four units: 1000 shows as 250 and 251
    // samples give 1004.
    f.editor.setValue(1000u);
    EXPECT_DOUBLE_EQ(f.spin->value(), 250.0);
    QSignalSpy changed(&f.editor, &ZanGui::AbstractPresetValueEditor::valueChanged);
    f.spin->setValue(251.0);
    EXPECT_EQ(f.editor.numericalValue(), 1004.0);
    f.spin->setValue(250.0);
    EXPECT_EQ(f.editor.numericalValue(), 1000.0);
    EXPECT_EQ(emitted(changed), (QList<int>{1004, 1000}));
}

TEST(Delay192EditorTest, ShowingAValueNeitherChangesNorReportsIt)
{
    Delay192Fixture f(D192UnitSelectorModel::Ms);
    QSignalSpy changed(&f.editor, &ZanGui::AbstractPresetValueEditor::valueChanged);
    // One unit is about 0.0052 ms and shows as 0.01. Read back from the display it would become
    // 1.92, so the editor has to keep the original value beside the rounded one.
    f.editor.setValue(1u);
    EXPECT_DOUBLE_EQ(f.spin->value(), 0.01);
    EXPECT_EQ(f.editor.numericalValue(), 1.0);
    f.combo->setCurrentIndex(D192UnitSelectorModel::M); // switching keeps the value too
    EXPECT_EQ(f.editor.numericalValue(), 1.0);
    f.combo->setCurrentIndex(D192UnitSelectorModel::Samples192);
    EXPECT_DOUBLE_EQ(f.spin->value(), 1.0);
    EXPECT_EQ(changed.count(), 0);

    // The unit shown so far is no longer on offer, so the editor has to move to the remaining one,
    // again without a report.
    f.editor.setAvailableUnits({D192UnitSelectorModel::Ft});
    EXPECT_EQ(f.editor.unitInUI(), D192UnitSelectorModel::Ft);
    EXPECT_EQ(f.spin->decimals(), 2);
    EXPECT_EQ(changed.count(), 0);
}

TEST(Delay192EditorTest, SumLineInTheUnitShown)
{
    Delay192Fixture f(D192UnitSelectorModel::Ms);
    auto *label = f.editor.findChild<QLabel *>();
    f.editor.setSumValue(std::nullopt);
    // The editor is never shown in this test, so isVisible would be false in any case; isHidden
    // tells whether the label itself was hidden.
    EXPECT_TRUE(label->isHidden());
    // 288 units divided by 192 are 1.5 ms.
    f.editor.setSumValue(288);
    EXPECT_FALSE(label->isHidden());
    EXPECT_EQ(label->text(), QString::fromUtf8("Σ 1.50 ms"));
}

// The unit selector is as wide as its longest unit in any slot, with and without the sum line; the
// room left over stays beside the editor instead of widening the selector.
TEST(Delay192EditorTest, UnitSelectorKeepsItsOwnWidth)
{
    for (int width : {200, 400, 800}) {
        for (bool withSum : {false, true}) {
            Delay192Fixture f(D192UnitSelectorModel::Ms);
            if (withSum)
                f.editor.setSumValue(288);
            f.editor.resize(width, f.editor.sizeHint().height());
            f.editor.show();
            // Lets pending layout work finish, so that the geometry read below is final.
            QApplication::processEvents();
            EXPECT_EQ(f.combo->width(), f.combo->sizeHint().width()) << width << " " << withSum;
            // right() is the last column inside the spin box, so adding 1 means that the selector
            // touches it without a gap.
            EXPECT_EQ(f.combo->geometry().left(), f.spin->geometry().right() + 1) << width << " " << withSum;
        }
    }
}

// A passive delay box filled from the preset must not count as edited.
TEST(Delay192EditorTest, FilledPassiveBoxStaysClean)
{
    auto preset = emptyPreset(6500);
    const Zan::TIAddr delay = Zan::TIAddr::fromString("/device/input[0]/delay");
    // A value of 1 is small enough to be lost in a rounded display, which would show if filling
    // the box wrote the displayed number back.
    preset->writeValue(delay, 1, false);
    QWidget window;
    auto *editor = new Delay192Editor(&window);
    editor->setRange(0, 65534);
    auto *apply = new QPushButton(&window);
    // Declared after the window and the preset, so it is destroyed before the widgets and the data
    // it connects.
    ZanGui::UiPresetConnector connector(preset.get(), nullptr);
    connector.addPassiveBox(editor, delay);
    connector.setButtons(apply, nullptr);
    connector.updateUiFromPreset();
    EXPECT_FALSE(editor->property("dirty").toBool());
    EXPECT_FALSE(apply->isEnabled());
    EXPECT_EQ(preset->readValue(delay).toInt(), 1);
}

// Answers the next colour dialog: picks the colour, or cancels for an invalid one.
void answerColourDialog(const QColor &colour)
{
    // Runs inside the dialog's own event loop, once the click has opened it.
    QTimer::singleShot(0, [colour] {
        auto *dialog = qobject_cast<QColorDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        if (!colour.isValid()) {
            dialog->reject();
            return;
        }
        dialog->setCurrentColor(colour);
        QMetaObject::invokeMethod(dialog, "accept");
    });
}

TEST(ColourButtonTest, ValuesAndDialog)
{
    ColourButton button;
    button.setValue(QColor(Qt::blue));
    EXPECT_EQ(button.colour(), QColor(Qt::blue));
    button.setValue("red");
    EXPECT_EQ(button.colour(), QColor(Qt::red));
    // A size cannot be turned into a colour, so the result is an invalid colour and not the
    // previous red.
    button.setValue(QVariant::fromValue(QSize(1, 2)));
    EXPECT_FALSE(button.colour().isValid());
    EXPECT_EQ(button.numericalValue(), 1.0);

    button.setColour(Qt::green);
    // Watching starts after the green is set, so the counts below cover the dialog answers alone:
    // none for cancel, one for a new colour.
    QSignalSpy changed(&button, &ZanGui::AbstractPresetValueEditor::valueChanged);
    auto *push = button.findChild<QPushButton *>();
    answerColourDialog(QColor());
    push->click();
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(button.colour(), QColor(Qt::green));
    answerColourDialog(QColor(10, 20, 30));
    push->click();
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).value<QVariant>().value<QColor>(), QColor(10, 20, 30));
    EXPECT_EQ(button.colour(), QColor(10, 20, 30));
}

TEST(ColourButtonTest, StylePropertiesReachTheVisibleButton)
{
    ColourButton button;
    // The property is set on the editor, but the inner button is what the user sees, so it must be
    // passed on for style rules to apply there.
    ZanGui::setStyleProperty(&button, "dirty", true);
    EXPECT_TRUE(button.findChild<QPushButton *>()->property("dirty").toBool());
}

} // namespace
