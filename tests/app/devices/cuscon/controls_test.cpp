// The controls of a controller: the value forms they report and show, and what showing a value must not do.

#include "app/common/appstyleconfig.h"
#include "app/devices/cuscon/ctldelay.h"
#include "app/devices/cuscon/ctleq.h"
#include "app/devices/cuscon/ctlgain.h"
#include "app/devices/cuscon/ctlmute.h"

#include "qel/cuscon/cusconhelpers.h"
#include "zan/cuscon/cusconctltype.h"
#include "zan/cuscon/cusconeqvalue.h"
#include "zan/preset/dpreset.h"
#include "zangui/editors/delay192editor.h"
#include "zangui/input/cautiousboxes.h"

#include "support/app/apptest.h"
#include "support/projecttestsupport.h"
#include "zan/preset/treetags.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QImage>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

using namespace CusConUI;
using Zan::CusConMuteValue;

namespace {

using GainPair = QPair<bool, double>;

// A variant that holds no gain pair reads as (false, 0.0) here, so the checks compare against
// pairs with a dB value other than zero.
GainPair gainOf(const QVariant &value)
{
    return value.value<GainPair>();
}

} // namespace

// The slider counts in tenths of a dB: -800 to 200 stands for -80.0 to 20.0 dB, a single step of
// 10 is 1 dB and a page step of 50 is 5 dB.
TEST(CusConGainControl, RangesAndSteps)
{
    QWidget host;
    CtlGain gain(&host);
    EXPECT_DOUBLE_EQ(gain.dbBox()->minimum(), -80.0);
    EXPECT_DOUBLE_EQ(gain.dbBox()->maximum(), 20.0);
    EXPECT_EQ(gain.dbBox()->decimals(), 1);
    // Without keyboard tracking the box holds back its change signal until the input is committed,
    // so half-typed numbers are not reported.
    EXPECT_FALSE(gain.dbBox()->keyboardTracking());
    EXPECT_EQ(gain.slider()->minimum(), -800);
    EXPECT_EQ(gain.slider()->maximum(), 200);
    EXPECT_EQ(gain.slider()->singleStep(), 10);
    EXPECT_EQ(gain.slider()->pageStep(), 50);

    // The box's value moves the slider to ten times it, cut to an integer.
    QSignalSpy edited(&gain, &AbstractControl::valueEdited);
    gain.dbBox()->setValue(20.0);
    EXPECT_EQ(gain.slider()->value(), 200);
    ASSERT_EQ(edited.count(), 1);
    EXPECT_EQ(gainOf(edited.takeFirst().at(0)), GainPair(false, 20.0));
    // The box keeps one decimal, so -6.54 becomes -6.5 and the slider goes to -65.
    gain.dbBox()->setValue(-6.54);
    EXPECT_EQ(gain.slider()->value(), -65);

    // A page step moves 5 dB and reports once.
    edited.clear();
    gain.slider()->setValue(0);
    // Moving the slider to 0 may itself report a value. Clearing again leaves just the page step
    // in the spy: 0 + 50 = 50, which is 5.0 dB.
    edited.clear();
    gain.slider()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    // Slider and box both change on the step, but the box following the slider must not add a
    // second report.
    ASSERT_EQ(edited.count(), 1);
    EXPECT_EQ(gainOf(edited.at(0).at(0)), GainPair(false, 5.0));
    EXPECT_DOUBLE_EQ(gain.dbBox()->value(), 5.0);
}

