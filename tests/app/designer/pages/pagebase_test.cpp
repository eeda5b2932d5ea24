/*
 * Exercises the shared behaviour of the configuration pages through a small recording subclass
 * instead of a real page. The base class drives the subclass's hooks during init(), on preset
 * changes and from the copy menu, and the tests compare the recorded calls and the resulting
 * widgets. Output count changes reach the page through a queued reload, so tests that add or
 * remove outputs call settle() before they look. Tests that need the page shown or blocked before
 * init() build it by hand, since make() initialises at once.
 */
#include "pagefixture.h"

#include "app/designer/document/configurationglassoverlay.h"
#include "app/designer/pages/abstractconfigurationwidget.h"
#include "app/designer/widgets/plusminuswidget.h"

#include "qel/preset/devamplifier.h"
#include "zan/binary/amplifiercharacteristic.h"
#include "zan/common/dspenums.h"
#include "zan/preset/treetags.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// A page that records what the base asks of it and copies the preset's name.
class RecordingPage : public AbstractConfigurationWidget
{
public:
    RecordingPage(PresetManager *manager, bool tabs, bool overlay)
        : AbstractConfigurationWidget(manager, tabs, overlay)
    {
    }
    QString title() const override { return QStringLiteral("Recording"); }

    // Holds the hook calls in the order they arrive, so a test can check the sequence as well as
    // the set. It grows until a test clears it.
    QStringList calls;
    // A group above and one below the outputs, made when asked.
    bool withEnds = false;
    // Both stay null until the base asks for the end widgets while withEnds is true, so withEnds
    // has to be set before init().
    QGroupBox *prefix = nullptr;
    QGroupBox *suffix = nullptr;
    // Handed to the base by blockReason(). A test that wants a blocked page sets it before init(),
    // and onUserUnblock() puts it back to NotBlocked.
    Jov::ConfigurationBlockReason reason = Jov::NotBlocked;
    int unblocks = 0;
    int layoutChanges = 0;

protected:
    QString copyActionText() const override { return QStringLiteral("Copy to ..."); }
    void fillOutputGroupWidget(QWidget *, int output) override { calls << QStringLiteral("fill %1").arg(output); }
    // The assignment inside the conditional both remembers the group for the test and returns it
    // to the base; without withEnds the base gets null.
    QWidget *buildPrefixWidget() override { return withEnds ? prefix = endGroup(QStringLiteral("Above")) : nullptr; }
    QWidget *buildSuffixWidget() override { return withEnds ? suffix = endGroup(QStringLiteral("Below")) : nullptr; }
    QGroupBox *endGroup(const QString &title)
    {
        // The group starts as a child of the page and holds a label of its own, which gives the
        // visibility test a nested widget to look at as well as the group.
        auto *group = new QGroupBox(title, this);
        (new QVBoxLayout(group))->addWidget(new QLabel(title, group));
        return group;
    }
    void reloadOutput(int output) override { calls << QStringLiteral("reload %1").arg(output); }
    void unloadOutput(int output) override { calls << QStringLiteral("unload %1").arg(output); }
    // Writes a single fixed value, InputOff on output 0, without looking at the working preset. A
    // test can therefore tell that the copy reached the target by reading that one address.
    void copyToPreset(Zan::DPreset *target) override
    {
        target->writeValue(Zan::TIAddr{Zan::DeviceTag, Zan::OutputTag, 0, Zan::InputTypeTag}, int(Zan::InputOff), true);
    }
    Jov::ConfigurationBlockReason blockReason() const override { return reason; }
    void onUserUnblock() override
    {
        ++unblocks;
        reason = Jov::NotBlocked;
    }
    void onChannelLayoutChanged() override { ++layoutChanges; }
};

// Folds text and enabled state into one string per action, so a single list comparison covers
// order, wording and state. A disabled "Third" reads "Third (disabled)".
QStringList actionTexts(const QMenu *menu)
{
    QStringList texts;
    for (const QAction *action : menu->actions())
        texts << action->text() + (action->isEnabled() ? QString() : QStringLiteral(" (disabled)"));
    return texts;
}

} // namespace

