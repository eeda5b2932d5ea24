/*
 * Checks TabMain, which shows one strip for each channel in use, against the live preset of a
 * connected amplifier. SetUp() sends a preset with two used channels and one unused to the device,
 * waits for it to be in sync and only then builds the tab. The tests change the preset and read
 * the strips, or operate a strip and read the preset, in some cases the device's own preset as
 * well. Strips are looked up by position, which differs from the channel number as soon as a
 * channel is left out.
 */
#include "app/devices/krel/tabmain.h"

#include "app/devices/krel/emptypresetoverlay.h"
#include "app/devices/krel/logicalchannelcontrol.h"
#include "krelapptest.h"
#include "krelpresets.h"
#include "zangui/widgets/fancyslider.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using KrelCon::LogicalChannelControl;
using KrelCon::TabMain;
using namespace KrelTest;

namespace {

class TabMainTest : public KrelAppTest
{
protected:
    void SetUp() override
    {
        KrelAppTest::SetUp();
        manager = connectedAmplifier();
        ASSERT_NE(manager, nullptr);
        live = manager->preset();
        parts = std::make_unique<ControllerParts>(deviceManager(), manager, repository(), &window);
        // "Main" three-way on outputs 0-2, channel 1 unused, "Fill" one-way on output 3.
        std::unique_ptr<Zan::DPreset> start = emptyKrelPreset();
        setChannel(start.get(), 0, QStringLiteral("Main"), 3, QColor(240, 220, 40));
        for (int output = 0; output < 3; ++output)
            setOutput(start.get(), output, 0, output);
        // Gets a name but no output, and so must not get a strip.
        setChannel(start.get(), 1, QStringLiteral("Spare"), 1);
        setChannel(start.get(), 2, QStringLiteral("Fill"), 1, QColor(10, 20, 120));
        setOutput(start.get(), 3, 2, 0);
        live->copyStateFrom(start.get(), true);
        manager->syncPresetToDevice();
        ASSERT_TRUE(settled());
        // Built once the live preset is filled, so the strips exist from the start. The window is
        // its parent, but TearDown() deletes it by hand.
        tab = new TabMain(live, manager, &parts->cusCon, &parts->actions, &window);
        window.resize(800, 600);
        tab->resize(800, 600);
        window.show();
    }
    void TearDown() override
    {
        // The tab points into parts and has to go first. Deleting it removes it from the window's
        // children, so the window does not delete it again. If SetUp() stopped early, the pointer
        // is null and the delete does nothing.
        delete tab;
        parts.reset();
        KrelAppTest::TearDown();
    }

    bool settled()
    {
        return waitFor([&] { return manager->currentLinkStateForCategory(Cat::ActivePreset) == State::InSync; }, 10000);
    }
    // value() gives null for a position out of range. The strip is looked up anew on each call, so
    // no pointer is kept across a change of the preset.
    LogicalChannelControl *strip(int n) const { return tab->strips().value(n); }
    template <class W>
    static W *part(QWidget *strip, const char *name)
    {
        return strip->findChild<W *>(QLatin1String(name));
    }

    QWidget window;
    std::unique_ptr<ControllerParts> parts;
    Qel::SyncManagerAmp2 *manager = nullptr;
    Zan::DPreset *live = nullptr;
    TabMain *tab = nullptr;
};

TEST_F(TabMainTest, ShowsAStripPerChannelInUseInChannelOrderAndTheNoteWithoutOne)
{
    ASSERT_EQ(tab->strips().size(), 2);
    EXPECT_EQ(strip(0)->channel(), at(QStringLiteral("/device/input[0]")));
    // The second strip is channel 2, because channel 1 has no output.
    EXPECT_EQ(strip(1)->channel(), at(QStringLiteral("/device/input[2]")));
    // Outputs are numbered from 1 on the strip, so outputs 0, 1 and 2 read "1/2/3".
    EXPECT_EQ(part<QLabel>(strip(0), "letterLabel")->text(), QStringLiteral("1/2/3"));
    EXPECT_EQ(part<QLabel>(strip(0), "nameLabel")->text(), QStringLiteral("Main"));
    EXPECT_EQ(part<QLabel>(strip(1), "letterLabel")->text(), QStringLiteral("4"));
    EXPECT_FALSE(tab->overlay()->isActive());

    std::unique_ptr<Zan::DPreset> empty = emptyKrelPreset();
    live->copyStateFrom(empty.get(), true);
    // No events are processed in between: the tab must react within the copy itself.
    EXPECT_TRUE(tab->strips().isEmpty());
    EXPECT_TRUE(tab->overlay()->isActive());
    const QLabel *note = tab->overlay()->findChild<QLabel *>();
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->text(), QStringLiteral("No channels configured.\nLoad DEVICE PRESET or ADD CHANNEL to get started..."));
}

