/*
 * Drives a connector between widgets and a preset in both directions and checks what each side
 * holds afterwards. Active boxes write on each accepted edit, passive boxes keep their edit until
 * apply, and checkers compute a widget's shown or enabled state from the preset values they read.
 * Where a test runs a table of lambdas, each one gets a fresh ConnectorFixture, so bindings and
 * preset values do not carry over. The later tests cover address changes, widgets deleted early,
 * range marks and widgets that cannot be bound.
 */
#include "zangui/connector/uipresetconnector.h"

#include "connectorfixture.h"

#include "support/logcapture.h"
#include "support/testrepository.h"
#include "support/waitfor.h"

#include "zan/preset/dpreset.h"
#include "zan/preset/presetdescription.h"
#include "zan/preset/treetags.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLoggingCategory>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using Zan::TIAddr;
using namespace ZanGui;

const TIAddr Gain1 = TIAddr::fromString("/device/input[1]/gain");
const TIAddr Mute = TIAddr::fromString("/device/input[0]/mute");     // bool
const TIAddr Delay = TIAddr::fromString("/device/input[0]/delay");   // int 0..65534
const TIAddr Name = TIAddr::fromString("/device/name");              // text of at most 22 characters

// The widget kit's debug messages are off unless the logging rules ask for them.
struct WidgetsDebugOn
{
    // setFilterRules replaces the rules set by an earlier call and does not add to them, so this
    // object belongs in the narrow scope that needs the messages.
    WidgetsDebugOn() { QLoggingCategory::setFilterRules(QStringLiteral("corvana.widgets.debug=true")); }
    ~WidgetsDebugOn() { QLoggingCategory::setFilterRules(QString()); }
};

// A failed ASSERT inside run returns from that lambda only, so the remaining cases of the table
// still run.
struct ConnectorCase {
    const char *name;
    std::function<void(ConnectorFixture &)> run;
};