class PageBaseTest : public PageTest
{
protected:
    RecordingPage *make(bool tabs, bool overlay = false)
    {
        page = std::make_unique<RecordingPage>(manager.get(), tabs, overlay);
        // The hooks are virtual, and a call made from the base constructor would not reach the
        // overrides in RecordingPage. That is why init() is a separate step after construction.
        page->init();
        return page.get();
    }
    void TearDown() override
    {
        page.reset();
        PageTest::TearDown();
    }
    std::unique_ptr<RecordingPage> page;
};

TEST_F(PageBaseTest, InitFillsSixContainersAndReloadsTheOutputsThenUnloadsTheRest)
{
    setOutputs(2);
    RecordingPage *p = make(true);
    // Six containers are filled whatever the preset holds. With two outputs, 0 and 1 are then
    // reloaded in rising order and the surplus 5 to 2 are unloaded in falling order.
    EXPECT_EQ(p->calls, (QStringList{"fill 0", "fill 1", "fill 2", "fill 3", "fill 4", "fill 5", "reload 0",
                                     "reload 1", "unload 5", "unload 4", "unload 3", "unload 2"}));
    EXPECT_EQ(p->outputTabWidget()->count(), 2);
    EXPECT_EQ(p->outputTabWidget()->tabText(1), Qel::Dev::nameForOutput(working(), 1));
    EXPECT_EQ(p->copyButton()->text(), QStringLiteral("Copy to ..."));
}

// A widget added to a shown layout is shown in a later turn of the loop: a page filled while shown came up
// without its top group, which appeared later and pushed the page down. Shown, it is whole when filled.
TEST_F(PageBaseTest, APageFilledWhileShownIsWholeBeforeTheLoopTurns)
{
    setOutputs(2);
    for (const bool tabs : {false, true}) {
        SCOPED_TRACE(tabs);
        page = std::make_unique<RecordingPage>(manager.get(), tabs, false);
        page->withEnds = true;
        // Showing the page before init() is the point here, and withEnds must be set before it
        // too, so make() cannot be used. No event processing follows, so the checks see the state
        // right after init().
        page->show();
        page->init();
        EXPECT_TRUE(page->isInitialised());
        // In the tabbed round QTabWidget shows only its current page, so output 0 stands for the
        // outputs in both rounds.
        const QList<QWidget *> parts{page->prefix, page->suffix, page->prefix->findChild<QLabel *>(), page->outputWidget(0)};
        for (QWidget *part : parts)
            EXPECT_TRUE(part->isVisible()) << part->metaObject()->className();
        EXPECT_FALSE(page->outputWidget(2)->isVisible()) << "an output the preset lacks stays hidden";
    }
}

TEST_F(PageBaseTest, OutputTabsFollowTheQueuedReloadAndPlusMinusStopAtTheLimits)
{
    setOutputs(1);
    RecordingPage *p = make(true);
    ASSERT_TRUE(Qel::Dev::getAmpCharacteristic(working())->isNOutputsUserConfigurable());
    EXPECT_EQ(p->outputTabWidget()->count(), 1);
    // The page is never shown in this test, so isVisible() would be false in any case. isHidden()
    // tells whether the widget itself was hidden.
    EXPECT_FALSE(p->plusMinusWidget()->isHidden());

    const int max = Qel::Dev::nOutputsMax(working());
    for (int n = 2; n <= max; ++n) {
        p->addOutput();
        // For n = 2 the count is still 1 right after addOutput() and becomes 2 once settle() has
        // run the queued reload.
        EXPECT_EQ(p->outputTabWidget()->count(), n - 1) << "the tab comes with the queued reload only";
        settle();
        EXPECT_EQ(p->outputTabWidget()->count(), n);
    }
    auto buttons = p->plusMinusWidget()->findChildren<QPushButton *>();
    ASSERT_EQ(buttons.size(), 2);
    // The indexes rely on the minus button coming before the plus button among the widget's
    // children.
    QPushButton *minus = buttons.at(0);
    QPushButton *plus = buttons.at(1);
    EXPECT_FALSE(plus->isEnabled()) << "at " << max << " outputs";
    EXPECT_TRUE(minus->isEnabled());

    // The preset's own description decides when to stop, so the loop needs no fixed minimum. Each
    // pass settles first, because the tab count lags behind the preset until the reload has run.
    while (working()->itemForAddress(Zan::TIAddr{Zan::DeviceTag})->mayRemove(Zan::OutputTag)) {
        const int before = outputs();
        p->removeOutput();
        settle();
        ASSERT_EQ(p->outputTabWidget()->count(), before - 1);
    }
    EXPECT_FALSE(minus->isEnabled()) << "at the description's minimum of " << outputs();
    EXPECT_TRUE(plus->isEnabled());
}

