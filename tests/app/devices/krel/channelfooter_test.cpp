/*
 * Feeds the footer line of a channel with hand-built monitoring packets, alarm flags and label
 * texts, and reads the outcome from its child widgets, its signals and a grabbed picture. Each
 * widget test makes its own footer and calls init() with the channel's address before anything
 * else. hardwareInputPacket() supplies the bytes that displayMonitoringData() evaluates for that
 * channel, while level and mute are passed beside the packet. Where positions matter, the footer
 * is shown and moveOutLabels() is called before they are read.
 */
#include "app/devices/krel/channelfooterwidget.h"

#include "qel/preset/mutestates.h"
#include "support/app/apptest.h"
#include "zan/common/dspenums.h"
#include "zan/protocol/monitoringdata.h"
#include "zangui/meters/ledindicator.h"
#include "zangui/style/globalstyleparams.h"

#include <QLabel>
#include <QImage>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QtEndian>

using KrelCon::ChannelFooterWidget;

namespace {

// Puts the lowest byte first whatever the byte order of the host: 0x0102 becomes 02 01 00 00.
QByteArray u32(quint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian<quint32>(v, b.data());
    return b;
}

// A packet with only the hardware-input block: the signal and limit bits per monitoring index, and the
// hardware input each logical channel plays.
QByteArray hardwareInputPacket(quint32 signalBits, quint32 limitBits, const QByteArray &hwiPerInput)
{
    // One byte per logical channel. The callers here pass eight, so the resize leaves their array
    // as it is.
    QByteArray hwi = hwiPerInput;
    hwi.resize(8);
    // 4 + 4 + 8 + 4 gives 20 bytes, which is the size that ends the header below and fits its
    // single byte.
    const QByteArray block = u32(signalBits) + u32(limitBits) + hwi + QByteArray(4, '\0');
    QByteArray p;
    p.append(char(1)).append(char(0)).append(char(0)).append(char(1)).append(char(6)).append(char(block.size()));
    return p + block;
}

// The readers find child widgets by object name, and findChild() gives null for an unknown one. A
// widget renamed in the footer has to be renamed here too.
class ChannelFooterTest : public AppTest
{
protected:
    static QString sound(const ChannelFooterWidget &footer)
    {
        return footer.findChild<QLabel *>(QStringLiteral("soundLabel"))->text();
    }
    static QColor light(const ChannelFooterWidget &footer)
    {
        return footer.findChild<ZanGui::LedIndicator *>(QStringLiteral("signalLight"))->color();
    }
    static bool visible(const ChannelFooterWidget &footer, const char *name)
    {
        // isHidden() looks at the widget's own state, so the answer also holds in the alarm test,
        // which never shows the footer.
        return !footer.findChild<QWidget *>(QLatin1String(name))->isHidden();
    }
};

} // namespace

// The order of strength is 2, 1, 0, 3, so a plain maximum would be wrong: {0, 3} gives 0, not 3.
// The position in the list does not matter, and an empty list counts as unknown, 3.
TEST(ChannelSignalState, LimitWinsOverSignalOverSilenceOverUnknown)
{
    const struct
    {
        QVector<int> states;
        int combined;
    } cases[] = {
        {{}, 3},     {{3}, 3},    {{0}, 0},    {{0, 3}, 0}, {{3, 0}, 0}, {{0, 1}, 1},
        {{1, 0}, 1}, {{1, 3}, 1}, {{2, 0}, 2}, {{1, 2}, 2}, {{2, 1}, 2}, {{3, 2, 0}, 2},
    };
    for (const auto &c : cases)
        EXPECT_EQ(KrelCon::combinedSignalState(c.states), c.combined) << c.states.size() << " states";
}

// The colour drawn at the middle of the signal light (a pixel probe of the footer's picture).
QColor drawnLight(ChannelFooterWidget &footer)
{
    const QWidget *led = footer.findChild<QWidget *>(QStringLiteral("signalLight"));
    const QImage picture = footer.grab().toImage();
    // The picture is in device pixels and the geometry in widget units: at a ratio of 2 the centre
    // (10, 15) is read at (20, 30). geometry() is relative to the parent, so the light has to sit
    // directly in the footer.
    const QPoint middle = led->geometry().center() * picture.devicePixelRatio();
    return picture.pixelColor(middle);
}

// Each colour part may differ by up to 24 on its own, so red 100 matches 124 but not 125. This
// tolerance is for painted pixels; the colour the light reports is compared exactly.
bool near(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) <= 24 && std::abs(a.green() - b.green()) <= 24 && std::abs(a.blue() - b.blue()) <= 24;
}