// The guarded re-entry paths: widget → preset → widgets while an edit is under way, refusals,
// widgets that die first, checkers and the apply path.
TEST(UiPresetConnectorTest, ReentrancyCases)
{
    const ConnectorCase cases[] = {
        {"the focused box keeps what the user typed; others show the preset",
         [](ConnectorFixture &f) {
             QDoubleSpinBox *edited = f.gainBox();
             QDoubleSpinBox *other = f.gainBox();
             f.connector->addBox(edited, Gain);
             f.connector->addBox(other, Gain);
             f.window.activateWindow();
             edited->setFocus();
             // Window activation may arrive later through the event loop, and hasFocus() is true
             // only in the active window, hence the wait. Without focus the checks below would
             // test the wrong path.
             ASSERT_TRUE(waitFor([&] { return edited->hasFocus(); }, 2000));
             // The box sends -10.04, the preset rounds it to -10.0 and reports the change. The
             // unfocused box takes -10.0, while the edited one is left out so its text does not
             // change under the cursor.
             edited->setValue(-10.04); // the preset stores 0.1 dB steps
             EXPECT_DOUBLE_EQ(f.presetGain(), -10.0);
             EXPECT_DOUBLE_EQ(edited->value(), -10.04);
             EXPECT_DOUBLE_EQ(other->value(), -10.0);
         }},
        {"a refused write restores the widget and logs",
         [](ConnectorFixture &f) {
             QDoubleSpinBox *box = f.gainBox();
             f.connector->addBox(box, Gain);
             // A start value other than 0 tells a restore of the stored value apart from a reset
             // to the default.
             f.preset->writeValue(Gain, -3.0, false);
             // The message about restoring has debug level, so the rules must be switched on
             // before the edit that causes it.
             const WidgetsDebugOn debug;
             LogCapture log;
             // The box's own range has to reach past the device's 20 dB. QDoubleSpinBox clamps in
             // setValue, and a value clamped into the device range would not be refused.
             box->setValue(150.0); // beyond the item's range: the preset throws
             EXPECT_DOUBLE_EQ(f.presetGain(), -3.0);
             EXPECT_DOUBLE_EQ(box->value(), -3.0);
             EXPECT_TRUE(log.has(QtDebugMsg, {"Fail writing", "input[0]/gain", "to preset: restoring"}))
                 << log.text().toStdString();
         }},
        {"a checker runs again for every address it has read, also on later runs",
         [](ConnectorFixture &f) {
             auto *widget = f.make<QSpinBox>();
             int runs = 0;
             f.connector->addChecker(widget, [&runs](UiPresetConnector::PresetProxy p) {
                 ++runs;
                 // Reads the mute only once the gain is negative.
                 if (p.read(Gain).toDouble() < 0 && p.read(Mute).toBool())
                     return UiPresetConnector::Hidden;
                 return UiPresetConnector::Enabled;
             });
             // addChecker runs the checker once by itself. The gain is 0 at this point, so the &&
             // stops before the mute is read.
             EXPECT_EQ(runs, 1);
             EXPECT_TRUE(widget->isVisible());
             f.preset->writeValue(Mute, true, false); // not read yet
             EXPECT_EQ(runs, 1);
             // This second run finds the gain negative and goes on to read the mute, which is
             // already true, so the widget is hidden.
             f.preset->writeValue(Gain, -1.0, false);
             EXPECT_EQ(runs, 2);
             EXPECT_FALSE(widget->isVisible());
             // Only the second run read the mute. A connector that recorded addresses on the first
             // run alone would miss this write and leave the widget hidden.
             f.preset->writeValue(Mute, false, false); // read on the second run
             EXPECT_EQ(runs, 3);
             EXPECT_TRUE(widget->isVisible());
             f.preset->writeValue(Gain1, -1.0, false); // unrelated
             EXPECT_EQ(runs, 3);
         }},
        {"a checker over an ancestor runs for a value below it",
         [](ConnectorFixture &f) {
             auto *widget = f.make<QSpinBox>();
             int runs = 0;
             f.connector->addChecker(widget, [&runs](UiPresetConnector::PresetProxy p) {
                 ++runs;
                 // The result is not used: the read alone makes the checker depend on the inputs.
                 // The write to input[1]/gain below then counts as a change under an address it
                 // has read.
                 p.readBatch(Zan::TIBAddr::fromString("/device/input[*]"));
                 return UiPresetConnector::Disabled;
             });
             EXPECT_FALSE(widget->isEnabled());
             f.preset->writeValue(Gain1, -1.0, false);
             EXPECT_EQ(runs, 2);
         }},
        {"apply writes every passive box and signals once; revert refills",
         [](ConnectorFixture &f) {
             QDoubleSpinBox *first = f.gainBox();
             QDoubleSpinBox *second = f.gainBox();
             auto *apply = f.make<QPushButton>();
             auto *revert = f.make<QPushButton>();
             f.connector->addPassiveBox(first, Gain);
             f.connector->addPassiveBox(second, Gain1);
             f.connector->setButtons(apply, revert);
             // Filling the boxes from the preset leaves none of them dirty, which is why apply is
             // expected to be disabled next.
             f.connector->updateUiFromPreset();
             EXPECT_FALSE(apply->isEnabled());
             first->setValue(-4.0);
             EXPECT_TRUE(first->property("dirty").toBool());
             EXPECT_TRUE(apply->isEnabled());
             EXPECT_TRUE(revert->isEnabled());
             // The passive edit of -4.0 stays in the widget: the preset still holds 0 until apply
             // is clicked.
             EXPECT_DOUBLE_EQ(f.presetGain(), 0.0);
             // The spy has to exist before the click. It expects one signal for the whole apply,
             // not one per box.
             QSignalSpy submitted(f.connector, &UiPresetConnector::submittedChangesToPreset);
             apply->click();
             EXPECT_EQ(submitted.count(), 1);
             EXPECT_DOUBLE_EQ(f.presetGain(), -4.0);
             EXPECT_FALSE(first->property("dirty").toBool());
             EXPECT_FALSE(apply->isEnabled());

             second->setValue(-7.0);
             // click() does nothing on a disabled button, so the edit above must have enabled
             // revert first. The -7.0 never reached the preset, so the box goes back to the stored
             // 0.
             revert->click();
             EXPECT_DOUBLE_EQ(second->value(), 0.0);
             EXPECT_FALSE(second->property("dirty").toBool());
         }},
        {"a refused passive box stays dirty and apply does not report success",
         [](ConnectorFixture &f) {
             QDoubleSpinBox *good = f.gainBox();
             QDoubleSpinBox *bad = f.gainBox();
             auto *apply = f.make<QPushButton>();
             f.connector->addPassiveBox(good, Gain);
             f.connector->addPassiveBox(bad, Gain1);
             // A null button is accepted here, for a form that has no revert.
             f.connector->setButtons(apply, nullptr);
             good->setValue(-2.0);
             bad->setValue(150.0);
             QSignalSpy submitted(f.connector, &UiPresetConnector::submittedChangesToPreset);
             LogCapture log;
             // Boxes are written one by one without rollback: -2.0 is stored and its box becomes
             // clean, although 150 is refused for the other. Apply stays enabled because a dirty
             // box remains, and no success signal is sent.
             apply->click();
             EXPECT_EQ(submitted.count(), 0);
             EXPECT_DOUBLE_EQ(f.presetGain(), -2.0);
             EXPECT_FALSE(good->property("dirty").toBool());
             EXPECT_TRUE(bad->property("dirty").toBool());
             EXPECT_TRUE(apply->isEnabled());
         }},
    };
    for (const ConnectorCase &c : cases) {
        SCOPED_TRACE(c.name);
        ConnectorFixture fixture;
        c.run(fixture);
    }
}

