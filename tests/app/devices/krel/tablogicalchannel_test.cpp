/*
 * Checks inputText() against a table of input types and fallbacks, and runs TabLogicalChannel on
 * the live preset of a connected amplifier. SetUp() fills that preset, sends it to the device and
 * waits until both are in sync; the tests then open tabs through tab(). From there they write to
 * the preset and read the widgets, or click the widgets and read the preset. The tabs hold
 * pointers into the controller parts and share one Show Phase action, so TearDown() releases the
 * tabs first.
 */
#include "app/devices/krel/tablogicalchannel.h"

#include "app/devices/krel/inputtext.h"
#include "krelapptest.h"
#include "krelpresets.h"
#include "qel/preset/logicalchannelmimedata.h"
#include "support/monitoringpacket.h"
#include "zan/binary/mappertreehelpers.h"
#include "zan/protocol/monitoringdata.h"
#include "zangui/meters/levelmeter.h"
#include "zangui/panel/scalelevelmeter.h"
#include "zan/preset/treetags.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTimer>

using KrelCon::TabLogicalChannel;
using namespace KrelTest;

namespace {

TEST(InputText, NamesEveryInputTypeWithItsFallbacks)
{
    const QString toA = QStringLiteral(" (→ A%1)");
    const QString toD = QStringLiteral(" (→ D%1)");
    // arg() replaces every occurrence of the marker, so one call fills both places: toDA.arg("3")
    // gives " (→ D3 → A3)".
    const QString toDA = QStringLiteral(" (→ D%1 → A%1)");
    // Per type: the text with no fallback, fallback to analog, fallback to AES, both.
    const struct
    {
        // A plain int, so that the table can also hold numbers without a name. These appear as two
        // hex digits: 17 becomes "? (0x11)".
        int type;
        QString none, analog, aes, both;
    } cases[] = {
        {0, "? (0x00)", "? (0x00)", "? (0x00)", "? (0x00)"},
        {1, "? (0x01)", "? (0x01)", "? (0x01)", "? (0x01)"},
        {2, "? (0x02)", "? (0x02)", "? (0x02)", "? (0x02)"},
        {3, "A1", "A1", "A1", "A1"},
        {4, "A2", "A2", "A2", "A2"},
        {5, "A1+2", "A1+2", "A1+2", "A1+2"},
        {6, "? (0x06)", "? (0x06)", "? (0x06)", "? (0x06)"},
        // The AES fallback applies only to network inputs.
        {7, "D1", "D1" + toA.arg("1"), "D1", "D1" + toA.arg("1")},
        {8, "D2", "D2" + toA.arg("2"), "D2", "D2" + toA.arg("2")},
        {9, "D1+2", "D1+2" + toA.arg("1+2"), "D1+2", "D1+2" + toA.arg("1+2")},
        {10, "N1", "N1" + toA.arg("1"), "N1" + toD.arg("1"), "N1" + toDA.arg("1")},
        {11, "N2", "N2" + toA.arg("2"), "N2" + toD.arg("2"), "N2" + toDA.arg("2")},
        {12, "N3", "N3" + toA.arg("3"), "N3" + toD.arg("3"), "N3" + toDA.arg("3")},
        {13, "N4", "N4" + toA.arg("4"), "N4" + toD.arg("4"), "N4" + toDA.arg("4")},
        {14, "N1+2", "N1+2" + toA.arg("1+2"), "N1+2" + toD.arg("1+2"), "N1+2 (→ D1+2 → A1+2)"},
        {15, "N3+4", "N3+4" + toA.arg("3+4"), "N3+4" + toD.arg("3+4"), "N3+4" + toDA.arg("3+4")},
        {16, "Select Input", "Select Input", "Select Input", "Select Input"},
        {17, "? (0x11)", "? (0x11)", "? (0x11)", "? (0x11)"},
        {18, "? (0x12)", "? (0x12)", "? (0x12)", "? (0x12)"},
        {19, "? (0x13)", "? (0x13)", "? (0x13)", "? (0x13)"},
        {20, "A3", "A3", "A3", "A3"},
        {21, "A4", "A4", "A4", "A4"},
        {22, "A3+4", "A3+4", "A3+4", "A3+4"},
        {23, "D3", "D3" + toA.arg("3"), "D3", "D3" + toA.arg("3")},
        {24, "D4", "D4" + toA.arg("4"), "D4", "D4" + toA.arg("4")},
        {25, "D3+4", "D3+4" + toA.arg("3+4"), "D3+4", "D3+4" + toA.arg("3+4")},
    };
    for (const auto &c : cases) {
        const auto type = Zan::Inputtype(c.type);
        // The second argument is the fallback to analog, the third the one to AES. Both sides are
        // converted to std::string, which a failed check prints as readable text.
        EXPECT_EQ(KrelCon::inputText(type, false, false).toStdString(), c.none.toStdString()) << c.type;
        EXPECT_EQ(KrelCon::inputText(type, true, false).toStdString(), c.analog.toStdString()) << c.type;
        EXPECT_EQ(KrelCon::inputText(type, false, true).toStdString(), c.aes.toStdString()) << c.type;
        EXPECT_EQ(KrelCon::inputText(type, true, true).toStdString(), c.both.toStdString()) << c.type;
    }
}

class TabLogicalChannelTest : public KrelAppTest
{
protected:
    void SetUp() override
    {
        KrelAppTest::SetUp();
        manager = connectedAmplifier();
        // A fatal failure here skips the test body but not TearDown(), which therefore has to cope
        // with no tabs and a null parts.
        ASSERT_NE(manager, nullptr);
        live = manager->preset();
        parts = std::make_unique<ControllerParts>(deviceManager(), manager, repository(), &window);
        // Every tab gets this same action; the window owns it.
        showPhase = new QAction(QStringLiteral("Show Phase"), &window);
        showPhase->setCheckable(true);
        // "Main" two-way on outputs 0 and 1 with three EQ bands, "Empty" without outputs, "Fill" on output 3.
        std::unique_ptr<Zan::DPreset> start = emptyKrelPreset();
        setChannel(start.get(), 0, QStringLiteral("Main"), 2);
        setOutput(start.get(), 0, 0, 0);
        setOutput(start.get(), 1, 0, 1);
        const Zan::TIAddr input0{Zan::DeviceTag, Zan::InputTag, 0};
        // The three bands have to exist before the loop writes to their addresses.
        start->setNChildren(input0, Zan::EqTag, 3);
        const double frequencies[] = {100, 1000, 8000};
        for (int i = 0; i < 3; ++i) {
            const Zan::TIAddr band = input0.child(Zan::EqTag, i);
            // Differs from the type 4 that flattening writes, so the change can be seen. The gains
            // of -3, -4 and -5 serve the same end.
            start->writeValue(band.child(Zan::EqTypeTag), 6, true);
            start->writeValue(band.child(Zan::GainTag), -3.0 - i, true);
            start->writeValue(band.child(Zan::FrequencyTag), frequencies[i], true);
            // Only the middle band starts switched off. Toggling must then turn on/off/on into
            // off/on/off, which setting all the bands alike could not produce.
            start->writeValue(band.child(Zan::ActiveTag), i != 1, true);
        }
        // Type 3 is "A1" in the table above; the footer test starts from that text.
        start->writeValue(input0.child(Zan::InputTypeTag), 3, true);
        setChannel(start.get(), 1, QStringLiteral("Empty"), 1);
        setChannel(start.get(), 2, QStringLiteral("Fill"), 1);
        setOutput(start.get(), 3, 2, 0);
        live->copyStateFrom(start.get(), true);
        // The preset is sent and confirmed before any test runs, so that a later look at the
        // device's own preset sees the test's changes on top of this state.
        manager->syncPresetToDevice();
        ASSERT_TRUE(settled());
        window.resize(1000, 700);
        window.show();
    }
    void TearDown() override
    {
        // The tabs were built with pointers to the watcher, the connector and the actions inside
        // parts, so they must be gone before parts is.
        tabs.clear();
        parts.reset();
        KrelAppTest::TearDown();
    }

