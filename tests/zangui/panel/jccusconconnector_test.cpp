/*
 * Checks how the connector adds controller values to a panel's own preset values and shows the sum
 * on sliders, a mute button and delay editors. The fixture installs one controller on the rig,
 * fills a separate preset and registers the widgets. From then on a test changes either side, the
 * controller through set() or the preset through setPreset(), and reads the widgets back. Widgets
 * are often given a value that the connector would never compute, so that an unwanted refresh
 * shows up as a changed number.
 */
#include "zangui/panel/jccusconconnector.h"

#include "zangui/editors/delay192editor.h"
#include "zangui/editors/delayeditor.h"
#include "zangui/widgets/fancyslider.h"

#include "zan/preset/presetdescription.h"
#include "zan/preset/presetdescriptionxmlreader.h"

#include "support/cusconamp2rig.h"
#include "support/testrepository.h"
#include "zan/preset/treetags.h"

#include <QApplication>
#include <QFile>
#include <QStyleOptionSlider>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ZanGui;
using namespace CusConRig;
using Zan::CusConCtlType;

namespace {

// Positions of the controls in the controller's value list. They have to match the order of the
// addControl calls in SetUp, since set() addresses a control by position alone.
constexpr int GainOn0 = 0;
constexpr int GainOn2 = 1;
constexpr int DelayOn3 = 2;

// A panel's channel strips over the virtual amplifier: channel 0 with a controller gain, two sliders
// and a mute button; channel 1 without controls; channel 2 with its own controller gain; channel 3
// with a controller delay and both delay editors.
class CusConConnectorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto def = std::make_shared<Zan::CusConDefinition>(QStringLiteral("Stage"), Qt::green);
        def->addControl(control("Main", CusConCtlType::Gain, CusConAmp2Rig::Uid, {0}));
        def->addControl(control("Side", CusConCtlType::Gain, CusConAmp2Rig::Uid, {2}));
        def->addControl(control("Time", CusConCtlType::Delay, CusConAmp2Rig::Uid, {3}));
        Zan::CusConValues values = def->buildZeroValues();
        values.ctlValues[GainOn0].value = gain(3.04);
        values.ctlValues[GainOn2].value = gain(0.0);
        values.ctlValues[DelayOn3].value = QVariant(7.0);
        definition = def;
        // The controller is in place before any widget is registered, so the registrations below
        // already have something to show.
        ASSERT_TRUE(rig.install(definition, values)) << rig.log.text().toStdString();

        // Four inputs are needed because channels 0 to 3 are addressed below.
        preset->deviceItem()->resizeChildArray(QStringLiteral("input"), 4);
        // Chosen to make the sum uneven: 3.04 dB from the controller and -1.0 dB from here give
        // 2.04 dB, which the marker shows as 20.
        setPreset(0, Zan::GainTag, -1.0);
        setPreset(1, Zan::GainTag, 5.0);
        setPreset(3, Zan::Delay192Tag, 100);
        for (FancySlider *slider : {&sliderA, &sliderB, &sliderC, &sliderD})
            slider->setRange(-800, 120);
        delayEditor.setRange(0, 1000);
        connector.addGainSlider(&sliderA, channel(0));
        connector.addGainSlider(&sliderB, channel(0));
        connector.addMuteWidget(&mute, channel(0));
        connector.addGainSlider(&sliderC, channel(1));
        connector.addGainSlider(&sliderD, channel(2));
        connector.addDelayEditor(&delayEditor, channel(3));
        connector.addDelay192Editor(&delay192Editor, channel(3));
    }
    void setPreset(int n, const Zan::Tag &tag, const QVariant &value)
    {
        // Writes to the panel's local preset, not to the rig's device; the connector is expected
        // to notice the change by itself.
        preset->writeValue(channel(n).child(tag), value, false);
    }
    // Changes one control of the installed controller and leaves the others as they are.
    bool set(int position, const QVariant &value) { return rig.setValue(definition->id(), position, value); }

    CusConAmp2Rig rig;
    std::shared_ptr<const Zan::CusConDefinition> definition;
    std::unique_ptr<Zan::DPreset> preset = emptyPreset(4001);
    FancySlider sliderA, sliderB, sliderC, sliderD;
    QPushButton mute;
    DelayEditor delayEditor;
    Delay192Editor delay192Editor;
    // Declared last on purpose: its initializer needs the preset, and it is destroyed before the
    // preset and the widgets it refers to.
    JcCusConConnector connector{&rig.watcher, preset.get()};
};

