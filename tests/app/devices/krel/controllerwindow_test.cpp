/*
 * Checks the level-history, firmware and system-state rules as free functions first, then drives a
 * whole controller window over the manager that connectedAmplifier() returns. The fixture stages a
 * known preset, waits until it is in sync and only then builds the window. From there the tests
 * change the live preset, emit signals of the window's children or hand it monitoring packets, and
 * read back tabs, title, labels and button states. Settings dialogs go to a recording factory and
 * file choosers are scripted, so no test waits for a user.
 */
#include "app/devices/krel/controllerwindow.h"

#include "app/common/appstyleconfig.h"

#include "app/devices/krel/statuswidget.h"
#include "app/devices/krel/tablogicalchannel.h"
#include "app/devices/krel/tabmain.h"
#include "krelapptest.h"
#include "krelpresets.h"
#include "qel/preset/channelconsistency.h"
#include "recordingconwindowfactory.h"
#include "support/monitoringpacket.h"
#include "zan/binary/mappertreehelpers.h"
#include "zan/device/devicedata.h"
#include "zan/device/xoverpresetinfolist.h"
#include "zan/protocol/monitoringdata.h"
#include "zangui/meters/ledindicator.h"
#include "zangui/style/globalstyleparams.h"

#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using KrelCon::ControllerWindow;
using namespace KrelTest;