    bool settled()
    {
        return waitFor([&] { return manager->currentLinkStateForCategory(Cat::ActivePreset) == State::InSync; }, 10000);
    }
    // The tab has the window as its Qt parent and a unique_ptr as its owner. Deleting it through
    // the pointer also takes it off the window's list of children. The returned pointer stays
    // valid when the vector grows, since only the unique_ptrs move.
    TabLogicalChannel *tab(int channel)
    {
        auto made = std::make_unique<TabLogicalChannel>(live, manager, &parts->watcher, &parts->cusCon, repository(), showPhase,
                                                        &parts->actions, Zan::inputItemAddress(channel), &window);
        made->resize(1000, 700);
        made->show();
        tabs.push_back(std::move(made));
        return tabs.back().get();
    }
    template <class W>
    static W *part(QWidget *tab, const char *name)
    {
        return tab->findChild<W *>(QLatin1String(name));
    }
    QVariant band(int i, const Zan::Tag &tag) const
    {
        // Reads from channel 0, the one channel that SetUp() gives bands.
        return live->readValue(Zan::TIAddr{Zan::DeviceTag, Zan::InputTag, 0, Zan::EqTag, i, tag});
    }
    // The texts of the context menu the table opens at the point; the entry of the text is chosen.
    QStringList eqMenuAt(TabLogicalChannel *t, const QPoint &pos, const QString &choose = QString())
    {
        QStringList texts;
        // The emit below is expected to stay inside the menu's own event loop until the menu
        // closes. The timer is therefore started first and fires within that loop, while texts and
        // choose, which it captures by reference, still exist. If no menu opens, the returned list
        // is empty.
        QTimer::singleShot(0, [&] {
            if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
                QAction *chosen = nullptr;
                for (QAction *a : menu->actions()) {
                    // The disabled state is made part of the text, so one comparison of strings
                    // covers both.
                    texts << a->text() + (a->isEnabled() ? QString() : QStringLiteral(" (disabled)"));
                    if (a->text() == choose)
                        chosen = a;
                }
                menu->close();
                if (chosen)
                    chosen->trigger();
            }
        });
        emit part<QTableView>(t, "eqTableView")->customContextMenuRequested(pos);
        return texts;
    }