TEST(UiPresetConnectorTest, ConversionsApplyPerWidget)
{
    ConnectorFixture f;
    QDoubleSpinBox *plain = f.gainBox();
    QDoubleSpinBox *percent = f.gainBox();
    // The converted value must fit the box: -12.5 becomes -1250, which a narrower range would
    // clamp.
    percent->setRange(-100000, 100000);
    f.connector->addBox(plain, Gain);
    f.connector->addBox(percent, Gain);
    // The first function leads from widget to preset, the second from preset to widget. They must
    // be inverses, or a value would drift as it goes round.
    f.connector->setUiTransformationsForBox(percent, [](QVariant v) { return v.toDouble() / 100; },
                                            [](QVariant v) { return v.toDouble() * 100; });
    f.preset->writeValue(Gain, -12.5, false);
    EXPECT_DOUBLE_EQ(plain->value(), -12.5);
    EXPECT_DOUBLE_EQ(percent->value(), -1250.0);

    // With a conversion the written value is clamped into the device range; without, it is not.
    EXPECT_DOUBLE_EQ(f.connector->ui2Preset(5000.0, percent).toDouble(), 20.0);
    EXPECT_DOUBLE_EQ(f.connector->ui2Preset(5000.0, plain).toDouble(), 5000.0);

    // A conversion that reverses order still gives an ordered range.
    QDoubleSpinBox *inverted = f.gainBox();
    f.connector->addBox(inverted, Gain);
    f.connector->setUiTransformationsForBox(inverted, [](QVariant v) { return -v.toDouble(); },
                                            [](QVariant v) { return -v.toDouble(); });
    // The conversion is set first because the range passes through it. The device's -80 and 20
    // become 80 and -20, so the two ends have to be swapped to give -20 to 80.
    f.connector->initBoxRange(inverted);
    EXPECT_DOUBLE_EQ(inverted->minimum(), -20.0);
    EXPECT_DOUBLE_EQ(inverted->maximum(), 80.0);
}

TEST(UiPresetConnectorTest, WidgetKindsFollowThePreset)
{
    ConnectorFixture f;
    auto *mute = f.make<QCheckBox>();
    auto *delay = f.make<QSpinBox>();
    // Starts wider than the item, so the maximum of 65534 checked below can only come from
    // initBoxRange.
    delay->setRange(0, 100000);
    auto *name = f.make<QPlainTextEdit>();
    // Such a combo is matched by the data of its items, not by their rows.
    auto *combo = ZanGui::dataBox(f.make<QComboBox>());
    combo->addItem("on", true);
    combo->addItem("off", false);
    f.connector->addBox(mute, Mute);
    f.connector->addBox(delay, Delay);
    f.connector->addBox(name, Name);
    f.connector->addBox(combo, Mute);
    f.connector->initBoxRange(delay);
    EXPECT_EQ(delay->maximum(), 65534);

    mute->setChecked(true);
    EXPECT_TRUE(f.preset->readValue(Mute).toBool());
    EXPECT_EQ(combo->currentText(), "on");
    // Row 1 carries false. A binding by row number would write 1, which reads as true, and the
    // check on the preset would fail.
    combo->setCurrentIndex(1);
    EXPECT_FALSE(f.preset->readValue(Mute).toBool());
    EXPECT_FALSE(mute->isChecked());

    delay->setValue(480);
    EXPECT_EQ(f.preset->readValue(Delay).toInt(), 480);

    // A text longer than the item allows is cut, cursor kept, and the cut text written.
    name->setFocus();
    // The cut is put back into the widget, even though a focused box otherwise keeps what was
    // typed. The first 22 characters end after "tha".
    name->setPlainText("A name much longer than twenty-two");
    EXPECT_EQ(name->toPlainText(), "A name much longer tha");
    EXPECT_EQ(f.preset->readValue(Name).toString(), "A name much longer tha");

    // A combo whose items carry no such value shows no selection.
    auto *other = ZanGui::dataBox(f.make<QComboBox>());
    other->addItem("five", 5);
    // Adding the first item has selected row 0, so -1 shows that the selection is actively cleared
    // when no item carries 7.
    ZanGui::setDataOnBox(other, 7);
    EXPECT_EQ(other->currentIndex(), -1);
}