// The channel plays the sum of two analog inputs, so the states of two monitoring indexes are
// combined. Signal on the second one alone is enough for a level, and a limit on either turns the
// light to the limit colour.
TEST_F(ChannelFooterTest, SoundTextAndLightFollowTheSummedInputsState)
{
    ChannelFooterWidget footer;
    footer.init(Zan::TIAddr::fromString(QStringLiteral("/device/input[1]")), true);
    footer.resize(400, 30);
    footer.show();
    footer.moveOutLabels({}); // places the speaker preset caption after the laid-out part, as the meter grid does
    const QVector<int> idx = Qel::Amp2::monitoringIdxsForHwi(Zan::InputAnalogSum);
    ASSERT_EQ(idx.size(), 2);
    // The monitoring index is the position of the input's bit in both the signal and the limit
    // word.
    const quint32 first = 1u << idx[0];
    const quint32 second = 1u << idx[1];
    QByteArray hwi(8, char(Zan::InputOff));
    // Entry 1 belongs to /device/input[1], the address given to init(); the other channels stay
    // off.
    hwi[1] = char(Zan::InputAnalogSum);
    const ZanGui::GlobalStyleParams *style = ZanGui::GlobalStyleParams::instance();
    const struct
    {
        quint32 signal;
        quint32 limit;
        const char *text;
        QColor colour;
    } cases[] = {
        {0, 0, "No sound", style->meterBackground()},
        {second, 0, "-12.5 dB", style->meterLevelLow()},
        {first, second, "-12.5 dB", style->meterLevelLimit()},
        {first | second, first, "-12.5 dB", style->meterLevelLimit()},
    };
    for (const auto &c : cases) {
        // The level is -12.5 in each row, also in the first one, which must still read "No sound":
        // without a signal bit the number is not shown.
        footer.displayMonitoringData(Zan::MonitoringData(hardwareInputPacket(c.signal, c.limit, hwi)), -12.5f, false);
        EXPECT_EQ(sound(footer), QLatin1String(c.text)) << c.signal << "/" << c.limit;
        EXPECT_EQ(light(footer), c.colour) << c.signal << "/" << c.limit;
        const QColor drawn = drawnLight(footer);
        EXPECT_TRUE(near(drawn, c.colour)) << c.signal << "/" << c.limit << ": drawn " << drawn.name().toStdString()
                                           << ", meant " << c.colour.name().toStdString();
    }
    // A packet without the block: no information.
    footer.displayMonitoringData(Zan::MonitoringData(hardwareInputPacket(0, 0, hwi).left(4)), -3.0f, false);
    // left(4) cuts into the six header bytes, so size and block are both gone. The level of -3.0
    // must not appear in place of the question mark.
    EXPECT_EQ(sound(footer), QStringLiteral("?"));
    // Muted whatever the packet says.
    footer.displayMonitoringData(Zan::MonitoringData(hardwareInputPacket(first, first, hwi)), 0.0f, true);
    EXPECT_EQ(sound(footer), QStringLiteral("Muted"));
    // The packet reports signal and limit for the first input, yet muting puts the light back to
    // the background colour.
    EXPECT_EQ(light(footer), style->meterBackground());
}

// One footer passes through the states in turn and the spies keep counting, so the expected counts
// build on the steps before.
TEST_F(ChannelFooterTest, AlarmsDecideTextsVisibilitiesAndClicks)
{
    ChannelFooterWidget footer;
    const Zan::TIAddr channel = Zan::TIAddr::fromString(QStringLiteral("/device/input[2]"));
    footer.init(channel, true);
    footer.resize(600, 30);
    footer.setSpeakerPresetText(QStringLiteral("Top 12 (Standard)"));
    auto *preset = footer.findChild<QPushButton *>(QStringLiteral("speakerPresetButton"));
    EXPECT_EQ(preset->text(), QStringLiteral("Top 12 (Standard)"));
    EXPECT_TRUE(visible(footer, "inputButton"));
    EXPECT_TRUE(visible(footer, "soundLabel"));
    EXPECT_FALSE(footer.property("isUrgent").toBool());
    QSignalSpy input(&footer, &ChannelFooterWidget::inputSettingsRequested);
    QSignalSpy change(&footer, &ChannelFooterWidget::changeSpeakerPresetRequested);
    // The click goes to the footer itself, not to a child lying at that point.
    QTest::mouseClick(&footer, Qt::LeftButton, {}, QPoint(300, 15));
    EXPECT_EQ(input.count() + change.count(), 0) << "no alarm: a click does nothing";

    footer.setNoInputAlarm(true);
    EXPECT_EQ(footer.findChild<QLabel *>(QStringLiteral("inputLabel"))->text(), QStringLiteral("SELECT INPUT"));
    EXPECT_FALSE(visible(footer, "inputButton"));
    EXPECT_FALSE(visible(footer, "soundLabel"));
    EXPECT_TRUE(footer.property("isUrgent").toBool());
    QTest::mouseClick(&footer, Qt::LeftButton, {}, QPoint(300, 15));
    EXPECT_EQ(input.count(), 1);

    // The input alarm is still on. With both active the click must raise the preset request alone,
    // so the input count stays at the 1 from before.
    footer.setNoPresetAlarm(true);
    EXPECT_EQ(preset->text(), QStringLiteral("MISSING"));
    QTest::mouseClick(&footer, Qt::LeftButton, {}, QPoint(300, 15));
    ASSERT_EQ(change.count(), 1) << "the preset alarm wins over the input alarm";
    EXPECT_EQ(change[0][0].value<Zan::TIAddr>(), channel);
    EXPECT_EQ(input.count(), 1);

    footer.setNoInputAlarm(false);
    footer.setNoPresetAlarm(false);
    // The text was not set again, so the footer must have kept it while it displayed MISSING.
    EXPECT_EQ(preset->text(), QStringLiteral("Top 12 (Standard)"));
    EXPECT_FALSE(footer.property("isUrgent").toBool());
    EXPECT_EQ(footer.findChild<QLabel *>(QStringLiteral("inputLabel"))->text(), QStringLiteral("IN"));

    // On the main-tab strip no selectors are shown.
    footer.init(channel, false);
    EXPECT_FALSE(visible(footer, "inputButton"));
    EXPECT_FALSE(visible(footer, "speakerPresetButton"));
}