    // Declared before parts and tabs and therefore destroyed after them. A window destroyed first
    // would delete its child tabs, and the unique_ptrs would then delete them again.
    QWidget window;
    std::unique_ptr<ControllerParts> parts;
    std::vector<std::unique_ptr<TabLogicalChannel>> tabs;
    QAction *showPhase = nullptr;
    Qel::SyncManagerAmp2 *manager = nullptr;
    Zan::DPreset *live = nullptr;
};

TEST_F(TabLogicalChannelTest, ChannelWithoutOutputsShowsMutedAndItsMuteWritesNothing)
{
    TabLogicalChannel *t = tab(1);
    auto *mute = part<QPushButton>(t, "muteButton");
    // With no output to sound through, the channel counts as muted in full. The extMute property,
    // which marks silence in part or by another channel's solo, stays off.
    EXPECT_TRUE(mute->isChecked());
    EXPECT_FALSE(mute->property("extMute").toBool());
    // The snapshot is taken before the click, and all four outputs are compared with it, not only
    // those of one channel.
    std::unique_ptr<Zan::DPreset> before(live->clone());
    mute->click();
    for (int output = 0; output < 4; ++output)
        EXPECT_EQ(outputMuted(live, output), outputMuted(before.get(), output)) << output;
}

TEST_F(TabLogicalChannelTest, MuteOfAPartlyMutedChannelMutesBothOutputsAndUpdatesOnce)
{
    TabLogicalChannel *t = tab(0);
    auto *mute = part<QPushButton>(t, "muteButton");
    // Output 1 alone is muted while output 0 still sounds: the button stays unchecked and extMute
    // marks the partial state.
    live->writeValue(at(QStringLiteral("/device/output[1]/mute")), true, false);
    EXPECT_FALSE(mute->isChecked());
    EXPECT_TRUE(mute->property("extMute").toBool());
    // Attached after the write above, so that it counts the click alone. The writes to the two
    // outputs must not flip the button a second time.
    QSignalSpy toggles(mute, &QPushButton::toggled);
    mute->click();
    EXPECT_EQ(toggles.count(), 1);
    EXPECT_TRUE(outputMuted(live, 0));
    EXPECT_TRUE(outputMuted(live, 1));
    EXPECT_FALSE(outputMuted(live, 3));
    EXPECT_TRUE(mute->isChecked());
    EXPECT_FALSE(mute->property("extMute").toBool());
    // The device receives the change later than the live preset, hence the wait.
    ASSERT_TRUE(waitFor([&] { return outputMuted(device->buildCurrentPreset().get(), 0); }, 10000));
    EXPECT_TRUE(outputMuted(device->buildCurrentPreset().get(), 1));

    // Another channel's solo silences this one: its display follows.
    live->writeValue(at(QStringLiteral("/device/output[0]/mute")), false, false);
    live->writeValue(at(QStringLiteral("/device/output[1]/mute")), false, false);
    EXPECT_FALSE(mute->property("extMute").toBool());
    // Channel 2 is "Fill" on output 3. Both outputs of this channel are unmuted by now, so only
    // the solo can set extMute.
    live->writeValue(at(QStringLiteral("/device/input[2]/solo")), true, false);
    EXPECT_TRUE(mute->property("extMute").toBool());
}