// Typed gains beyond the range end at its ends and reach the controller as such.
TEST(CusConGainControl, TypedGainBeyondTheRangeIsClamped)
{
    // The last case lies inside the range and shows that clamping leaves ordinary values alone.
    const struct
    {
        const char *typed;
        double dB;
    } cases[] = {{"-90", -80.0}, {"50", 20.0}, {"-12.5", -12.5}};
    for (const auto &c : cases) {
        QWidget host;
        CtlGain gain(&host);
        host.show();
        QSignalSpy edited(&gain, &AbstractControl::valueEdited);
        gain.dbBox()->setFocus();
        // With the old text selected, the typed digits replace it instead of being inserted into
        // it.
        gain.dbBox()->selectAll();
        QTest::keyClicks(gain.dbBox(), QLatin1String(c.typed));
        // Return commits the text, which the box needs because keyboard tracking is off.
        QTest::keyClick(gain.dbBox(), Qt::Key_Return);
        // This must be fatal, because last() on an empty spy is not allowed. How many reports the
        // typing causes is left open; the final one counts.
        ASSERT_FALSE(edited.isEmpty()) << c.typed;
        EXPECT_EQ(gainOf(edited.last().at(0)), GainPair(false, c.dB)) << c.typed;
        EXPECT_EQ(gain.slider()->value(), int(c.dB * 10)) << c.typed;
    }
}

// Showing a value sets button, box and slider together without a signal. The mute flag then lives
// on in the button, so that a later gain edit can send it back unchanged.
TEST(CusConGainControl, ShownValueKeepsItsMuteFlagAndReportsNothing)
{
    QWidget host;
    CtlGain gain(&host);
    QSignalSpy edited(&gain, &AbstractControl::valueEdited);
    gain.setValue(QVariant::fromValue(GainPair(true, -6.5)));
    EXPECT_TRUE(edited.isEmpty());
    EXPECT_TRUE(gain.muteButton()->isChecked());
    EXPECT_DOUBLE_EQ(gain.dbBox()->value(), -6.5);
    EXPECT_EQ(gain.slider()->value(), -65);

    // One step takes the slider from -65 to -55, so the report is -5.5 dB. Its flag must still be
    // true, or moving the gain would unmute the channel.
    gain.slider()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    ASSERT_EQ(edited.count(), 1);
    EXPECT_EQ(gainOf(edited.at(0).at(0)), GainPair(true, -5.5));

    // Something that is no gain pair shows as 0 dB, not muted.
    edited.clear();
    gain.setValue(QStringLiteral("loud"));
    EXPECT_TRUE(edited.isEmpty());
    EXPECT_FALSE(gain.muteButton()->isChecked());
    EXPECT_DOUBLE_EQ(gain.dbBox()->value(), 0.0);

    // The mute button carries the flag but is never laid out.
    const auto widgets = gain.widgets();
    // The pairs are widget and column span in layout order. 4 + 1 gives 5 columns, the same width
    // the mute control takes with its single button.
    ASSERT_EQ(widgets.size(), 2u);
    EXPECT_EQ(widgets[0], AbstractControl::WidgetSpan(gain.slider(), 4));
    EXPECT_EQ(widgets[1], AbstractControl::WidgetSpan(gain.dbBox(), 1));
    EXPECT_TRUE(gain.muteButton()->isHidden());
}

// Only NoState disables the button and only PartiallyMuted sets extMute. Any other number, such as
// 7 or a plain 5, counts as muted, while a text that is no number or an empty variant counts as
// not muted.
TEST(CusConMuteControl, ValueTable)
{
    const struct
    {
        // A variant, so that rows can also pass a plain integer, a text or nothing at all.
        QVariant value;
        bool enabled;
        bool extMute;
        bool checked;
        const char *toolTip;
    } cases[] = {
        {QVariant::fromValue(CusConMuteValue::NotMuted), true, false, false, "Not muted. Click to mute."},
        {QVariant::fromValue(CusConMuteValue::Muted), true, false, true, "Muted. Click to unmute."},
        {QVariant::fromValue(CusConMuteValue(7)), true, false, true, "Muted. Click to unmute."},
        {QVariant(5), true, false, true, "Muted. Click to unmute."},
        {QVariant::fromValue(CusConMuteValue::PartiallyMuted), true, true, false, "Muted on some channels. Click to mute all."},
        {QVariant::fromValue(CusConMuteValue::NoState), false, false, false, "The mute state is not known."},
        {QVariant(QStringLiteral("what")), true, false, false, "Not muted. Click to mute."},
        {QVariant(), true, false, false, "Not muted. Click to mute."},
    };
    for (const auto &c : cases) {
        QWidget host;
        CtlMute mute(&host);
        // Each row gets a fresh control, which stays disabled until its first value arrives.
        EXPECT_FALSE(mute.button()->isEnabled()) << "no value yet";
        QSignalSpy edited(&mute, &AbstractControl::valueEdited);
        mute.setValue(c.value);
        EXPECT_TRUE(edited.isEmpty());
        EXPECT_EQ(mute.button()->isEnabled(), c.enabled) << c.value.toString().toStdString();
        // toBool() gives false both for a property set to false and for one that was never set, so
        // either passes here.
        EXPECT_EQ(mute.button()->property("extMute").toBool(), c.extMute) << c.value.toString().toStdString();
        EXPECT_EQ(mute.button()->isChecked(), c.checked) << c.value.toString().toStdString();
        EXPECT_EQ(mute.button()->toolTip().toStdString(), c.toolTip) << c.value.toString().toStdString();
    }
}