TEST_F(PageBaseTest, CopyMenuLeavesOutTheWorkingRowAndDisablesOtherOutputCounts)
{
    setOutputs(2);
    // Row 0 is saved with two outputs so that it matches the working count later; otherwise
    // "First" would turn up disabled.
    ASSERT_TRUE(presets()->savePresetToRow(0, working()));
    presets()->renamePresetInRow(0, QStringLiteral("First"));
    addRowWithOutputs(QStringLiteral("Second"), 2);
    addRowWithOutputs(QStringLiteral("Third"), 4);
    addRowWithOutputs(QStringLiteral("Fourth"), 2);
    // Row 1, "Second", becomes the working row and so is missing from the menu. With the working
    // count set to 2, "First" and "Fourth" match, while "Third" with 4 outputs is listed but
    // disabled.
    manager->working()->setWorkingPresetAddr({nullptr, 1});
    setOutputs(2);
    RecordingPage *p = make(false);

    p->updateCopyMenu();
    EXPECT_EQ(actionTexts(p->copyMenu()), (QStringList{"First", "Third (disabled)", "Fourth"}));
    // Built again each time: nothing doubles.
    emit p->copyMenu()->aboutToShow();
    EXPECT_EQ(p->copyMenu()->actions().size(), 3);
}

TEST_F(PageBaseTest, CopyStoresIntoTheRowAndLeavesTheWorkingPreset)
{
    setOutputs(2);
    addRowWithOutputs(QStringLiteral("Target"), 2);
    workOnRowZero(2);
    RecordingPage *p = make(false);
    // Holds the input type of output 0, the very value copyToPreset() changes in the target.
    // Comparing it afterwards shows that the copy did not touch the working preset.
    const QVariant ownDelay = working()->readValue(Zan::TIAddr{Zan::DeviceTag, Zan::OutputTag, 0, Zan::InputTypeTag});
    // The menu has to be filled before an action can be taken from it; here that is done directly,
    // without opening the menu.
    p->updateCopyMenu();
    ASSERT_EQ(p->copyMenu()->actions().size(), 1);
    p->copyMenu()->actions().at(0)->trigger();

    EXPECT_EQ(presets()->preset(1, false)->readValue(Zan::TIAddr{Zan::DeviceTag, Zan::OutputTag, 0, Zan::InputTypeTag}).toInt(),
              int(Zan::InputOff));
    EXPECT_EQ(working()->readValue(Zan::TIAddr{Zan::DeviceTag, Zan::OutputTag, 0, Zan::InputTypeTag}), ownDelay);
    EXPECT_TRUE(prompter.shown.isEmpty());
}