TEST_F(TabLogicalChannelTest, FlattenAndToggleWorkOnEveryBand)
{
    TabLogicalChannel *t = tab(0);
    part<QPushButton>(t, "toggleEqButton")->click();
    EXPECT_FALSE(band(0, Zan::ActiveTag).toBool());
    EXPECT_TRUE(band(1, Zan::ActiveTag).toBool());
    EXPECT_FALSE(band(2, Zan::ActiveTag).toBool());
    part<QPushButton>(t, "flattenEqButton")->click();
    const double frequencies[] = {100, 1000, 8000};
    for (int i = 0; i < 3; ++i) {
        // Flattening resets type and gain, here from 6 and -3, -4 or -5, and leaves each frequency
        // where it was.
        EXPECT_EQ(band(i, Zan::EqTypeTag).toInt(), 4) << i;
        EXPECT_DOUBLE_EQ(band(i, Zan::GainTag).toDouble(), 0.0) << i;
        EXPECT_DOUBLE_EQ(band(i, Zan::FrequencyTag).toDouble(), frequencies[i]) << i;
    }
    EXPECT_FALSE(band(0, Zan::ActiveTag).toBool()) << "flatten keeps the on/off state";
}

TEST_F(TabLogicalChannelTest, EqMenuRemovesTheBandUnderThePointerAndOffersOnlyAddingElsewhere)
{
    TabLogicalChannel *t = tab(0);
    auto *view = part<QTableView>(t, "eqTableView");
    // Lets pending layout work finish, because the cell's rectangle is needed next.
    QApplication::processEvents();
    // The table shows the bands transposed: a column per band.
    const QModelIndex third = view->model()->index(0, 2);
    ASSERT_TRUE(third.isValid());
    // visualRect() is in viewport coordinates, as is the position that the context menu signal
    // carries for a scroll area.
    const QRect cell = view->visualRect(third);
    ASSERT_FALSE(cell.isEmpty());
    // Chooses nothing, so this call and the next one only read the entries and leave the bands
    // alone.
    const QStringList onThird = eqMenuAt(t, cell.center());
    ASSERT_EQ(onThird.size(), 2);
    EXPECT_EQ(onThird[0], QStringLiteral("Add EQ"));
    const QString removeText = onThird[1];
    // Two pixels in from the lower right corner of the viewport, a point that no band's cell
    // covers.
    const QStringList outside = eqMenuAt(t, QPoint(view->viewport()->width() - 2, view->viewport()->height() - 2));
    EXPECT_EQ(outside, QStringList{"Add EQ"});
    EXPECT_EQ(removeText.toStdString(), "Remove EQ 3") << "the third band's column, not its first parameter row";

    eqMenuAt(t, cell.center(), QStringLiteral("Remove EQ 3"));
    ASSERT_EQ(live->nChildren(at(QStringLiteral("/device/input[0]")), Zan::EqTag), 2);
    // The frequencies tell the bands apart. Had the first band been removed by mistake, 1000 and
    // 8000 would be left.
    EXPECT_DOUBLE_EQ(band(0, Zan::FrequencyTag).toDouble(), 100.0);
    EXPECT_DOUBLE_EQ(band(1, Zan::FrequencyTag).toDouble(), 1000.0);
}