TEST(UiPresetConnectorTest, GroupBoxLosesItsCheckWhenDisabled)
{
    ConnectorFixture f;
    auto *group = f.make<QGroupBox>();
    group->setCheckable(true);
    // The checker reads the gain while the box is bound to the mute, so writes to either address
    // affect this group.
    f.connector->addBoxWithChecker(group, Mute, [](UiPresetConnector::PresetProxy p) {
        return p.read(Gain).toDouble() < 0 ? UiPresetConnector::Disabled : UiPresetConnector::Enabled;
    });
    f.preset->writeValue(Mute, true, false);
    f.preset->writeValue(Gain, -1.0, false);
    // For a checkable group the Disabled state removes the check box and leaves the group enabled.
    // Disabling the group itself would disable its child widgets too.
    EXPECT_FALSE(group->isCheckable());
    EXPECT_TRUE(group->isEnabled());
    f.preset->writeValue(Gain, 1.0, false);
    EXPECT_TRUE(group->isCheckable());
    // The mute has stayed true in the preset, so the check has to be back along with the check
    // box.
    EXPECT_TRUE(group->isChecked());
}

TEST(UiPresetConnectorTest, BaseAddressPrefixesAndLimitsWhatIsFilled)
{
    ConnectorFixture f;
    QDoubleSpinBox *box = f.gainBox();
    // The base is set before the box is added, so "/gain" resolves to "/device/input[1]/gain", and
    // the write to input[0] below must not reach the box.
    f.connector->setBaseAddr(TIAddr::fromString("/device/input[1]"));
    f.connector->addBox(box, TIAddr::fromString("/gain"));
    EXPECT_EQ(f.connector->addrForBox(box), Gain1);
    f.preset->writeValue(Gain, -9.0, false);
    EXPECT_DOUBLE_EQ(box->value(), 0.0);
    f.preset->writeValue(Gain1, -8.0, false);
    EXPECT_DOUBLE_EQ(box->value(), -8.0);

    // Moved to another address, the box follows that one only.
    f.connector->setRelativeBoxAddr(box, TIAddr::fromString("/mute"));
    f.preset->writeValue(Gain1, -7.0, false);
    // The old address no longer fills the box. The value also shows that the move by itself does
    // not refill it, since a flag would show as 0 or 1.
    EXPECT_DOUBLE_EQ(box->value(), -8.0);
    f.preset->writeValue(TIAddr::fromString("/device/input[1]/mute"), true, false);
    // A double box takes the flag through QVariant's conversion, so true shows as 1.0.
    EXPECT_DOUBLE_EQ(box->value(), 1.0);
    EXPECT_EQ(f.connector->findBoxes(TIAddr::fromString("/device/input[1]/mute"), {box}), QVector<QWidget *>{box});
}