TEST_F(PageBaseTest, RefusedCopyShowsOneBoxAndTheRowStaysAsItWas)
{
    setOutputs(2);
    addRowWithOutputs(QStringLiteral("Target"), 2);
    workOnRowZero(2);
    RecordingPage *p = make(false);
    const QVariant before = presets()->preset(1, false)->readValue(Zan::TIAddr{Zan::DeviceTag, Zan::OutputTag, 0, Zan::InputTypeTag});
    // Comes after the target row is stored, since addRowWithOutputs() has to write to the database
    // itself.
    makeWorkingDbReadOnly();
    p->updateCopyMenu();
    // The answer has to be waiting before the trigger, because the box comes up and is closed
    // inside that call.
    prompter.answer(QStringLiteral("OK"));
    p->copyMenu()->actions().at(0)->trigger();

    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown.at(0).icon, Prompter::Icon::Critical);
    EXPECT_TRUE(prompter.shown.at(0).text.contains(QStringLiteral("Target"))) << prompter.shown.at(0).text.toStdString();
    EXPECT_TRUE(prompter.shown.at(0).text.contains(QStringLiteral("readonly")));
    EXPECT_EQ(presets()->preset(1, false)->readValue(Zan::TIAddr{Zan::DeviceTag, Zan::OutputTag, 0, Zan::InputTypeTag}), before);
}

TEST_F(PageBaseTest, OutputInputtypeRelabelsWithoutAReloadAndInputInputtypeDoesNothing)
{
    setOutputs(4);
    RecordingPage *p = make(true);
    // Drops what init() recorded, so that an empty list below means the write caused no fill,
    // reload or unload.
    p->calls.clear();
    const int layoutChanges = p->layoutChanges;

    // Inputs and outputs share InputTypeTag, so only the parent in the address tells the two
    // writes apart. This one must leave the layout counter alone, while the one on output 2 raises
    // it by one.
    working()->writeValue(Zan::TIAddr{Zan::DeviceTag, Zan::InputTag, 0, Zan::InputTypeTag}, 1, false);
    EXPECT_EQ(p->layoutChanges, layoutChanges);

    working()->writeValue(output(2).child(Zan::InputTypeTag), int(Zan::InputOff), false);
    EXPECT_EQ(p->layoutChanges, layoutChanges + 1);
    EXPECT_TRUE(p->calls.isEmpty()) << p->calls.join(',').toStdString();
    EXPECT_FALSE(p->outputTabWidget()->isTabEnabled(2)) << "an output that is off";
    EXPECT_EQ(p->outputTabWidget()->tabText(2), Qel::Dev::nameForOutput(working(), 2));
}

TEST_F(PageBaseTest, GroupBoxPagesHideOffOutputsAndReportNoTab)
{
    setOutputs(4);
    working()->writeValue(output(1).child(Zan::InputTypeTag), int(Zan::InputOff), false);
    RecordingPage *p = make(false);
    // isVisible() needs shown ancestors, so without this every visibility check would be false. Of
    // the outputs looked at, 0 and 3 are on, 1 is switched off and 4 is beyond the preset's four.
    p->show();
    EXPECT_EQ(p->currentOutputTab(), -1);
    EXPECT_TRUE(p->outputWidget(0)->isVisible());
    EXPECT_FALSE(p->outputWidget(1)->isVisible());
    EXPECT_TRUE(p->outputWidget(3)->isVisible());
    EXPECT_FALSE(p->outputWidget(4)->isVisible());
    // The cast is unchecked and relies on a page made without tabs using group boxes as its output
    // widgets.
    EXPECT_EQ(static_cast<QGroupBox *>(p->outputWidget(3))->title(), Qel::Dev::nameForOutput(working(), 3));
    p->setOutputsVisible(false);
    EXPECT_FALSE(p->outputWidget(0)->isVisible());
}

TEST_F(PageBaseTest, BlockedPageShowsTheOverlayUntilTheUserAsksToRecompute)
{
    setOutputs(2);
    page = std::make_unique<RecordingPage>(manager.get(), true, true);
    page->reason = Jov::NewerAlgorithm;
    page->init();
    page->show();
    EXPECT_TRUE(page->overlay()->isVisible());
    EXPECT_TRUE(page->overlay()->messageLabel()->text().contains(QStringLiteral("a newer version")));
    EXPECT_EQ(page->overlay()->size(), page->size());

    // The click ends in onUserUnblock(), which counts the call and sets the reason to NotBlocked;
    // with no block left, the overlay goes away.
    page->overlay()->recomputeButton()->click();
    EXPECT_EQ(page->unblocks, 1);
    EXPECT_FALSE(page->overlay()->isVisible());
}
