// The controller tab widget over a controller whose states a test sets: layout, edits, enabling,
// overflow warnings and the meters' connection rule.

#include "app/devices/cuscon/abstractcontrol.h"
#include "app/devices/cuscon/ctldelay.h"
#include "app/devices/cuscon/ctlgain.h"
#include "app/devices/cuscon/ctlmute.h"
#include "app/devices/cuscon/cusconmeterwidget.h"
#include "app/devices/cuscon/overflowwarninglabel.h"
#include "app/devices/cuscon/tabwidget.h"
#include "support/deviceids.h"

#include "qel/sync/devicemanager.h"
#include "qel/virtualdevices/amp2mockdevice.h"
#include "zan/cuscon/cusconctltype.h"
#include "zan/devices/device.h"
#include "zangui/editors/delay192editor.h"
#include "zangui/input/cautiousboxes.h"

#include "support/projecttestsupport.h"
#include "support/logcapture.h"
#include "fakecuscon.h"
#include "zan/preset/treetags.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include <gtest/gtest.h>

using namespace CusConUI;
using Qel::Cus::DefinitionState;
using Qel::Cus::ValueState;
using Zan::CusConCtlType;

namespace {

// Used in the meter test both as a connection given to the controller and as the address expected
// back from the connected meter.
const Zan::TIAddr Input0{Zan::DeviceTag, Zan::InputTag, 0};

// Position of a widget in a grid, without its row span. The defaults (-1, -1, 0) mean "not in the
// layout"; no placed widget has them, so a missing widget cannot match an expected cell.
struct Cell
{
    int row = -1;
    int column = -1;
    int columnSpan = 0;
    bool operator==(const Cell &o) const { return row == o.row && column == o.column && columnSpan == o.columnSpan; }
};

// Finds only widgets that are direct items of the layout; for others indexOf gives -1 and the
// default Cell comes back. The layout must not be null.
Cell cellOf(QGridLayout *layout, QWidget *widget)
{
    const int index = layout->indexOf(widget);
    if (index < 0)
        return {};
    Cell cell;
    // getItemPosition writes all four numbers, so the row span needs a place even though it is
    // dropped.
    int rowSpan = 0;
    layout->getItemPosition(index, &cell.row, &cell.column, &rowSpan, &cell.columnSpan);
    return cell;
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Cell.
// Failed comparisons then print "(3,2 span 4)" instead of raw bytes.
std::ostream &operator<<(std::ostream &out, const Cell &cell)
{
    return out << "(" << cell.row << "," << cell.column << " span " << cell.columnSpan << ")";
}

// Searches the page and everything nested in it for the exact text and gives the first match, or
// null.
QPushButton *buttonIn(QWidget *page, const QString &text)
{
    for (QPushButton *button : page->findChildren<QPushButton *>())
        if (button->text() == text)
            return button;
    return nullptr;
}

// Members are destroyed in reverse order, so the devices outlive cusCon, whose overflow and byUid
// entries point to them. A TabWidget local to a test body goes before all of these.
class CusConTabWidgetTest : public ::testing::Test
{
protected:
    NamedDevice alpha{QStringLiteral("Alpha"), 0x10_uid};
    NamedDevice beta{QStringLiteral("Beta"), 0x20_uid};
    NamedDevice gamma{QStringLiteral("Gamma"), 0x30_uid};
    FakeCusCon cusCon;
    LogCapture log;
};

} // namespace

TEST_F(CusConTabWidgetTest, RowsAndTabs)
{
    // The order of the addControl calls sets each control's position, counted over all types:
    // Level 0, Time 1, Kill 2, Peak 3, Tone 4, Future 5. That number is what ctlPos and the keys
    // of controls() hold.
    cusCon.addControl("Level", CusConCtlType::Gain);
    cusCon.addControl("Time", CusConCtlType::Delay);
    cusCon.addControl("Kill", CusConCtlType::Mute);
    cusCon.addControl("Peak", CusConCtlType::LevelMeter);
    cusCon.addControl("Tone", CusConCtlType::EqParametric, {}, 3);
    cusCon.addControl("Future", CusConCtlType::NOTSET);
    TabWidget tabs;
    tabs.init(&cusCon, projectTestRepository());

    // Six controls give two tabs: the equalizer gets a page of its own, the other five share the
    // grid of the first tab.
    ASSERT_EQ(tabs.count(), 2);
    EXPECT_EQ(tabs.tabText(0), QStringLiteral("Gain / Delay"));
    EXPECT_EQ(tabs.tabText(1), QStringLiteral("Tone"));
    // The position among all controls (4), not the tab index (1).
    EXPECT_EQ(tabs.widget(1)->property("ctlPos").toInt(), 4);
    EXPECT_NE(buttonIn(tabs.widget(1), QStringLiteral("Bypass EQ")), nullptr);

    QGridLayout *grid = tabs.mainTabLayout();
    ASSERT_NE(grid, nullptr);
    // Keys 0, 1, 2, 4 and 5 are present; 3 is the meter. The entries are looked up by position, so
    // value(5) below is valid although there are only five of them.
    ASSERT_EQ(tabs.controls().size(), 5) << "meters have no control";

    auto *gain = qobject_cast<CtlGain *>(tabs.controls().value(0).control);
    ASSERT_NE(gain, nullptr);
    // The first row is read from the layout rather than fixed, and later rows are counted from it.
    // Should the slider be missing, the row is -1 and the column check on the next line fails.
    const int gainRow = cellOf(grid, gain->slider()).row;
    // Columns of a grid row: the overflow warning in 0, the main widget from 2 to 5, a box or
    // bypass button in 6. Widgets without such a companion span 2 to 6.
    EXPECT_EQ(cellOf(grid, gain->slider()), (Cell{gainRow, 2, 4}));
    EXPECT_EQ(cellOf(grid, gain->dbBox()), (Cell{gainRow, 6, 1}));
    EXPECT_EQ(tabs.controls().value(0).bypassButton, nullptr);
    EXPECT_EQ(gain->slider()->property("ctlPos").toInt(), 0);
    // The indicator is a variant: a label for a control in the grid, a tab index for an equalizer.
    // std::get throws if it holds the other kind, which fails the test.
    auto *warning = std::get<OverflowWarningLabel *>(tabs.controls().value(0).overflowIndicator);
    EXPECT_EQ(cellOf(grid, warning), (Cell{gainRow, 0, 1}));
    // isHidden instead of isVisible: the tab widget is never shown here, so isVisible would be
    // false whatever the label's own state.
    EXPECT_TRUE(warning->isHidden());

    auto *delay = qobject_cast<CtlDelay *>(tabs.controls().value(1).control);
    ASSERT_NE(delay, nullptr);
    const int delayRow = gainRow + 1;
    EXPECT_EQ(cellOf(grid, delay->editor()), (Cell{delayRow, 2, 4}));
    QPushButton *bypass = tabs.controls().value(1).bypassButton;
    ASSERT_NE(bypass, nullptr);
    EXPECT_EQ(bypass->text(), QStringLiteral("Bypass"));
    EXPECT_EQ(cellOf(grid, bypass), (Cell{delayRow, 6, 1}));

    auto *mute = qobject_cast<CtlMute *>(tabs.controls().value(2).control);
    ASSERT_NE(mute, nullptr);
    EXPECT_EQ(cellOf(grid, mute->button()), (Cell{delayRow + 1, 2, 5}));

    auto *meter = tabs.findChild<CusConMeterWidget *>();
    ASSERT_NE(meter, nullptr);
    // The meter takes a grid row of its own although controls() does not list it.
    EXPECT_EQ(cellOf(grid, meter), (Cell{delayRow + 2, 2, 5}));
    EXPECT_EQ(meter->property("ctlPos").toInt(), 3);

    const auto placeholder = tabs.controls().value(5).control->widgets();
    ASSERT_EQ(placeholder.size(), 1u);
    EXPECT_EQ(qobject_cast<QLabel *>(placeholder[0].first)->text(),
              QStringLiteral("Control unsupported by this software version"));
    // With the gain in row r, the delay is in r+1, the mute in r+2, the meter in r+3 and this
    // placeholder in r+4. Its position is 5, but the equalizer before it uses no grid row.
    EXPECT_EQ(cellOf(grid, placeholder[0].first), (Cell{delayRow + 3, 2, 4}));
}

TEST_F(CusConTabWidgetTest, OnlyEqsGiveOnlyEqTabsAndAMeterComesFirst)
{
    cusCon.addControl("Low", CusConCtlType::EqParametric, {}, 2);
    cusCon.addControl("High", CusConCtlType::EqParametric, {}, 4);
    TabWidget onlyEqs;
    onlyEqs.init(&cusCon, projectTestRepository());
    ASSERT_EQ(onlyEqs.count(), 2);
    EXPECT_EQ(onlyEqs.tabText(0), QStringLiteral("Low"));
    // Without a control for the shared grid there is no main tab, so users of mainTabLayout() must
    // expect null.
    EXPECT_EQ(onlyEqs.mainTabLayout(), nullptr);

    // Declared before the tab widget that uses it, so it is destroyed after it.
    FakeCusCon other;
    other.addControl("Peak", CusConCtlType::LevelMeter);
    other.addControl("Tone", CusConCtlType::EqParametric, {}, 1);
    TabWidget mixed;
    mixed.init(&other, projectTestRepository());
    // A single meter is enough to create the grid tab, although it adds no entry to controls().
    ASSERT_EQ(mixed.count(), 2);
    EXPECT_EQ(mixed.tabText(0), QStringLiteral("Gain / Delay"));
    EXPECT_EQ(mixed.tabText(1), QStringLiteral("Tone"));
}

TEST_F(CusConTabWidgetTest, ValuesInAndEditsOut)
{
    cusCon.addControl("Level", CusConCtlType::Gain);
    cusCon.addControl("Peak", CusConCtlType::LevelMeter);
    cusCon.addControl("Time", CusConCtlType::Delay);
    // On the heap so that the test can delete it at its end, while the controller still lives.
    auto *tabs = new TabWidget;
    tabs->init(&cusCon, projectTestRepository());
    auto *gain = qobject_cast<CtlGain *>(tabs->controls().value(0).control);
    auto *delay = qobject_cast<CtlDelay *>(tabs->controls().value(2).control);
    QPushButton *bypass = tabs->controls().value(2).bypassButton;

    // Fewer values than controls: only those shown; the meter's entry is skipped.
    cusCon.vals.ctlValues = {{CusConCtlType::Gain, QVariant::fromValue(QPair<bool, double>(false, -3.0)), false},
                             {CusConCtlType::LevelMeter, QVariant(42), false}};
    // The values are taken over on this signal, not when vals is assigned. Entries match controls
    // by index: 0 sets the gain, 1 belongs to the meter, and the delay at 2 has no entry yet.
    emit cusCon.valuesLoaded();
    EXPECT_DOUBLE_EQ(gain->dbBox()->value(), -3.0);
    // Loaded values move the same widgets a user moves. If that counted as an edit, every load
    // would be sent back to the controller.
    EXPECT_TRUE(cusCon.edits.isEmpty()) << "showing values sends nothing";
    // The new entry has index 2 and so belongs to "Time"; its last field is the bypass flag.
    cusCon.vals.ctlValues.append({CusConCtlType::Delay, QVariant(384u), true});
    emit cusCon.valuesLoaded();
    EXPECT_TRUE(bypass->isChecked());
    EXPECT_TRUE(delay->editor()->property("isBypass").toBool());
    // Unlike a value, a bypass shown from loaded data does reach the controller, here once as {2,
    // true}, while edits stays empty.
    EXPECT_EQ(cusCon.bypasses, (QVector<QPair<int, bool>>{{2, true}}));
    EXPECT_TRUE(cusCon.edits.isEmpty());

    // Goes the way of a user's step rather than of a loaded value, so it is reported as an edit.
    // One step raises the gain from -3.0 to -2.0.
    gain->slider()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    ASSERT_EQ(cusCon.edits.size(), 1);
    EXPECT_EQ(cusCon.edits[0].first, 0);
    // An edit carries the same pair type as the loaded gain value, with the level second.
    EXPECT_DOUBLE_EQ((cusCon.edits[0].second.value<QPair<bool, double>>().second), -2.0);
    bypass->click();
    // The loaded value had checked the button, so the click releases it and position 2 reports
    // false.
    EXPECT_EQ(cusCon.bypasses.last(), qMakePair(2, false));
    EXPECT_FALSE(delay->editor()->property("isBypass").toBool());
    delete tabs;
}

TEST_F(CusConTabWidgetTest, EditsOfAControllerThatIsGoneAreDropped)
{
    // On the heap so that it can be destroyed before the tab widget that shows it.
    auto *gone = new FakeCusCon;
    gone->addControl("Level", CusConCtlType::Gain);
    gone->addControl("Time", CusConCtlType::Delay);
    TabWidget tabs;
    tabs.init(gone, projectTestRepository());
    auto *gain = qobject_cast<CtlGain *>(tabs.controls().value(0).control);
    // From here on the tab widget outlives its controller. Its control entries must stay usable,
    // since the calls below still reach the slider and the button through them. An edit, a bypass
    // click and the three refresh methods each have to cope; the test passes by getting through
    // them.
    delete gone;
    gain->slider()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    tabs.controls().value(1).bypassButton->click();
    tabs.updateEnabledStates();
    tabs.syncCusConStateToUi();
    tabs.updateOverflowStates();
    SUCCEED();
}

TEST_F(CusConTabWidgetTest, EnabledOnlyWhileTheControllerCanBeOperated)
{
    cusCon.addControl("Level", CusConCtlType::Gain);
    cusCon.addControl("Time", CusConCtlType::Delay);
    cusCon.addControl("Tone", CusConCtlType::EqParametric, {}, 2);
    TabWidget tabs;
    tabs.init(&cusCon, projectTestRepository());
    auto *gain = qobject_cast<CtlGain *>(tabs.controls().value(0).control);
    // The buttons are fetched once before the loop, so updateEnabledStates has to change the
    // existing widgets and not replace them.
    QPushButton *delayBypass = tabs.controls().value(1).bypassButton;
    QPushButton *eqBypass = tabs.controls().value(2).bypassButton;
    const DefinitionState definitions[] = {DefinitionState::Empty,    DefinitionState::CtlsComplete,
                                           DefinitionState::Inconsistent, DefinitionState::Complete,
                                           DefinitionState::PartiallyOffline, DefinitionState::Offline,
                                           DefinitionState::BeingErased, DefinitionState::Erased};
    const ValueState values[] = {ValueState::OutOfSync, ValueState::Syncing, ValueState::InSync,
                                 ValueState::InSyncConflict, ValueState::CmdsQueued};
    // Covers all 40 pairs of the listed states; the slider is enabled in 6 of them, three
    // definition states times two value states.
    for (DefinitionState d : definitions) {
        for (ValueState v : values) {
            cusCon.definitionStateValue = d;
            cusCon.valueStateValue = v;
            // Setting the fake's fields sends no signal, so the refresh is called directly.
            tabs.updateEnabledStates();
            const bool usable = d == DefinitionState::CtlsComplete || d == DefinitionState::Complete
                                || d == DefinitionState::PartiallyOffline;
            // Both conditions must hold: PartiallyOffline with CmdsQueued enables the slider,
            // Complete with InSyncConflict does not.
            const bool expected = usable && (v == ValueState::InSync || v == ValueState::CmdsQueued);
            EXPECT_EQ(gain->slider()->isEnabled(), expected) << int(d) << " " << int(v);
            // The bypass buttons do not follow this rule and stay enabled in every pair.
            EXPECT_TRUE(delayBypass->isEnabled());
            EXPECT_TRUE(eqBypass->isEnabled());
        }
    }
    // Disabled controls still pass bypass changes on.
    eqBypass->click();
    // The loop ended with Erased and CmdsQueued, a pair that disables the controls, so this click
    // was made in that state.
    EXPECT_EQ(cusCon.bypasses.last(), qMakePair(2, true));
}

TEST_F(CusConTabWidgetTest, OverflowNamesTheDevicesSorted)
{
    cusCon.addControl("Level", CusConCtlType::Gain);
    cusCon.addControl("Tone", CusConCtlType::EqParametric, {}, 2);
    TabWidget tabs;
    tabs.init(&cusCon, projectTestRepository());
    auto *warning = std::get<OverflowWarningLabel *>(tabs.controls().value(0).overflowIndicator);
    // For an equalizer the indicator is the index of its tab, where the icon and tooltip show the
    // warning.
    const int eqTab = std::get<int>(tabs.controls().value(1).overflowIndicator);
    auto *gain = qobject_cast<CtlGain *>(tabs.controls().value(0).control);

    // Keyed by control position. One entry has a single device and the other three in unsorted
    // order, because the two texts are built differently.
    cusCon.overflow[0] = {&beta};
    cusCon.overflow[1] = {&gamma, &alpha, &beta};
    emit cusCon.overflowStateChanged();
    EXPECT_FALSE(warning->isHidden());
    EXPECT_TRUE(gain->slider()->property("isOverflow").toBool());
    // A single device is named within the sentence, with the control's type and its name; several
    // devices become a list.
    const QString single = QStringLiteral("<p>The device \"<b>Beta</b>\" has exhausted its resources for Gain on the "
                                          "required channels. Therefore, <b>Level</b> cannot be fully implemented.");
    ASSERT_NE(warning->popUp(), nullptr);
    EXPECT_EQ(warning->popUp()->text(), single);
    const QString several = tabs.tabToolTip(eqTab);
    EXPECT_TRUE(several.startsWith(QStringLiteral("<p>The devices ...</p><ul>"))) << several.toStdString();
    // The devices were given as Gamma, Alpha, Beta, so this order can only come from sorting.
    EXPECT_LT(several.indexOf(QStringLiteral("Alpha")), several.indexOf(QStringLiteral("Beta")));
    EXPECT_LT(several.indexOf(QStringLiteral("Beta")), several.indexOf(QStringLiteral("Gamma")));
    EXPECT_TRUE(several.endsWith(QStringLiteral("resources for Parametric EQ on the required channels. Therefore, "
                                                "<b>Tone</b> cannot be fully implemented.")));

    cusCon.overflow.clear();
    // An empty overflow map has to undo each mark: the label, the slider's property, and the tab's
    // icon and tooltip.
    emit cusCon.overflowStateChanged();
    EXPECT_TRUE(warning->isHidden());
    EXPECT_FALSE(gain->slider()->property("isOverflow").toBool());
    EXPECT_TRUE(tabs.tabIcon(eqTab).isNull());
    EXPECT_TRUE(tabs.tabToolTip(eqTab).isEmpty());
}

TEST_F(CusConTabWidgetTest, MeterConnectionRule)
{
    // Each of the four meters meets the rule differently: two connections, one connection to a
    // gain address, a device not known yet, and a valid output of a known device.
    cusCon.addControl("Two", CusConCtlType::LevelMeter, {{0x10_uid, Input0}, {0x20_uid, Input0}});
    cusCon.addControl("Odd", CusConCtlType::LevelMeter, {{0x10_uid, Zan::TIAddr{Zan::DeviceTag, Zan::InputTag, 0, Zan::GainTag}}});
    cusCon.addControl("Later", CusConCtlType::LevelMeter, {{0x20_uid, Input0}});
    cusCon.addControl("Here", CusConCtlType::LevelMeter, {{0x10_uid, Zan::TIAddr{Zan::DeviceTag, Zan::OutputTag, 1}}});
    // Only device 0x10 can be found during init, so "Here" connects and "Later" has to wait.
    cusCon.byUid[0x10_uid] = &alpha;
    TabWidget tabs;
    tabs.init(&cusCon, projectTestRepository());
    EXPECT_TRUE(log.has(QtWarningMsg, {"Unsupported connection number for level meter:", "2"})) << log.text().toStdString();
    EXPECT_TRUE(log.has(QtWarningMsg, {"Unsupported meter type:", "gain"}));
    // The keys are control positions. Meters refused for their connections stay pending just like
    // the one whose device is absent.
    EXPECT_EQ(tabs.pendingMeters().keys(), (QList<int>{0, 1, 2}));
    ASSERT_EQ(tabs.meters().size(), 1);
    // Connected meters are filed under their device, not their position, and one device can have
    // several.
    EXPECT_EQ(tabs.meters().value(&alpha)->address(), (Zan::TIAddr{Zan::DeviceTag, Zan::OutputTag, 1}));

    // The device of "Later" joins: the meter connects at once (it was kept pending, not given up).
    cusCon.byUid[0x20_uid] = &beta;
    // byUid is filled before the signal, so that a lookup made during the retry finds the device.
    emit cusCon.deviceAddedToDefinition(&beta);
    EXPECT_EQ(tabs.pendingMeters().keys(), (QList<int>{0, 1}));
    ASSERT_EQ(tabs.meters().values(&beta).size(), 1);
    EXPECT_EQ(tabs.meters().value(&beta)->address(), Input0);
    // One warning from init and one from the retry. "Odd" names device 0x10, yet the arrival of
    // 0x20 retried it: a new device makes the pending meters be tried again, not just its own.
    EXPECT_EQ(log.messages({QtWarningMsg}).filter(QStringLiteral("Unsupported meter type:")).size(), 2)
        << "retried at the device's arrival, and failed again";

    // A pending meter whose control is no longer in the definition is skipped.
    cusCon.def.controls.resize(1);
    // Only position 0 is left in the definition while 1 is still pending. The retry must check the
    // position before reading the control; the entry itself stays.
    emit cusCon.deviceAddedToDefinition(&gamma);
    EXPECT_EQ(tabs.pendingMeters().keys(), (QList<int>{0, 1}));
}