TEST_F(ChannelFooterTest, OutputLabelsAreReplacedAndPlacedUnderTheirColumns)
{
    ChannelFooterWidget footer;
    footer.init(Zan::TIAddr::fromString(QStringLiteral("/device/input[0]")), true);
    footer.resize(600, 30);
    footer.show();
    footer.setOutLabels({QStringLiteral("OUT 1"), QStringLiteral("OFF")});
    QVector<QPushButton *> labels = footer.outLabels();
    ASSERT_EQ(labels.size(), 2);
    EXPECT_EQ(labels[1]->text(), QStringLiteral("OFF"));
    EXPECT_TRUE(labels[0]->property("alignCentre").toBool());
    // moveOutLabels() takes global x positions. Adding the footer's own origin makes the expected
    // local ones 300 and 360 wherever the window lies.
    const int origin = footer.mapToGlobal(QPoint(0, 0)).x();
    footer.moveOutLabels({origin + 300, origin + 360});
    EXPECT_EQ(labels[0]->x(), 300);
    EXPECT_EQ(labels[1]->x(), 360);
    QSignalSpy outputs(&footer, &ChannelFooterWidget::outputSettingsRequested);
    labels[1]->click();
    EXPECT_EQ(outputs.count(), 1);

    footer.setOutLabels({});
    EXPECT_TRUE(footer.outLabels().isEmpty());
    // The replaced labels are deleted later; until then they must not show on the line.
    for (QPushButton *button : footer.findChildren<QPushButton *>())
        EXPECT_FALSE(button->isVisible() && (button->text() == QStringLiteral("OUT 1") || button->text() == QStringLiteral("OFF")))
            << button->text().toStdString();
}

// Texts change after the line is laid out (a channel renamed, a speaker preset replaced): the caption and the
// speaker preset button keep clear of the input button and show their whole text.
TEST_F(ChannelFooterTest, SpeakerPresetCaptionAndButtonFollowTextChanges)
{
    ChannelFooterWidget footer;
    footer.init(Zan::TIAddr::fromString(QStringLiteral("/device/input[0]")), true);
    footer.resize(700, 30);
    footer.setInLabel(QStringLiteral("A1"));
    footer.setSpeakerPresetText(QStringLiteral("K"));
    footer.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&footer));
    // Lays the line out with the short texts. It is not called again after the longer ones, so the
    // footer has to rearrange itself.
    footer.moveOutLabels({});
    footer.setInLabel(QStringLiteral("Analog 1+2 Sum (Balanced)"));
    footer.setSpeakerPresetText(QStringLiteral("K 10 (Stc Wide Coverage)"));
    // Lets pending layout events run before sizes and positions are read.
    QCoreApplication::processEvents();
    const auto *input = footer.findChild<QPushButton *>(QStringLiteral("inputButton"));
    const auto *preset = footer.findChild<QPushButton *>(QStringLiteral("speakerPresetButton"));
    QLabel *caption = nullptr;
    for (QLabel *label : footer.findChildren<QLabel *>())
        if (label->text() == QStringLiteral("Speaker preset"))
            caption = label;
    ASSERT_TRUE(input && preset && caption);
    EXPECT_GE(input->width(), input->sizeHint().width());
    // Checked from left to right: each part starts beyond the right edge of the one before it and
    // is at least as wide as its size hint, so no text is cut, and the last one ends within the
    // footer.
    EXPECT_GT(caption->x(), input->geometry().right());
    EXPECT_GE(caption->width(), caption->sizeHint().width());
    EXPECT_GT(preset->x(), caption->geometry().right());
    EXPECT_GE(preset->width(), preset->sizeHint().width());
    EXPECT_LE(preset->geometry().right(), footer.width());
}
