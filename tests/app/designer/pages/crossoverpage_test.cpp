/*
 * Drives the crossover page from two sides, by writes to the working preset and by clicks on the
 * page, and checks what the page shows and what the presets hold afterwards. Each test sets its
 * outputs before it builds the page with make(); later writes have to reach the open page without
 * a further call. The crossover type decides which controls and warnings appear, and algorithm ids
 * can block the page with an overlay. The last test goes on to a second preset, which receives the
 * settings through the copy menu.
 */
#include "pagefixture.h"

#include "app/designer/document/configurationglassoverlay.h"
#include "app/designer/pages/crossoverconfigurationwidget.h"
#include "app/designer/pages/targetfrplot.h"

#include "zan/preset/presetdescription.h"
#include "zan/preset/tibaddr.h"
#include "zangui/input/cautiousboxes.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>

#include <qwt_plot_curve.h>

class CrossoverPageTest : public PageTest
{
protected:
    void TearDown() override
    {
        // The page was built on the manager, so it has to go before the base class takes the
        // fixture apart.
        page.reset();
        PageTest::TearDown();
    }
    // Builds the page on the current state of the preset. The fixture owns it, so the returned
    // pointer holds until the next make() or TearDown().
    CrossoverConfigurationWidget *make()
    {
        page = std::make_unique<CrossoverConfigurationWidget>(manager.get());
        page->init();
        // Qt reports a child as visible only while its window is shown, so without this the
        // visibility checks would all see hidden controls.
        page->show();
        return page.get();
    }
    void setType(int type) { working()->writeValue(Zan::TIAddr{Zan::DeviceTag, Zan::XoverTypeTag}, type, false); }
    std::unique_ptr<CrossoverConfigurationWidget> page;
};

TEST_F(CrossoverPageTest, TheTypeDecidesWhichControlsShow)
{
    setOutputs(2);
    CrossoverConfigurationWidget *p = make();
    EXPECT_EQ(p->title(), QStringLiteral("Crossover"));
    const struct
    {
        int type;
        bool locks, spl, latency, tabs, iir;
    } cases[] = {
        {0, false, false, false, false, false}, {1, false, false, true, true, false}, {2, false, true, true, true, false},
        {3, false, false, false, false, true},  {4, true, true, true, true, true},
    };
    // One page runs through all the types, so each round also checks that the controls of the type
    // before are hidden again.
    for (const auto &c : cases) {
        setType(c.type);
        SCOPED_TRACE(c.type);
        EXPECT_EQ(p->splLock()->isVisible(), c.locks);
        EXPECT_EQ(p->latencyLock()->isVisible(), c.locks);
        EXPECT_EQ(p->targetSplBox()->isVisible(), c.spl);
        EXPECT_EQ(p->targetSplLabel()->isVisible(), c.spl);
        EXPECT_EQ(p->targetLatencyBox()->isVisible(), c.latency);
        EXPECT_EQ(p->targetLatencyLabel()->isVisible(), c.latency);
        EXPECT_EQ(p->inputTabs()->isVisible(), c.tabs);
        EXPECT_EQ(p->iirGroup(0)->isVisible(), c.iir);
    }
    // Custom: the open padlock disables the box; checking it enables the box and stores the flag.
    setType(4);
    working()->writeValue(Zan::TIAddr{Zan::DeviceTag, Zan::SplLockedTag}, false, false);
    EXPECT_FALSE(p->splLock()->isChecked());
    EXPECT_TRUE(p->targetSplBox()->isVisible());
    EXPECT_FALSE(p->targetSplBox()->isEnabled());
    // A click toggles the lock as a user would, so it tests the way from the button through the
    // preset to the box.
    p->splLock()->click();
    EXPECT_TRUE(p->targetSplBox()->isEnabled());
    EXPECT_TRUE(working()->readValue(Zan::TIAddr{Zan::DeviceTag, Zan::SplLockedTag}).toBool());
}

TEST_F(CrossoverPageTest, SpeakerCompensationWarnsWhileAnOutputHasNoMeasurement)
{
    setOutputs(2);
    // Only output 0 is surely without a measurement here, and that one is enough for the warning.
    working()->writeValue(output(0).child(Zan::MeasurementIdTag), 0, false);
    setType(2);
    CrossoverConfigurationWidget *p = make();
    EXPECT_TRUE(p->warningIcon()->isVisible());
    // The measurement is still missing; the warning goes because this type does not ask for one,
    // and it returns with type 2.
    setType(1);
    EXPECT_FALSE(p->warningIcon()->isVisible());
    setType(2);
    EXPECT_TRUE(p->warningIcon()->isVisible());
    for (int o = 0; o < 2; ++o)
        working()->writeValue(output(o).child(Zan::MeasurementIdTag), 7, false);
    EXPECT_FALSE(p->warningIcon()->isVisible());
}