// A widget destroyed before the connector leaves nothing behind: every path that walks the connector's
// widgets runs after the delete, so a pointer kept in any list is used after free (the address
// sanitizer of the test build stops there) or shows up in the lookups.
TEST(UiPresetConnectorTest, DestroyedWidgetsLeaveNoPointerBehind)
{
    // Each role registers its widget through a different call or combination of calls, because
    // each may leave the pointer in another place. bind returns the widget so that the loop can
    // delete it.
    const struct {
        const char *role;
        std::function<QWidget *(ConnectorFixture &)> bind;
    } roles[] = {
        {"active box",
         [](ConnectorFixture &f) {
             QDoubleSpinBox *box = f.gainBox();
             f.connector->addBox(box, Gain);
             return box;
         }},
        {"passive box, edited",
         [](ConnectorFixture &f) {
             QDoubleSpinBox *box = f.gainBox();
             f.connector->addPassiveBox(box, Gain1);
             // The edit leaves the box dirty, so a value is still waiting to be submitted when the
             // widget is deleted.
             box->setValue(-7.0);
             return box;
         }},
        {"range box",
         [](ConnectorFixture &f) {
             QDoubleSpinBox *box = f.gainBox();
             f.connector->addBox(box, Gain);
             f.connector->initBoxRange(box);
             return box;
         }},
        {"box with conversions",
         [](ConnectorFixture &f) {
             QDoubleSpinBox *box = f.gainBox();
             f.connector->addBox(box, Gain);
             f.connector->setUiTransformationsForBox(box, [](QVariant v) { return v; }, [](QVariant v) { return v; });
             return box;
         }},
        {"box moved to another address",
         [](ConnectorFixture &f) {
             QDoubleSpinBox *box = f.gainBox();
             f.connector->addBox(box, Gain);
             f.connector->setRelativeBoxAddr(box, Gain1);
             return box;
         }},
        {"checked widget",
         [](ConnectorFixture &f) {
             auto *check = f.make<QCheckBox>();
             f.connector->addChecker(check, [](UiPresetConnector::PresetProxy p) {
                 // If this checker outlived its widget, the write of -9.0 to the gain in the loop
                 // below would run it again and apply the answer to a deleted widget.
                 return p.read(Gain).toDouble() < 0 && p.read(Mute).toBool() ? UiPresetConnector::Disabled
                                                                            : UiPresetConnector::Enabled;
             });
             return check;
         }},
        {"box with a checker",
         [](ConnectorFixture &f) {
             QDoubleSpinBox *box = f.gainBox();
             // Bound to one address and checked through another, so the widget has to be forgotten
             // under both.
             f.connector->addBoxWithChecker(box, Gain1, [](UiPresetConnector::PresetProxy p) {
                 return p.read(Gain).toDouble() < -1 ? UiPresetConnector::Hidden : UiPresetConnector::Enabled;
             });
             return box;
         }},
    };
    for (const auto &role : roles) {
        ConnectorFixture f;
        auto *apply = f.make<QPushButton>();
        f.connector->setButtons(apply, nullptr);
        QWidget *widget = role.bind(f);
        // Only compared by address from here on, never used.
        const QList<QWidget *> gone{widget};
        delete widget;

        for (const TIAddr &addr : {Gain, Gain1, Mute}) {
            // The mute takes a flag and the gains a number, so each address gets a value of its
            // own kind.
            f.preset->writeValue(addr, addr == Mute ? QVariant(true) : QVariant(-9.0), false);
            // Emitted by hand, so the range handling also runs without a recommended range that
            // really changes.
            emit f.preset->recommendedRangeChanged(addr);
        }
        f.connector->updateUiFromPreset();
        f.connector->submitPassiveBoxValues();
        f.connector->setBaseAddr(TIAddr());
        for (const TIAddr &addr : {Gain, Gain1, Mute}) {
            EXPECT_TRUE(f.connector->boxesAffectedByAddr(addr).isEmpty()) << role.role;
            EXPECT_TRUE(f.connector->findBoxes(addr, gone).isEmpty()) << role.role;
        }
    }
}

// The default family with a recommended gain narrower than what the device takes (-80 to 20 dB).
class NarrowGainDescription : public Zan::PresetDescription
{
public:
    static constexpr double LowDb = -20.0;
    static constexpr double HighDb = 6.0;

    explicit NarrowGainDescription(const Zan::PresetDescription *base)
    {
        setName(base->name());
        inheritFrom(base);
    }
    Range recommendedRange(const Zan::DPreset *preset, const TIAddr &address) const override
    {
        // The empty address is tested first because last() needs at least one element. Only the
        // last part is compared, so the gain of each input gets the narrow range, while other
        // items keep the inherited one.
        if (!address.isEmpty() && address.last().first == QStringLiteral("gain"))
            return Range(LowDb, HighDb);
        return Zan::PresetDescription::recommendedRange(preset, address);
    }
};