TEST_F(CusConConnectorTest, DecoratesTheStripsWithWhatTheControllersAdd)
{
    // Registration shows the state at once.
    EXPECT_EQ(sliderA.markerValue(), 20);
    EXPECT_EQ(sliderB.markerValue(), 20) << "two sliders of one channel";
    EXPECT_EQ(sliderC.markerValue(), std::nullopt) << "no controller gain: no marker, preset gain or not";
    EXPECT_EQ(sliderD.markerValue(), 0);
    EXPECT_FALSE(mute.property("cusConMute").toBool());
    EXPECT_TRUE(delayEditor.isVisibleTo(nullptr) || !delayEditor.isHidden());
    // The two editors differ in what they hold: this number is the controller's part alone, while
    // the sum below also contains the preset's 100 samples, 100 + 7 = 107.
    EXPECT_EQ(delayEditor.numericalValue(), 2.0) << "7 samples at 192 kHz add 1.75, rounded to 2";
    EXPECT_EQ(delay192Editor.sumValue(), 107);
    EXPECT_TRUE(delayEditor.property("plusCusCon").toBool());

    // The controller's gain and mute, case by case; channel 2's slider is never touched.
    sliderD.setMarkerValue(55);
    const struct
    {
        double controllerDb;
        bool muted;
        int marker;
    } gains[] = {
        {3.04, false, 20},    // 3.04 - 1.0 = 2.04 dB: 20.4 tenths, truncated
        {-89.07, false, -800}, // below the slider: its minimum
        {0.95, false, 0},     // -0.05 dB: -0.5 tenths, truncated toward zero
        {15.0, true, 120},    // above the slider: its maximum; the gain's mute flag mutes the channel
    };
    // The channel's own -1.0 dB enters each case: 15.0 gives 14 dB, or 140 tenths, which the
    // slider's range limits to 120.
    for (const auto &g : gains) {
        ASSERT_TRUE(set(GainOn0, gain(g.controllerDb, g.muted))) << rig.log.text().toStdString();
        EXPECT_EQ(sliderA.markerValue(), g.marker) << g.controllerDb;
        EXPECT_EQ(sliderB.markerValue(), g.marker) << g.controllerDb;
        EXPECT_EQ(mute.property("cusConMute").toBool(), g.muted) << g.controllerDb;
    }
    EXPECT_EQ(sliderD.markerValue(), 55) << "another channel's widgets stay";

    // The controller's delay, 6 samples: 1.5 rounds away from zero.
    delayEditor.setValue(400);
    ASSERT_TRUE(set(DelayOn3, QVariant(6.0)));
    EXPECT_EQ(delayEditor.numericalValue(), 2.0);
    EXPECT_EQ(delay192Editor.sumValue(), 106);
    EXPECT_EQ(sliderA.markerValue(), 120) << "a delay change leaves the gains";
    // With the channel's delay bypassed only the controller's delay counts.
    setPreset(3, Zan::BypassDelayTag, true);
    EXPECT_EQ(delay192Editor.sumValue(), 6);
    setPreset(3, Zan::BypassDelayTag, false);
    setPreset(3, Zan::Delay192Tag, 250);
    // With the bypass off again the sum is 250 + 6.
    EXPECT_EQ(delay192Editor.sumValue(), 256);

    // The preset's gain moves the marker; its mute (or anything else) touches nothing.
    setPreset(0, Zan::GainTag, -10.0);
    EXPECT_EQ(sliderA.markerValue(), 50); // 15 - 10 dB
    // Marks on all four widgets. A refresh would put back 50, a set mute property (the controller
    // still mutes), a delay of 2 and a sum of 256.
    sliderA.setMarkerValue(-3);
    mute.setProperty("cusConMute", false);
    delayEditor.setValue(400);
    delay192Editor.setSumValue(1);
    // Tags that belong neither to the gain nor to the delay sum; writing them must not start a
    // refresh.
    for (const Zan::Tag &tag : {Zan::MuteTag, Zan::PhaseInversionTag, Zan::SoloTag})
        setPreset(0, tag, true);
    setPreset(3, Zan::MuteTag, true);
    EXPECT_EQ(sliderA.markerValue(), -3);
    EXPECT_FALSE(mute.property("cusConMute").toBool());
    EXPECT_EQ(delayEditor.numericalValue(), 400.0);
    EXPECT_EQ(delay192Editor.sumValue(), 1);
}

// A family whose channel has a gain but no "delay": the editor keeps the range it was given.
TEST_F(CusConConnectorTest, KeepsTheEditorsRangeWithoutADelayInTheDescription)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("strip.fax"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // The smallest tree this test needs: four inputs, each with a gain and nothing else. Four
    // matter because the controller's delay sits on channel 3.
    out.write(R"(<?xml version="1.0" encoding="UTF-8"?>
<configuration name="strip">
  <tree-item-properties><name>C</name><xml-tag>configuration</xml-tag><type>void</type></tree-item-properties>
  <tree-item-properties><name>D</name><xml-tag>device</xml-tag><type>void</type></tree-item-properties>
  <tree-item-properties><name>I</name><xml-tag>input</xml-tag><type>void</type></tree-item-properties>
  <tree-item-properties><name>G</name><xml-tag>gain</xml-tag><type>double</type><unit>dB</unit>
    <min>-80</min><max>20</max><default-value>0</default-value></tree-item-properties>
  <family><parent>configuration</parent><child><xml-tag>device</xml-tag></child></family>
  <family><parent>device</parent>
    <child><xml-tag>input</xml-tag><min-elements>4</min-elements><max-elements>4</max-elements></child></family>
  <family><parent>input</parent><child><xml-tag>gain</xml-tag></child></family>
</configuration>
)");
    // Closing writes out what is still buffered; the reader opens the file by its name.
    out.close();
    Zan::PresetDescription description;
    Zan::PresetDescriptionXmlReader().readDescription(file, &description);
    // The preset keeps working from this description, so the description is declared first and
    // outlives it.
    Zan::DPreset strip(&description);
    ASSERT_EQ(strip.itemDescriptionByTag(QStringLiteral("delay")), nullptr);
    ASSERT_TRUE(strip.hasAddress(channel(3).child(Zan::GainTag)));

    JcCusConConnector panel(&rig.watcher, &strip);
    DelayEditor editor;
    editor.setRange(0, 1000);
    panel.addDelayEditor(&editor, channel(3));
    EXPECT_TRUE(editor.property("plusCusCon").toBool());
    EXPECT_EQ(editor.numericalValue(), 2.0) << "the controller's delay alone";
    // Far above the range given earlier. Being held at 1000 shows that the registration left that
    // range alone.
    editor.setValue(5000);
    EXPECT_EQ(editor.numericalValue(), 1000.0);
    // A description with "delay" gives its range.
    DelayEditor described;
    // Deliberately too narrow: 5000 fits afterwards only if the registration replaced this range
    // with the description's.
    described.setRange(0, 10);
    connector.addDelayEditor(&described, channel(3));
    described.setValue(5000);
    EXPECT_EQ(described.numericalValue(), 5000.0);
}