TEST_F(TabLogicalChannelTest, InputMeterStaysEmptyUnlessThePacketHasTwelveInputs)
{
    TabLogicalChannel *t = tab(0);
    auto *meter = part<ZanGui::ScaleLevelMeter>(t, "inputMeter");
    meter->setPeakHold(ZanGui::LevelMeter::PeakHoldOff); // shows each level at once, without the fall
    // Starts the meter above empty, so the test can tell a meter that was reset from one that was
    // never touched. The packet that follows has eight input values instead of twelve.
    meter->setLevel(-10);
    t->displayMonitoringData(Zan::MonitoringData(speakerMonitoringPacket(QVector<float>(8, 0.5f), {0, 0, 0, 0}, false)), -6);
    EXPECT_DOUBLE_EQ(meter->level(), meter->emptyLevel());
}

TEST_F(TabLogicalChannelTest, FooterNamesTheInputAndFollowsTheFallbacks)
{
    TabLogicalChannel *t = tab(0);
    auto *label = t->findChild<QPushButton *>(QStringLiteral("inputButton"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("A1"));
    // Type 7 is "D1" in the table above, one of the types that can fall back to analog.
    live->writeValue(at(QStringLiteral("/device/input[0]/inputtype")), 7, false);
    // The fallback belongs to the device and not to the channel, so the label has to follow an
    // address outside its own input.
    live->writeValue(at(QStringLiteral("/device/fallback-to-analog")), true, false);
    EXPECT_EQ(label->text(), QStringLiteral("D1 (→ A1)"));
}

TEST_F(TabLogicalChannelTest, CopyButtonCopiesTheChannelAndSaysSo)
{
    TabLogicalChannel *t = tab(0);
    part<QPushButton>(t, "copyButton")->click();
    // The cast gives null unless the clipboard holds the channel's own mime type; a copy as plain
    // text would fail here.
    const auto *data = qobject_cast<const Qel::LogicalChannelMimeData *>(QApplication::clipboard()->mimeData());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->channel(), at(QStringLiteral("/device/input[0]")));
    QLabel *toast = nullptr;
    // The message is found by its text, among all the labels below the tab.
    for (QLabel *label : t->findChildren<QLabel *>())
        if (label->text() == QStringLiteral("Settings have been copied to your clipboard"))
            toast = label;
    ASSERT_NE(toast, nullptr);
    EXPECT_TRUE(toast->isVisible());
    // The clipboard belongs to the whole application and would carry the copied channel into later
    // tests.
    QApplication::clipboard()->clear();
}

TEST_F(TabLogicalChannelTest, DelayBoxMeansDelayInUseAndBypassesFadeTheirParts)
{
    TabLogicalChannel *t = tab(0);
    auto *delay = part<QCheckBox>(t, "delayCheckBox");
    auto *editor = t->findChild<QWidget *>(QStringLiteral("delayEditor"));
    live->writeValue(at(QStringLiteral("/device/input[0]/bypass-delay")), true, false);
    // The box shows the opposite of the stored value: bypass-delay true means unchecked, and the
    // click that checks it writes false. The EQ button below is not inverted; its click writes
    // true.
    EXPECT_FALSE(delay->isChecked());
    EXPECT_TRUE(editor->property("isBypass").toBool());
    delay->click();
    EXPECT_FALSE(live->readValue(at(QStringLiteral("/device/input[0]/bypass-delay"))).toBool());
    EXPECT_FALSE(editor->property("isBypass").toBool());
    auto *bypassEq = part<QPushButton>(t, "bypassEqButton");
    bypassEq->click();
    EXPECT_TRUE(live->readValue(at(QStringLiteral("/device/input[0]/bypass-eq"))).toBool());
    EXPECT_TRUE(part<QTableView>(t, "eqTableView")->property("isBypass").toBool());
}

TEST_F(TabLogicalChannelTest, ShowPhaseHoldsForEveryTab)
{
    TabLogicalChannel *first = tab(0);
    TabLogicalChannel *second = tab(2);
    QCheckBox *box = nullptr;
    for (QCheckBox *b : first->findChildren<QCheckBox *>())
        if (b->text() == QStringLiteral("Show Phase"))
            box = b;
    ASSERT_NE(box, nullptr);
    // The click has to travel from this tab's box to the shared action and from there to the box
    // in the other tab.
    box->click();
    EXPECT_TRUE(showPhase->isChecked());
    for (QCheckBox *b : second->findChildren<QCheckBox *>())
        EXPECT_TRUE(b->text() != QStringLiteral("Show Phase") || b->isChecked());
}

} // namespace