TEST(CusConMuteControl, ClickDecidesAPartialMuteAndNoStateDisables)
{
    QWidget host;
    CtlMute mute(&host);
    QSignalSpy edited(&mute, &AbstractControl::valueEdited);
    mute.setValue(QVariant::fromValue(CusConMuteValue::PartiallyMuted));
    // A partial mute shows as unchecked, so the click checks the button. That means mute all, and
    // the partial mark has to go with it.
    mute.button()->click();
    ASSERT_EQ(edited.count(), 1);
    EXPECT_EQ(edited.at(0).at(0).value<CusConMuteValue>(), CusConMuteValue::Muted);
    EXPECT_FALSE(mute.button()->property("extMute").toBool());

    // The button is enabled only if the control is enabled and the mute state is known. Here the
    // first holds and NoState fails the second.
    mute.setEnabled(true);
    mute.setValue(QVariant::fromValue(CusConMuteValue::NoState));
    EXPECT_FALSE(mute.button()->isEnabled());
    // A known state brings the button back without another setEnabled(true), so the control has to
    // remember that setting.
    mute.setValue(QVariant::fromValue(CusConMuteValue::NotMuted));
    EXPECT_TRUE(mute.button()->isEnabled());
    mute.setEnabled(false);
    EXPECT_FALSE(mute.button()->isEnabled());
    EXPECT_EQ(mute.widgets().front().second, 5);
}

// With the program's style sheet a muted button does not look like an unmuted one.
using CusConMuteLook = AppTest;

TEST_F(CusConMuteLook, MutedAndUnmutedDiffer)
{
    QWidget host;
    // The sheet is set on the parent, and Qt applies it to child widgets too.
    host.setStyleSheet(AppStyleConfig::initAndBuildStylesheet(nullptr));
    CtlMute mute(&host);
    // The fixed size makes the sampled point predictable: at a pixel ratio of 1 it is (114, 15),
    // close to the right edge and halfway down.
    mute.button()->resize(120, 30);
    host.show();
    const auto background = [&](CusConMuteValue value) {
        mute.setValue(QVariant::fromValue(value));
        // Pending style and paint events have to run first, or the picture could show the look of
        // the previous value.
        QCoreApplication::processEvents();
        const QImage picture = mute.button()->grab().toImage();
        return picture.pixelColor(picture.width() - 6, picture.height() / 2);
    };
    const QColor unmuted = background(CusConMuteValue::NotMuted);
    const QColor muted = background(CusConMuteValue::Muted);
    // The sum over the three colour channels runs from 0 to 765. Two greys that are 40 apart reach
    // 120 and would still fail, as more than 120 is required.
    const int difference = std::abs(muted.red() - unmuted.red()) + std::abs(muted.green() - unmuted.green())
                           + std::abs(muted.blue() - unmuted.blue());
    EXPECT_GT(difference, 120) << muted.name().toStdString() << " against " << unmuted.name().toStdString();
}