TEST_F(TabMainTest, HeaderTextIsBlackOnBrightColoursAndWhiteOnDarkOnes)
{
    // By the formula below, the yellow comes to 72 + 132 + 4.4 = 208.4 and the dark blue to 3 + 12
    // + 13.2 = 28.2. The two greys lie on either side of 150, where the text colour changes.
    const struct
    {
        QColor colour;
        const char *text;
    } cases[] = {
        {QColor(240, 220, 40), "black"}, // yellow
        {QColor(10, 20, 120), "white"},  // dark blue
        // Brightness 0.3 R + 0.6 G + 0.11 B: grey 148 gives 149.5, grey 149 gives 150.5.
        {QColor(148, 148, 148), "white"},
        {QColor(149, 149, 149), "black"},
    };
    for (const auto &c : cases) {
        live->writeValue(at(QStringLiteral("/device/input[0]/colour")), c.colour, true);
        // The whole style sheet is compared, line breaks and tabs included, so a change in its
        // layout fails here too.
        const QString sheet = part<QFrame>(strip(0), "headFrame")->styleSheet();
        EXPECT_EQ(sheet.toStdString(),
                  QStringLiteral("\n\t\t\tbackground: %1;\n\t\t\tcolor: %2;\n\t").arg(c.colour.name(), QLatin1String(c.text)).toStdString());
    }
    live->writeValue(at(QStringLiteral("/device/input[0]/name")), QStringLiteral("Renamed"), true);
    EXPECT_EQ(part<QLabel>(strip(0), "nameLabel")->text(), QStringLiteral("Renamed"));
}

TEST_F(TabMainTest, FaderMovesInTenthsOfADecibel)
{
    auto *fader = part<ZanGui::FancySlider>(strip(0), "gainSlider");
    // The slider holds whole numbers, ten to the decibel: -800 to 200 stands for -80 dB to 20 dB.
    EXPECT_EQ(fader->minimum(), -800);
    EXPECT_EQ(fader->maximum(), 200);
    // Ten times -0.05 is -0.5, which lies between two positions and has to end at 0, not at -1.
    live->writeValue(at(QStringLiteral("/device/input[0]/gain")), -0.05, true);
    EXPECT_EQ(fader->value(), 0);
    live->writeValue(at(QStringLiteral("/device/input[0]/gain")), 20.0, true);
    EXPECT_EQ(fader->value(), 200);
    // The other direction: position -1 is written to the preset as -0.1, and the number box
    // follows.
    fader->setValue(-1);
    EXPECT_DOUBLE_EQ(live->readValue(at(QStringLiteral("/device/input[0]/gain"))).toDouble(), -0.1);
    EXPECT_DOUBLE_EQ(part<QDoubleSpinBox>(strip(0), "gainBox")->value(), -0.1);
    ASSERT_TRUE(waitFor([&] { return device->buildCurrentPreset()->readValue(at(QStringLiteral("/device/input[0]/gain"))).toDouble() == live->readValue(at(QStringLiteral("/device/input[0]/gain"))).toDouble(); }, 10000));
}