namespace {

// The length is 200 divided by the period: 200 / 50 gives 4 and 200 / 100 gives 2. A period above
// 200, or one that is zero or negative, gives 0, and the newest packet is still held then. With
// length 4 the leading 9 has dropped out of {9, 1, 7, 2, 3}, so 7 is shown; with 200 nothing drops
// out and 9 is shown.
TEST(LevelHistory, SpansAbout200MillisecondsOfPackets)
{
    // The levels of one input, packet by packet; the level shown is the largest the history holds.
    const QVector<float> packets = {9, 1, 7, 2, 3};
    const struct
    {
        int periodMs;
        int length;
        float shown;
    } cases[] = {
        {50, 4, 7},   // the last 4 packets
        {100, 2, 3},  // the last 2
        {250, 0, 3},  // only the newest
        {0, 0, 3},    // no monitoring period: the newest
        {-10, 0, 3},
        {1, 200, 9},
        {201, 0, 3},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(KrelCon::levelHistoryLength(c.periodMs), c.length) << c.periodMs;
        std::vector<std::deque<float>> history;
        // The history starts empty and gets its two inputs from the first packet. The second input
        // stays at 0.5, so a mix-up between inputs would show in its maximum.
        for (float level : packets)
            KrelCon::pushLevels(history, {level, 0.5f}, c.length);
        const QVector<float> maxima = KrelCon::maxLevels(history);
        // Fatal, because the next lines index both entries.
        ASSERT_EQ(maxima.size(), 2);
        EXPECT_FLOAT_EQ(maxima[0], c.shown) << c.periodMs;
        EXPECT_FLOAT_EQ(maxima[1], 0.5f);
    }
    EXPECT_EQ(KrelCon::levelHistoryLength(0), 0);
}

// The number of inputs may change from one packet to the next. Going from two to three must give
// the new input a history of its own, and a packet without levels must leave no inputs behind, not
// the old maxima.
TEST(LevelHistory, FollowsTheNumberOfInputs)
{
    std::vector<std::deque<float>> history;
    KrelCon::pushLevels(history, {1, 2}, 4);
    KrelCon::pushLevels(history, {3, 4, 5}, 4);
    EXPECT_EQ(KrelCon::maxLevels(history), (QVector<float>{3, 4, 5}));
    KrelCon::pushLevels(history, {}, 4);
    EXPECT_TRUE(KrelCon::maxLevels(history).isEmpty());
}

TEST(ControllerWindowRules, FirmwareOlderThanTheReleaseNeedsAnUpdate)
{
    const struct
    {
        Zan::FirmwareVersionNumber version;
        bool needed;
    } cases[] = {
        {{0, 104, 3, 9}, true},
        {{0, 104, 3, 10}, false},
        {{0, 104, 4, 0}, false},
        {{0, 103, 255, 255}, true},
        {{1, 0, 0, 0}, false},
    };
    for (const auto &c : cases) {
        Zan::tDeviceData record;
        // The record carries the version packed into 32 bits, so the rule is tested through the
        // same packing and unpacking as a device record.
        record.firmwareVersion = c.version.toUint32();
        EXPECT_EQ(ControllerWindow::isFirmwareUpdateNeeded(Zan::DeviceData(record)), c.needed) << c.version.toString().toStdString();
    }
}

// The flags stand for protection, fan, temperature and voltage, in that order. One flag alone
// gives its own word; two give "Warning", even when protection is one of them.
TEST(ControllerWindowRules, SystemStateNamesTheOneConditionOrWarns)
{
    using KrelCon::systemStateWord;
    EXPECT_EQ(systemStateWord(false, false, false, false), QStringLiteral("OK"));
    EXPECT_EQ(systemStateWord(true, false, false, false), QStringLiteral("Protected"));
    EXPECT_EQ(systemStateWord(false, true, false, false), QStringLiteral("Fan"));
    EXPECT_EQ(systemStateWord(false, false, true, false), QStringLiteral("Temperature"));
    EXPECT_EQ(systemStateWord(false, false, false, true), QStringLiteral("Voltage"));
    EXPECT_EQ(systemStateWord(false, true, true, false), QStringLiteral("Warning"));
    EXPECT_EQ(systemStateWord(true, false, false, true), QStringLiteral("Warning"));
}

// Holds one window over a staged four-channel preset. The manager and the live preset are plain
// pointers obtained from elsewhere; the window, the Cus manager and the factory belong to the
// fixture.
class ControllerWindowTest : public KrelAppTest
{
protected:
    // The order matters: the base set-up comes first, then the manager, the staged preset and at
    // last the window, which thus starts from a preset already in sync. A failed ASSERT here skips
    // the test body but not TearDown.
    void SetUp() override
    {
        KrelAppTest::SetUp();
        manager = connectedAmplifier();
        ASSERT_NE(manager, nullptr);
        live = manager->preset();
        cusConManager = std::make_unique<Qel::Cus::Manager>(&deviceManager(), repository());
        // "Main" three-way on outputs 0-2, channel 1 unused, "Fill" on output 3: no free output.
        std::unique_ptr<Zan::DPreset> start = emptyKrelPreset();
        setChannel(start.get(), 0, QStringLiteral("Main"), 3);
        // Output n plays way n of channel 0, so Main takes outputs 0, 1 and 2 as its three ways.
        for (int output = 0; output < 3; ++output)
            setOutput(start.get(), output, 0, output);
        setChannel(start.get(), 2, QStringLiteral("Fill"), 1);
        setOutput(start.get(), 3, 2, 0);
        // The staged preset is copied into the live object instead of replacing it, so the pointer
        // in live stays the one the manager uses.
        live->copyStateFrom(start.get(), true);
        manager->syncPresetToDevice();
        ASSERT_TRUE(settled());
        window = std::make_unique<ControllerWindow>(repository(), manager, nullptr, &factory, cusConManager.get(), nullptr);
    }
    // Takes things down in reverse order of building: the window was given the Cus manager's
    // pointer, and the Cus manager was given the device manager's. Both resets do nothing on null,
    // so this also works after a SetUp that stopped early.
    void TearDown() override
    {
        window.reset();
        cusConManager.reset();
        KrelAppTest::TearDown();
    }

    bool settled()
    {
        return waitFor([&] { return manager->currentLinkStateForCategory(Cat::ActivePreset) == State::InSync; }, 10000);
    }
    QStringList tabTexts() const
    {
        QStringList texts;
        for (int i = 0; i < window->tabs()->count(); ++i)
            texts << window->tabs()->tabText(i);
        return texts;
    }
    // Applies the edit to a clone and copies the result over in one step. The window therefore
    // meets a whole preset replacement, as opposed to the single value writes that some tests make
    // directly on live.
    void replaceLivePreset(const std::function<void(Zan::DPreset *)> &edit)
    {
        std::unique_ptr<Zan::DPreset> changed(live->clone());
        edit(changed.get());
        live->copyStateFrom(changed.get(), true);
    }