TEST_F(CrossoverPageTest, ShapeAndOverlapReplotTheTargetsTapsDoNot)
{
    setOutputs(4);
    setType(4);
    CrossoverConfigurationWidget *p = make();
    // The curve has to be full at the start, because its size is the mark by which the test later
    // recognizes a new plot.
    ASSERT_EQ(p->targetPlot(0)->curve(2)->dataSize(), size_t(TargetFrPlot::NPoints));
    // Empties the target curve in all plots, so that points found later can only come from a new
    // plot.
    const auto forget = [&] {
        for (int d = 0; d < CrossoverConfigurationWidget::MaxInputs; ++d)
            p->targetPlot(d)->curve(2)->setSamples(QVector<QPointF>());
    };
    // True only if all plots have been filled again. One plot left empty is enough for false.
    const auto replotted = [&] {
        for (int d = 0; d < CrossoverConfigurationWidget::MaxInputs; ++d) {
            if (p->targetPlot(d)->curve(2)->dataSize() != size_t(TargetFrPlot::NPoints))
                return false;
        }
        return true;
    };
    const Zan::TIAddr fir = output(2).child(Zan::CrossoverFirTag);
    const struct
    {
        Zan::TIAddr address;
        QVariant value;
        bool replots;
    } cases[] = {
        {fir.child(Zan::TapsTag), 1024, false},
        {fir.child(Zan::FrequencyTag, 1), 900.0, true},
        {Zan::TIAddr{Zan::DeviceTag, Zan::XoverLockTag, 0, Zan::OverlapRatioTag}, 0.25, true},
    };
    for (const auto &c : cases) {
        // An address the preset lacks is a failure of its own, but the loop goes on so that the
        // other cases are still tried.
        if (!working()->presetDescription()->hasAddress(c.address)) {
            ADD_FAILURE() << "the preset lacks " << c.address.toString().toStdString();
            continue;
        }
        forget();
        working()->writeValue(c.address, c.value, false);
        EXPECT_EQ(replotted(), c.replots) << c.address.toString().toStdString();
    }
}

TEST_F(CrossoverPageTest, BlockedPagesRecomputeAllButImportedFirs)
{
    setOutputs(3);
    // Ids 1 and 5 are to be recomputed and end as 0; 254 marks an imported filter and must stay.
    // The overlay goes although 254 is still there, so that id alone does not block the page.
    const int ids[] = {1, 5, 254};
    for (int o = 0; o < 3; ++o) {
        working()->writeValue(output(o).child(Zan::CrossoverFirTag).child(Zan::ActiveTag), true, false);
        working()->writeValue(output(o).child(Zan::CrossoverFirTag).child(Zan::AlgorithmIdTag), ids[o],
                              false);
    }
    CrossoverConfigurationWidget *p = make();
    ASSERT_TRUE(p->overlay()->isVisible());
    EXPECT_TRUE(p->overlay()->messageLabel()->text().contains(QStringLiteral("a different version")));
    p->overlay()->recomputeButton()->click();
    EXPECT_FALSE(p->overlay()->isVisible());
    for (int o = 0; o < 3; ++o)
        EXPECT_EQ(working()->readValue(output(o).child(Zan::CrossoverFirTag).child(Zan::AlgorithmIdTag)).toInt(),
                  o == 2 ? 254 : 0);
}

TEST_F(CrossoverPageTest, HelpTextsOfTheModuleTypeAndCopiedSets)
{
    setOutputs(2);
    addRowWithOutputs(QStringLiteral("Target"), 2);
    workOnRowZero(2);
    setType(4);
    CrossoverConfigurationWidget *p = make();
    EXPECT_EQ(p->targetLatencyLabel()->text(), QStringLiteral("Target Latency (w/o 2.54 ms system)"));
    EXPECT_TRUE(p->targetSplLabel()->text().startsWith(QStringLiteral("Target SPL @ 0 dBu analog/-")))
        << p->targetSplLabel()->text().toStdString();

    const std::unique_ptr<Zan::DPreset> before = presets()->preset(1, false);
    const Zan::TIAddr inversion = output(1).child(Zan::PhaseInversionTag);
    const Zan::TIAddr configurable = output(1).child(Zan::IirsConfigurableTag);
    // Both flags are set to the opposite of what the target holds. With equal values the checks
    // after the copy would pass whether or not anything was copied.
    working()->writeValue(inversion, !before->readValue(inversion).toBool(), true);
    working()->writeValue(configurable, !before->readValue(configurable).toBool(), true);
    // The menu is filled by this call, so it comes before its actions are read. The single action
    // is the other preset; the working one is not offered.
    p->updateCopyMenu();
    ASSERT_EQ(p->copyMenu()->actions().size(), 1);
    p->copyMenu()->actions().at(0)->trigger();
    // Fetched anew to see the result of the copy, while the preset fetched earlier still gives the
    // values to compare with.
    const std::unique_ptr<Zan::DPreset> target = presets()->preset(1, false);
    EXPECT_EQ(target->readValue(Zan::TIAddr{Zan::DeviceTag, Zan::XoverTypeTag}).toInt(), 4);
    EXPECT_EQ(target->readValue(inversion), working()->readValue(inversion));
    EXPECT_EQ(target->readValue(configurable), before->readValue(configurable)) << "not a crossover setting";
}