// First destroys registered widgets without telling the connector, then erases the controller and
// expects each strip to lose its additions.
TEST_F(CusConConnectorTest, DestroyedWidgetsAreDroppedAndErasedControllersClearTheStrips)
{
    {
        // Dies at the end of the block, while the editor is deleted explicitly; both are still
        // registered at that moment.
        FancySlider gone;
        gone.setRange(-800, 120);
        connector.addGainSlider(&gone, channel(0));
        auto *goneEditor = new Delay192Editor;
        connector.addDelay192Editor(goneEditor, channel(3));
        delete goneEditor;
    }
    // A full update and the two changes after it go to channels 0 and 3, where the dead widgets
    // were registered, so a pointer left behind would be used here.
    connector.updateUiCompletely();
    ASSERT_TRUE(set(GainOn0, gain(1.0)));
    ASSERT_TRUE(set(DelayOn3, QVariant(8.0)));
    // 1.0 dB from the controller and -1.0 dB from the preset cancel out, which is a marker at 0
    // and not a missing one.
    EXPECT_EQ(sliderA.markerValue(), 0);
    EXPECT_EQ(delay192Editor.sumValue(), 108);

    // The erasure takes its way through the rig, so its effect has to be awaited. Without a
    // controller the marker and the sum become empty values, not zeros.
    rig.manager.cusConById(definition->id())->triggerErase();
    ASSERT_TRUE(waitFor([&] { return !sliderA.markerValue().has_value(); }, 10000)) << rig.log.text().toStdString();
    EXPECT_EQ(sliderD.markerValue(), std::nullopt);
    EXPECT_TRUE(delayEditor.isHidden());
    EXPECT_EQ(delay192Editor.sumValue(), std::nullopt);
}

// Where the marker is drawn: across the groove at the slider position of the summed gain.
TEST_F(CusConConnectorTest, MarkerIsDrawnAtTheSumOnTheSlider)
{
    ASSERT_EQ(sliderA.markerValue(), 20);
    sliderA.setOrientation(Qt::Horizontal);
    sliderA.setValue(-800); // the handle far left, clear of the marker
    // A colour to search for in the picture; the width set below bounds the number of columns
    // found.
    sliderA.setMarkerColor(Qt::magenta);
    sliderA.setMarkerWidth(3);
    sliderA.resize(400, 40);
    sliderA.show();
    QApplication::processEvents();
    const QImage picture = sliderA.grab().toImage();

    // Repeats the slider's range, orientation and position by hand, so that the style returns the
    // same groove and handle rectangles as for the widget itself.
    QStyleOptionSlider option;
    option.initFrom(&sliderA);
    option.orientation = Qt::Horizontal;
    option.minimum = -800;
    option.maximum = 120;
    option.sliderPosition = option.sliderValue = -800;
    const QRect groove = sliderA.style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, &sliderA);
    const int handleLength = sliderA.style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, &sliderA).width();
    // The handle's centre travels the groove's width less one handle length, starting half a
    // handle in. Value 20 is 820 of 920 steps from the left, about 89 percent of that way.
    const int expected = groove.left() + handleLength / 2
                       + QStyle::sliderPositionFromValue(-800, 120, 20, groove.width() - handleLength);
    QVector<int> columns;
    // One row through the middle of the groove is enough, as the marker crosses it.
    for (int x = 0; x < picture.width(); ++x) {
        if (picture.pixelColor(x, groove.center().y()) == QColor(Qt::magenta))
            columns.append(x);
    }
    ASSERT_FALSE(columns.isEmpty());
    EXPECT_LE(columns.size(), 3);
    // The mean of the first and last column is the marker's centre; two pixels of tolerance absorb
    // rounding.
    EXPECT_NEAR((columns.first() + columns.last()) / 2.0, expected, 2.0);
}

} // namespace