// The control's value counts 1/192 ms, so 192 is 1 ms and also 192 samples at 192 kHz. Changing
// the unit changes only the number shown, never the value, and must not be reported.
TEST(CusConDelayControl, ShowsUnitsAndDoesNotEchoShownValues)
{
    QWidget host;
    CtlDelay delay(&host);
    QSignalSpy edited(&delay, &AbstractControl::valueEdited);
    delay.setValue(192u);
    // A value read from the devices is no edit: nothing goes back to them.
    EXPECT_TRUE(edited.isEmpty());
    ZanGui::Delay192Editor *editor = delay.editor();
    EXPECT_EQ(editor->unitInUI(), ZanGui::D192UnitSelectorModel::Ms);
    EXPECT_DOUBLE_EQ(editor->valueInCurrentUnit(192), 1.0);
    auto *units = editor->findChild<QComboBox *>();
    ASSERT_NE(units, nullptr);
    EXPECT_EQ(units->count(), 5) << "every unit but the current sample rate";
    for (int i = 0; i < units->count(); ++i)
        EXPECT_NE(units->itemData(i).toInt(), int(ZanGui::D192UnitSelectorModel::SamplesCurrent));
    // findData() gives -1 for a unit that is missing, and setting that index would clear the
    // selection, so the check below is fatal.
    const int samples = units->findData(int(ZanGui::D192UnitSelectorModel::Samples192));
    ASSERT_GE(samples, 0);
    units->setCurrentIndex(samples);
    EXPECT_DOUBLE_EQ(editor->findChild<QDoubleSpinBox *>()->value(), 192.0);
    EXPECT_TRUE(edited.isEmpty());

    // A value that the display shows rounded is still no edit.
    units->setCurrentIndex(units->findData(int(ZanGui::D192UnitSelectorModel::Ms)));
    // A count of 1 is about 0.0052 ms. Reading the rounded display back could yield another count,
    // and that must not go out as an edit.
    delay.setValue(1u);
    EXPECT_TRUE(edited.isEmpty());

    // The user's edit goes out as a 1/192 ms count.
    editor->findChild<QDoubleSpinBox *>()->setValue(2.0);
    // 2.0 ms times 192 is 384. The spy was never cleared, so a count of 1 also covers the steps
    // before.
    ASSERT_EQ(edited.count(), 1);
    EXPECT_EQ(edited.at(0).at(0).toUInt(), 384u);
}

TEST(CusConEqControl, ShowsBandsWithoutReportingAndKeepsThemForAValueWithoutBands)
{
    QWidget host;
    // The control starts with three bands, kept as children of the first input in a preset of its
    // own.
    CtlEq eq(projectTestRepository(), 3, &host);
    const Zan::TIAddr input{Zan::DeviceTag, Zan::InputTag, 0};
    EXPECT_EQ(eq.preset()->nChildren(input, Zan::EqTag), 3);
    QSignalSpy edited(&eq, &AbstractControl::valueEdited);

    const Zan::CusConEqValue five = Qel::Cus::buildDefaultEq(5);
    // The number of bands follows the shown value, here from 3 up to 5.
    eq.setValue(QVariant::fromValue(five));
    EXPECT_TRUE(edited.isEmpty());
    EXPECT_EQ(eq.preset()->nChildren(input, Zan::EqTag), 5);
    // Reading the preset back must give an equal value, so nothing is lost on the way in.
    EXPECT_EQ(Zan::CusConEqValue::fromVmPreset(eq.preset()), five);

    // An EQ value without bands and an empty variant are both ignored. They come after the five
    // bands so that a wrong reset would show.
    eq.setValue(QVariant::fromValue(Zan::CusConEqValue()));
    eq.setValue(QVariant());
    EXPECT_EQ(Zan::CusConEqValue::fromVmPreset(eq.preset()), five);

    // The report is built from the bands the control holds, so it still carries all five.
    eq.emitValueChange();
    ASSERT_EQ(edited.count(), 1);
    EXPECT_EQ(edited.at(0).at(0).value<Zan::CusConEqValue>(), five);
}