TEST_F(TabMainTest, MuteWritesEveryOutputOfTheChannelAndRestylesOnce)
{
    auto *mute = part<QPushButton>(strip(0), "muteButton");
    QSignalSpy toggles(mute, &QPushButton::toggled);
    mute->click();
    EXPECT_EQ(toggles.count(), 1) << "the button followed each single output write";
    for (int output = 0; output < 3; ++output)
        EXPECT_TRUE(outputMuted(live, output)) << output;
    // Output 3 belongs to "Fill" and must be left alone.
    EXPECT_FALSE(outputMuted(live, 3));
    EXPECT_TRUE(mute->isChecked());
    EXPECT_FALSE(mute->property("extMute").toBool());
    ASSERT_TRUE(settled());
    ASSERT_TRUE(waitFor([&] { return outputMuted(device->buildCurrentPreset().get(), 2); }, 10000));
    EXPECT_TRUE(outputMuted(device->buildCurrentPreset().get(), 0));

    // One output unmuted elsewhere: silenced only in part.
    live->writeValue(at(QStringLiteral("/device/output[1]/mute")), false, false);
    EXPECT_FALSE(mute->isChecked());
    EXPECT_TRUE(mute->property("extMute").toBool());
}

TEST_F(TabMainTest, SoloOnAnyChannelRestylesEveryStrip)
{
    auto *fillMute = part<QPushButton>(strip(1), "muteButton");
    EXPECT_FALSE(fillMute->property("extMute").toBool());
    live->writeValue(at(QStringLiteral("/device/input[0]/solo")), true, false);
    EXPECT_TRUE(fillMute->property("extMute").toBool()) << "silenced by the other channel's solo";
    // The channel that has the solo is not silenced by it.
    EXPECT_FALSE(part<QPushButton>(strip(0), "muteButton")->property("extMute").toBool());
    live->writeValue(at(QStringLiteral("/device/input[0]/solo")), false, false);
    EXPECT_FALSE(fillMute->property("extMute").toBool());
}

TEST_F(TabMainTest, DoubleClickOnTheHeaderAsksForTheChannelsTab)
{
    QSignalSpy requests(tab, &TabMain::openTabRequested);
    QFrame *head = part<QFrame>(strip(1), "headFrame");
    // The event goes to the strip at the header's centre, so the strip has to tell from the
    // position what was hit.
    QTest::mouseDClick(strip(1), Qt::LeftButton, Qt::NoModifier, head->geometry().center());
    ASSERT_EQ(requests.count(), 1);
    EXPECT_EQ(requests[0][0].value<Zan::TIAddr>(), at(QStringLiteral("/device/input[2]")));
    auto *fader = part<ZanGui::FancySlider>(strip(1), "gainSlider");
    // mapTo() converts the fader's centre to the strip's coordinates, however deep the fader is
    // nested. The count must stay at one, since only the header opens a tab.
    QTest::mouseDClick(strip(1), Qt::LeftButton, Qt::NoModifier, fader->mapTo(strip(1), fader->rect().center()));
    EXPECT_EQ(requests.count(), 1);
    // The header's context menu is the channel's.
    EXPECT_EQ(head->actions(), parts->actions.actionsForAddr(at(QStringLiteral("/device/input[2]"))));
}

// The header is painted in the channel colour by its style sheet: the menu it opens must not lie under it.
TEST_F(TabMainTest, HeaderMenuDoesNotTakeTheChannelColour)
{
    QFrame *head = part<QFrame>(strip(1), "headFrame");
    ASSERT_FALSE(head->styleSheet().isEmpty());
    bool opened = false;
    bool underTheHeader = false;
    QList<QAction *> offered;
    // Queued before the event is sent, so that it runs while the menu is open. Without a menu,
    // opened stays false and the test fails, rather than passing because nothing was found.
    QTimer::singleShot(0, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        opened = true;
        offered = menu->actions();
        // A style sheet also applies to child widgets, so the header must not appear anywhere in
        // the menu's chain of parents. The walk begins at the menu itself.
        for (const QWidget *w = menu; w; w = w->parentWidget())
            underTheHeader = underTheHeader || w == head;
        menu->close();
    });
    // The event carries the same point twice, in the header's own coordinates and in those of the
    // screen.
    QContextMenuEvent event(QContextMenuEvent::Mouse, head->rect().center(), head->mapToGlobal(head->rect().center()));
    QApplication::sendEvent(head, &event);
    ASSERT_TRUE(opened);
    EXPECT_FALSE(underTheHeader);
    // Compares the list stored while the menu was open, because the menu itself may be gone by
    // now.
    EXPECT_EQ(offered, parts->actions.actionsForAddr(at(QStringLiteral("/device/input[2]"))));
}

} // namespace