// A value the device takes but the recommended range does not is marked, whether the user typed it or
// the preset brought it, and the mark goes once the value is back inside.
TEST(UiPresetConnectorTest, RangeBoxMarksValuesOutsideTheRecommendedRange)
{
    // The preset keeps using this description through a pointer. Declared before the fixture, it
    // is destroyed after the fixture and the preset in it.
    const NarrowGainDescription description(testRepository().configByPresetTypeId(6500));
    ConnectorFixture f;
    f.preset = std::make_unique<Zan::DPreset>(&description);
    f.preset->setNChildren(TIAddr::fromString("/device"), Zan::InputTag, 2);
    // A connector works on the preset passed to its constructor, so replacing the preset calls for
    // a new connector before any box is bound.
    f.connector = new UiPresetConnector(f.preset.get());
    QDoubleSpinBox *box = f.gainBox();
    f.connector->addBox(box, Gain);
    f.connector->initBoxRange(box);
    EXPECT_EQ(box->maximum(), 20.0) << "the box takes the device's range";

    // The steps build on one another in the same box. Each value differs from the one before, as
    // setValue signals nothing for an unchanged value. The limits 6 and -20 still count as inside.
    // A mark set from one side must also go from the other: the preset brings -60, then typing -6
    // clears it.
    const struct {
        const char *how;
        double db;
        bool violated;
    } steps[] = {
        {"typed", NarrowGainDescription::HighDb, false}, {"typed", 10.0, true},  {"typed", 0.0, false},
        {"typed", -50.0, true},                          {"typed", -20.0, false}, {"preset", 12.0, true},
        {"preset", 3.0, false},                          {"preset", -60.0, true}, {"typed", -6.0, false},
    };
    for (const auto &step : steps) {
        // The QByteArray makes this a comparison of text, where == on two char pointers would
        // compare addresses.
        if (QByteArray(step.how) == "typed")
            box->setValue(step.db);
        else
            f.preset->writeValue(Gain, step.db, false);
        // A marked value is stored all the same: 10 is above the recommended 6 but below the
        // device's 20.
        EXPECT_DOUBLE_EQ(f.presetGain(), step.db) << step.how << " " << step.db;
        EXPECT_EQ(box->property("isRangeViolated").toBool(), step.violated) << step.how << " " << step.db;
    }
}

// A widget the connector cannot serve is left alone with a warning instead of ending the program,
// and the preset goes on without it.
TEST(UiPresetConnectorTest, UnknownWidgetKindsAreNotBound)
{
    const struct {
        const char *name;
        std::function<QWidget *(ConnectorFixture &)> bind;
    } cases[] = {
        {"an active box of no known kind",
         [](ConnectorFixture &f) {
             auto *label = f.make<QLabel>();
             f.connector->addBox(label, Gain);
             return label;
         }},
        {"a passive box of no known kind",
         [](ConnectorFixture &f) {
             auto *label = f.make<QLabel>();
             f.connector->addPassiveBox(label, Gain);
             return label;
         }},
        {"a range for a kind without one",
         [](ConnectorFixture &f) {
             auto *check = f.make<QCheckBox>();
             // This binding is valid and gives no warning. Only the range request that follows is
             // refused, since a check box has no minimum or maximum.
             f.connector->addBox(check, Mute);
             f.connector->initBoxRange(check);
             return check;
         }},
        {"a range for a widget of no known kind",
         [](ConnectorFixture &f) {
             auto *label = f.make<QLabel>();
             f.connector->initBoxRange(label);
             return label;
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ConnectorFixture f;
        QDoubleSpinBox *bound = f.gainBox();
        f.connector->addBox(bound, Gain);
        // Capturing starts after the good box is bound, so the single warning expected below comes
        // from bind alone.
        LogCapture log;
        QWidget *refused = c.bind(f);
        EXPECT_EQ(log.messages({QtWarningMsg}).size(), 1) << log.text().toStdString();
        f.preset->writeValue(Gain, -5.0, false);
        f.connector->updateUiFromPreset();
        EXPECT_DOUBLE_EQ(bound->value(), -5.0);
        // The check box is left out because it is properly bound to the mute. A refused label must
        // have neither a binding nor an "addr" property.
        if (qobject_cast<QLabel *>(refused)) {
            EXPECT_TRUE(f.connector->findBoxes(Gain, {refused}).isEmpty());
            EXPECT_FALSE(refused->property("addr").isValid());
        }
    }
}

} // namespace