    RecordingConWindowFactory factory;
    std::unique_ptr<Qel::Cus::Manager> cusConManager;
    std::unique_ptr<ControllerWindow> window;
    Qel::SyncManagerAmp2 *manager = nullptr;
    // Points into the manager; it is valid for as long as the manager is and must not be deleted
    // here.
    Zan::DPreset *live = nullptr;
};

// A tab's text lists its outputs counted from 1, then the channel name: outputs 0 to 2 of "Main"
// give "1/2/3: Main". Tabs stand in channel order after the dashboard.
TEST_F(ControllerWindowTest, TabsFollowTheChannelsInUse)
{
    EXPECT_EQ(tabTexts(), (QStringList{"Dashboard", "1/2/3: Main", "4: Fill"}));
    // There are four tab objects for the four channels although two are in the tab bar; the unused
    // ones exist but are not shown.
    ASSERT_EQ(window->channelTabs().size(), 4);
    EXPECT_FALSE(window->findChild<QPushButton *>(QStringLiteral("addChannelButton"))->isEnabled()) << "no free output";
    EXPECT_FALSE(window->findChild<QPushButton *>(QStringLiteral("loadFromFileButton"))->isEnabled());

    // The channel of the current tab goes: its tab goes, the object stays hidden and comes back in place.
    KrelCon::TabLogicalChannel *mainTab = window->channelTabs()[0];
    // Making the tab current first covers the harder case, where the page to be removed is the one
    // on display.
    window->openTab(at(QStringLiteral("/device/input[0]")));
    EXPECT_EQ(window->tabs()->currentWidget(), mainTab);
    replaceLivePreset([](Zan::DPreset *p) { Qel::Amp2::setChannelToNull(p, at(QStringLiteral("/device/input[0]"))); });
    EXPECT_EQ(tabTexts(), (QStringList{"Dashboard", "4: Fill"}));
    EXPECT_EQ(window->channelTabs()[0], mainTab);
    EXPECT_FALSE(mainTab->isVisibleTo(window.get()));
    EXPECT_TRUE(window->findChild<QPushButton *>(QStringLiteral("addChannelButton"))->isEnabled());
    // Channel 0 returns with another name and a single output. Its tab must land before "4: Fill",
    // at index 1, and be the same object as before.
    replaceLivePreset([](Zan::DPreset *p) {
        setChannel(p, 0, QStringLiteral("Back"), 1);
        setOutput(p, 0, 0, 0);
    });
    EXPECT_EQ(tabTexts(), (QStringList{"Dashboard", "1: Back", "4: Fill"}));
    EXPECT_EQ(window->tabs()->widget(1), mainTab);

    // A single write to the name, without replacing the preset, must also reach the tab text.
    live->writeValue(at(QStringLiteral("/device/input[2]/name")), QStringLiteral("Delays"), false);
    EXPECT_EQ(tabTexts().last(), QStringLiteral("4: Delays"));

    // Nothing in use: the dashboard alone, with its note.
    replaceLivePreset([](Zan::DPreset *p) {
        for (int n = 0; n < 4; ++n)
            Qel::Amp2::setChannelToNull(p, Zan::inputItemAddress(n));
    });
    EXPECT_EQ(tabTexts(), QStringList{"Dashboard"});
}

// Index 0 is the dashboard, so channel 0 is at index 1 and channel 2 at index 2, because the
// unused channel 1 takes no place. An unused channel or one beyond the four leaves the current tab
// alone. The dashboard's own request must take the same route.
TEST_F(ControllerWindowTest, OpenTabFindsTheChannelsTabAndIgnoresOthers)
{
    window->openTab(at(QStringLiteral("/device/input[2]")));
    EXPECT_EQ(window->tabs()->currentIndex(), 2);
    window->openTab(at(QStringLiteral("/device/input[1]"))); // not in use
    EXPECT_EQ(window->tabs()->currentIndex(), 2);
    window->openTab(at(QStringLiteral("/device/input[7]")));
    EXPECT_EQ(window->tabs()->currentIndex(), 2);
    emit window->dashboard()->openTabRequested(at(QStringLiteral("/device/input[0]")));
    EXPECT_EQ(window->tabs()->currentIndex(), 1);
}

TEST_F(ControllerWindowTest, TitleIsTheDeviceNameAndTheActivePreset)
{
    EXPECT_TRUE(window->windowTitle().startsWith(QLatin1String("Krel One"))) << window->windowTitle().toStdString();
    // Storing the preset is not finished when the call returns, so the title is waited for.
    manager->submitCurrentAsNewPreset(QStringLiteral("Show A"));
    ASSERT_TRUE(waitFor([&] { return window->windowTitle() == QStringLiteral("Krel One / Show A"); }, 10000))
        << window->windowTitle().toStdString();
}

// The window adds one interest when shown and gives it back when hidden. Counts are compared with
// the value before the first show, since other holders may already be counted; the second show
// proves that interests do not pile up.
TEST_F(ControllerWindowTest, MonitoringRunsOnlyWhileTheWindowIsShown)
{
    using LinkCat = Qel::AbstractSyncManager::LinkCategory;
    const int before = manager->interestCount(LinkCat::Monitoring);
    window->show();
    EXPECT_EQ(manager->interestCount(LinkCat::Monitoring), before + 1);
    EXPECT_GT(manager->monitoringPeriod(), 0);
    window->hide();
    EXPECT_EQ(manager->interestCount(LinkCat::Monitoring), before);
    window->show();
    EXPECT_EQ(manager->interestCount(LinkCat::Monitoring), before + 1);
}

TEST_F(ControllerWindowTest, SettingsRequestsGoThroughTheFactory)
{
    emit window->dashboard()->inputSettingsRequested();
    emit window->channelTabs()[2]->outputSettingsRequested();
    EXPECT_EQ(factory.inputDialogs, 1);
    EXPECT_EQ(factory.outputDialogs, 1);
}

// The packets build on each other, so their order matters. Fan and temperature warnings together
// give the alert text but keep the in-sync lamp colour; a protection bit turns the lamp to the
// semi-alert colour. A status of zero must clear both the word and the isAlert property.
TEST_F(ControllerWindowTest, StatusBarShowsTheSystemState)
{
    auto *label = window->findChild<QLabel *>(QStringLiteral("systemStateLabel"));
    auto *led = window->findChild<ZanGui::LedIndicator *>(QStringLiteral("systemStateIndicator"));
    ASSERT_TRUE(label && led);
    const ZanGui::GlobalStyleParams *style = ZanGui::GlobalStyleParams::instance();
    ASSERT_NE(style, nullptr);
    using Bit = Zan::tSystemStatusExtensionHeader::StatusBit;
    window->displayMonitoringData(device, Zan::MonitoringData(systemStatusMonitoringPacket((1u << Bit::WarningFan0) | (1u << Bit::WarningTemp2), {40, 40, 40, 40})));
    EXPECT_EQ(label->text(), QStringLiteral("System State: Warning"));
    EXPECT_TRUE(label->property("isAlert").toBool());
    EXPECT_EQ(led->color(), style->linkIndicatorInSync());
    window->displayMonitoringData(device, Zan::MonitoringData(systemStatusMonitoringPacket(1u << Bit::ProtectionTemp1, {40, 40, 40, 40})));
    EXPECT_EQ(label->text(), QStringLiteral("System State: Protected"));
    EXPECT_EQ(led->color(), style->semiAlertFontColor());
    // Reads a pixel of the rendered widget, because color() alone would not show that the lamp is
    // painted with it.
    const QImage lamp = led->grab().toImage();
    EXPECT_EQ(lamp.pixelColor(lamp.rect().center()), style->semiAlertFontColor()) << "the lamp is drawn in its colour";
    // Levels without the system status leave it as it was.
    window->displayMonitoringData(device, Zan::MonitoringData(speakerMonitoringPacket(QVector<float>(12, 0.1f), {0, 0, 0, 0}, false)));
    EXPECT_EQ(label->text(), QStringLiteral("System State: Protected"));
    window->displayMonitoringData(device, Zan::MonitoringData(systemStatusMonitoringPacket(0, {40, 40, 40, 40})));
    EXPECT_EQ(label->text(), QStringLiteral("System State: OK"));
    EXPECT_FALSE(label->property("isAlert").toBool());
}

// The steps depend on each other: the catalogue must be read before a channel can refer to a
// preset in it, outputs must be freed before loading is enabled, and the channel must be saved
// before it is cleared.
TEST_F(ControllerWindowTest, LoadingAChannelWhileTheDashboardIsCurrentKeepsIt)
{
    ScriptedFileChoosers choosers;
    // A speaker preset of the amplifier's catalogue, which the shown window reads.
    window->show();
    ASSERT_TRUE(waitFor([&] { return manager->xoverPresetInfoList().nPresets() > 0; }, 10000));
    // Outputs 1 to 3 get input-ref 255, which leaves Main with output 0 and Fill with none. That
    // is why the last tab list has "1: Main" and no Fill.
    replaceLivePreset([](Zan::DPreset *p) {
        p->writeValue(at(QStringLiteral("/device/input[0]/speaker-preset-ref/speaker-component-id")), QStringLiteral("fs1"), false);
        p->writeValue(at(QStringLiteral("/device/input[0]/speaker-preset-ref/preset-id")), QStringLiteral("default"), false);
        for (int output = 1; output < 4; ++output)
            p->writeValue(at(QStringLiteral("/device/output[%1]/input-ref").arg(output)), 255, false);
    });
    ASSERT_TRUE(window->findChild<QPushButton *>(QStringLiteral("loadFromFileButton"))->isEnabled());
    // A channel file made from the first channel, as the channel actions save it.
    choosers.saveAnswer = folder().filePath(QStringLiteral("main.cvch"));
    window->actionManager()->saveSettingsToFile(at(QStringLiteral("/device/input[0]")));
    ASSERT_TRUE(QFileInfo::exists(choosers.saveAnswer));
    replaceLivePreset([](Zan::DPreset *p) { Qel::Amp2::setChannelToNull(p, at(QStringLiteral("/device/input[0]"))); });
    choosers.openAnswer = choosers.saveAnswer;
    // The new tab comes in at index 1; the current index must still be 0 after the click.
    window->tabs()->setCurrentIndex(0);
    window->findChild<QPushButton *>(QStringLiteral("loadFromFileButton"))->click();
    EXPECT_EQ(tabTexts(), (QStringList{"Dashboard", "1: Main"}));
    EXPECT_EQ(window->tabs()->currentIndex(), 0);
}

} // namespace

namespace {

// With the program's style sheet the corner buttons are taller than a plain tab: they must get their height.
TEST_F(ControllerWindowTest, CornerButtonsAreNotCut)
{
    // The style sheet is set before the window is shown, so that the size hints compared below
    // already include it.
    window->setStyleSheet(AppStyleConfig::initAndBuildStylesheet(nullptr));
    window->resize(949, 655);
    window->show();
    // Heights are compared only once the window is exposed, when the layout has given the widgets
    // their real geometry.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    for (const char *name : {"addChannelButton", "loadFromFileButton"}) {
        const auto *button = window->findChild<QPushButton *>(QLatin1String(name));
        ASSERT_TRUE(button) << name;
        EXPECT_GE(button->height(), button->sizeHint().height()) << name;
        const QWidget *corner = button->parentWidget();
        EXPECT_GE(corner->height(), corner->sizeHint().height()) << name;
        // A button may have its full height and still hang over the edge of the corner widget, so
        // its bottom is checked against the parent as well.
        EXPECT_LE(button->geometry().bottom(), corner->rect().bottom()) << name;
    }
}

} // namespace
