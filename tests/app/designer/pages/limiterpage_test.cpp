/*
 * Checks the limiter page on a live document: which output tabs are enabled, and what its copy
 * menu writes into another stored preset. Each test first arranges outputs and rows, then calls
 * make(), so the page is initialised on a preset that is already in its final shape. Results are
 * read back from the tab widget and from the target row, not from the page's internals.
 */
#include "pagefixture.h"

#include "app/designer/pages/limiterconfigurationwidget.h"

#include "zan/common/dspenums.h"
#include "zan/preset/presetdescription.h"
#include "zan/preset/tibaddr.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>

class LimiterPageTest : public PageTest
{
protected:
    void TearDown() override
    {
        // The page was built on the raw manager pointer. As a plain member it would live on until
        // the fixture object is destroyed, which is after PageTest::TearDown, so it is dropped
        // here first.
        page.reset();
        PageTest::TearDown();
    }
    LimiterConfigurationWidget *make()
    {
        page = std::make_unique<LimiterConfigurationWidget>(manager.get());
        page->init();
        return page.get();
    }
    std::unique_ptr<LimiterConfigurationWidget> page;
};

TEST_F(LimiterPageTest, VirtualAndSwitchedOffOutputsAreDisabledTabs)
{
    setOutputs(3);
    Qel::Dev::addVirtualOutputAbove(working());
    working()->writeValue(output(1).child(Zan::InputTypeTag), int(Zan::InputOff), false);
    LimiterConfigurationWidget *p = make();
    EXPECT_EQ(p->title(), QStringLiteral("Limiter"));
    EXPECT_EQ(p->copyButton()->text(), QStringLiteral("Copy Limiter Settings to ..."));

    const QTabWidget *tabs = p->outputTabWidget();
    ASSERT_EQ(tabs->count(), 4);
    for (int i = 0; i < 4; ++i) {
        // With three real outputs, one virtual output on top and output 1 switched off, the
        // expected states for i = 0 to 3 are true, false, true, false.
        const bool expected = Qel::Dev::isOutputReal(working(), i) && i != 1;
        EXPECT_EQ(tabs->isTabEnabled(i), expected) << "output " << i;
    }
    EXPECT_FALSE(Qel::Dev::isOutputReal(working(), 3)) << "the virtual output comes last";
    ASSERT_NE(p->limiterEditor(5), nullptr) << "six editors, also for outputs the preset lacks";
}

TEST_F(LimiterPageTest, CopyReplacesEveryOutputsLimitersImpedanceAndType)
{
    setOutputs(2);
    addRowWithOutputs(QStringLiteral("Target"), 2);
    workOnRowZero(2);
    const Zan::TIAddr impedance = output(1).child(Zan::ImpedanceTag);
    const Zan::TIAddr threshold = output(1).child(Zan::BandPeakLimiterTag, 1).child(Zan::PowerThresholdTag);
    ASSERT_TRUE(working()->presetDescription()->hasAddress(threshold));
    working()->writeValue(impedance, 4.0, true);
    working()->writeValue(threshold, working()->readValue(threshold).toDouble() / 2, true);
    // The two presets must differ before the copy. If they already matched, the comparison at the
    // end would pass even when nothing was copied.
    ASSERT_FALSE(Zan::TreeItemAddressHelper::isIdWithRespectToAddrs(
        working(), presets()->presetRef(1), Zan::TIBAddr::fromString(QStringLiteral("/device/output[*]/band-peaklimiter[*]"))));

    LimiterConfigurationWidget *p = make();
    p->updateCopyMenu();
    ASSERT_EQ(p->copyMenu()->actions().size(), 1);
    p->copyMenu()->actions().at(0)->trigger();

    // Row 1 is fetched again after the trigger, so the checks see what the copy stored.
    const std::unique_ptr<Zan::DPreset> target = presets()->preset(1, false);
    EXPECT_DOUBLE_EQ(target->readValue(impedance).toDouble(), 4.0);
    EXPECT_TRUE(Zan::TreeItemAddressHelper::isIdWithRespectToAddrs(
        working(), target.get(),
        Zan::TIBAddr::fromString(QStringLiteral("/device/output[*]/band-peaklimiter[*],/device/output[*]/band-rmslimiter[*],"
                                                "/device/output[*]/limiter-type"))));
}
