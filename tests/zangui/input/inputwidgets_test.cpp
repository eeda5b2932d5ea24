/*
 * Drives the input widgets with synthetic key and wheel events and checks their value, text, step
 * and painting. Several of them behave differently with and without focus, so those tests show a
 * window, wait until it is exposed and then move the focus with focusAndWait before each check.
 * Tests of typed numbers go through typeAndEnter, which replaces the whole text and commits it
 * with Return. Expected results are mostly literal numbers in small case tables.
 */
#include "zangui/input/cautiousboxes.h"
#include "zangui/input/clampingboxes.h"
#include "zangui/input/frequencyspinbox.h"
#include "zangui/input/lineedit.h"
#include "zangui/input/stepsize.h"
#include "zangui/input/validators.h"

#include "support/waitfor.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <memory>

using namespace ZanGui;

namespace {

// A value and the single step expected while the box holds it.
struct StepCase {
    double value;
    double step;
};

// Returns whether the widget took the event; an untaken one travels on to the parent when it comes from
// the window system.
bool sendWheelDown(QWidget *widget)
{
    const QPoint centre = widget->rect().center();
    // An angle delta of -120 is one notch of a common wheel towards the user, which is why a
    // focused spin box goes down by exactly one step.
    QWheelEvent wheel(centre, widget->mapToGlobal(centre), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // The flag is set before delivery, so false afterwards means that a handler ignored the event.
    wheel.accept();
    QApplication::sendEvent(widget, &wheel);
    return wheel.isAccepted();
}

// Activation is a request to the window system and may take effect later, so the focus is polled
// for up to two seconds. A timeout records a fatal failure but returns only from this helper; the
// calling test goes on.
void focusAndWait(QWidget *widget)
{
    widget->activateWindow();
    widget->setFocus();
    ASSERT_TRUE(waitFor([&] { return widget->hasFocus(); }, 2000));
}

} // namespace

TEST(StepTables, TheBoundItselfBelongsToTheNextRow)
{
    FrequencyDoubleSpinBox box;
    // setValue clamps to the range, so the range must reach past 25000 for that case to be tested
    // at all.
    box.setRange(0, 30000);
    // The upper bound of a row is exclusive: 999 still steps by 50, while 1000 already steps by
    // 100. The values are out of order, so the step has to shrink again as well, from 1000 at
    // 25000 to 5 at 10.
    const StepCase frequencies[] = {{150, 10}, {999, 50}, {1000, 100}, {25000, 1000}, {10, 5}, {10000, 1000}};
    for (const auto &c : frequencies) {
        box.setValue(c.value);
        EXPECT_EQ(box.singleStep(), c.step) << c.value;
    }

    const StepCase qualities[] = {{0.7, 0.05}, {1.0, 0.1}, {50, 5}, {499, 20}, {1e6, 50}};
    for (const auto &c : qualities)
        EXPECT_EQ(ZanGui::stepForValue(ZanGui::DefaultQualitySteps, c.value), c.step) << c.value;
    // Pins the number of rows, so adding or removing one has to be matched here.
    EXPECT_EQ(ZanGui::DefaultQualitySteps.size(), 10u);
}

TEST(FrequencyDoubleSpinBox, StartsWithTheDefaultStepAndCommitsOnlyWhenEditingFinishes)
{
    FrequencyDoubleSpinBox box;
    EXPECT_EQ(box.singleStep(), 1.0);
    EXPECT_FALSE(box.keyboardTracking());
    EXPECT_EQ(box.decimals(), 0);
    EXPECT_EQ(box.suffix(), " Hz");
}

TEST(FrequencyDoubleSpinBox, ShowsKilohertzOnlyWithoutFocus)
{
    QWidget window;
    // Exists to take the focus away from the box under test.
    auto *other = new QLineEdit(&window);
    // The flag turns the kilohertz display on; the second box, built with false, keeps hertz at
    // the same value.
    auto *box = new FrequencyDoubleSpinBox(true, &window);
    auto *plain = new FrequencyDoubleSpinBox(false, &window);
    QVBoxLayout layout(&window);
    layout.addWidget(other);
    layout.addWidget(box);
    layout.addWidget(plain);
    // The expected texts use a decimal point and no group separator for 1250, so the locale is
    // fixed instead of taken from the system.
    box->setLocale(QLocale(QLocale::English));
    plain->setLocale(QLocale(QLocale::English));
    box->setRange(0, 30000);
    plain->setRange(0, 30000);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    box->setValue(1250);
    plain->setValue(1250);
    EXPECT_EQ(box->text(), "1.25 kHz");
    EXPECT_EQ(plain->text(), "1250 Hz");
    box->setValue(440);
    EXPECT_EQ(box->text(), "440 Hz");
    // Rounded to 12345 on entry because the box has no decimals, hence 12.345 and not 12.3454.
    box->setValue(12345.4);
    EXPECT_EQ(box->text(), "12.345 kHz") << "the value keeps no decimals";

    box->setValue(1250);
    // Editing is done in plain hertz: the text changes with the focus while the value stays 1250.
    focusAndWait(box);
    EXPECT_EQ(box->text(), "1250 Hz");
    focusAndWait(other);
    EXPECT_EQ(box->text(), "1.25 kHz");
}

TEST(CautiousBoxes, TheWheelChangesABoxOnlyWithFocusAndOtherwiseIsLeftToThePage)
{
    QScrollArea area;
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *spin = new CautiousSpinBox;
    auto *doubleSpin = new CautiousDoubleSpinBox;
    auto *combo = new CautiousComboBox;
    combo->addItems({"a", "b", "c"});
    layout->addWidget(spin);
    layout->addWidget(doubleSpin);
    layout->addWidget(combo);
    // Makes the page far taller than the 150 pixel area, so that there is something to scroll.
    layout->addSpacing(2000);
    area.setWidget(page);
    area.resize(200, 150);
    area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    spin->setValue(50);
    doubleSpin->setValue(50);
    // The scroll area holds the focus, so none of the three boxes has it during the loop.
    focusAndWait(&area);

    // The casts give the braced list one common element type, without which the loop does not
    // compile.
    for (QWidget *box : {static_cast<QWidget *>(spin), static_cast<QWidget *>(doubleSpin),
                         static_cast<QWidget *>(combo)}) {
        EXPECT_EQ(box->focusPolicy(), Qt::StrongFocus);
        EXPECT_FALSE(sendWheelDown(box)) << box->metaObject()->className();
        EXPECT_TRUE(sendWheelDown(area.viewport())) << "the page scrolls";
    }
    EXPECT_GT(area.verticalScrollBar()->value(), 0);
    EXPECT_EQ(spin->value(), 50);
    EXPECT_EQ(doubleSpin->value(), 50.0);
    // The first item became current when the items were added, so index 0 means the wheel left it
    // alone.
    EXPECT_EQ(combo->currentIndex(), 0);

    focusAndWait(spin);
    EXPECT_TRUE(sendWheelDown(spin));
    EXPECT_EQ(spin->value(), 49);
    focusAndWait(combo);
    EXPECT_TRUE(sendWheelDown(combo));
    EXPECT_EQ(combo->currentIndex(), 1);
}

TEST(PlaceholderComboBox, ShowsThePlaceholderWhileNoItemIsCurrent)
{
    PlaceholderComboBox combo;
    combo.resize(200, 30);
    // The reference picture: no item and no placeholder. The fixed size keeps the later grabs
    // comparable pixel by pixel.
    const QImage empty = combo.grab().toImage();
    combo.setPlaceholderText("Choose a preset");
    EXPECT_EQ(combo.placeholderText(), "Choose a preset");
    const QImage withPlaceholder = combo.grab().toImage();
    EXPECT_NE(withPlaceholder, empty);

    combo.addItem("");
    combo.setCurrentIndex(0);
    // The current index decides, not the text: index 0 with an empty text must paint exactly like
    // the reference.
    EXPECT_EQ(combo.grab().toImage(), empty) << "an item with an empty text shows no placeholder";
}

TEST(LineEdit, EscapeAndLeavingWithUnacceptableInputCancel)
{
    QWidget window;
    auto *edit = new ZanGui::LineEdit(&window);
    auto *other = new QLineEdit(&window);
    QVBoxLayout layout(&window);
    layout.addWidget(edit);
    layout.addWidget(other);
    edit->setValidator(new ZanGui::NameValidator(5, edit));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QSignalSpy cancelled(edit, &ZanGui::LineEdit::editingCancelled);

    focusAndWait(edit);
    QTest::keyClicks(edit, "ab");
    EXPECT_EQ(edit->text(), "ab");
    focusAndWait(other);
    EXPECT_EQ(cancelled.count(), 0) << "acceptable input leaves without cancelling";

    // The edit still holds the acceptable "ab", so Escape alone causes this cancel. The edit also
    // gives up the focus, and that must not count as a second one.
    focusAndWait(edit);
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(cancelled.count(), 1);
    EXPECT_FALSE(edit->hasFocus());

    // The spy's count is cumulative: leaving with the empty text raises it from 1 to 2.
    edit->clear();
    focusAndWait(edit);
    focusAndWait(other);
    EXPECT_EQ(cancelled.count(), 2) << "an empty name is only Intermediate";
}

namespace {

// Types the text into the box after selecting all of it, then Enter.
template <class Box>
void typeAndEnter(Box &box, const QString &text)
{
    box.show();
    box.setFocus();
    // In a spin box this selects the number without its suffix, so the typed text replaces the
    // number and " dB" stays.
    box.selectAll();
    QTest::keyClicks(&box, text);
    QTest::keyClick(&box, Qt::Key_Return);
}

} // namespace

// A typed number beyond the range ends at the range's end; it is never read as the digits that fitted.
TEST(ClampingBoxes, TypedValuesBeyondTheRangeEndAtItsEnd)
{
    // The cases separate clamping from refusing keys: a box that refused the last digit would read
    // "-90" as -9, "50" as 5 and "1000" as 10, where -80, 20 and 20 are expected. "-80" is the
    // bound itself and stays.
    const struct
    {
        const char *typed;
        double expected;
    } doubles[] = {{"-90", -80.0}, {"50", 20.0}, {"-9", -9.0}, {"12.5", 12.5}, {"-80", -80.0}, {"1000", 20.0}};
    for (const auto &c : doubles) {
        ClampingDoubleSpinBox box;
        box.setRange(-80.0, 20.0);
        box.setDecimals(1);
        box.setSuffix(QStringLiteral(" dB"));
        box.setValue(3.0);
        typeAndEnter(box, QLatin1String(c.typed));
        EXPECT_DOUBLE_EQ(box.value(), c.expected) << c.typed;
        // The shown text must follow the clamped value and not keep what was typed.
        EXPECT_EQ(box.text(), box.textFromValue(c.expected) + QStringLiteral(" dB")) << c.typed;
    }
    const struct
    {
        const char *typed;
        int expected;
    } ints[] = {{"25", 20}, {"0", 1}, {"7", 7}};
    // Here "25" would end as 2 if its second digit were refused; clamped to 1..20 it gives 20, and
    // "0" gives 1.
    for (const auto &c : ints) {
        CautiousSpinBox box; // the kit's cautious boxes clamp alike
        box.setRange(1, 20);
        box.setValue(4);
        typeAndEnter(box, QLatin1String(c.typed));
        EXPECT_EQ(box.value(), c.expected) << c.typed;
    }
    // Text that is no number is still refused keystroke by keystroke.
    ClampingDoubleSpinBox box;
    box.setRange(-80.0, 20.0);
    box.setValue(3.0);
    // The refused key leaves the old number in place, so Return commits 3.0 again.
    typeAndEnter(box, QStringLiteral("x"));
    EXPECT_DOUBLE_EQ(box.value(), 3.0);
}
