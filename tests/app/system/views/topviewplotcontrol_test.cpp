// The top view's control strip: mode buttons, the band given to the simulation, the simulation switch.

#include "app/system/views/topviewplotcontrol.h"

#include "app/system/kit/mappingprogressindicator.h"

#include "qel/simulation/simulation.h"
#include "zan/futures/futurehelpers.h"

#include "support/app/apptest.h"
#include "support/app/scenariofixtures.h"

#include <QComboBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Qel::Kep::UiMode;

class PlotControlTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        qRegisterMetaType<Qel::Kep::UiMode>();
        scenario = std::make_unique<ScenarioFixture>(ScenarioFixture::Kind::Empty);
        simulation = new Qel::Simulation(&scenario->manager(), &scenario->manager());
        simulation->setSystemBuilder([] { return AsyncFuture::makeReadyFuture(Qel::Simulation::ExtendedSystem()); });
        canvas.resize(600, 400);
        control = new TopViewPlotControl(simulation, &canvas);
        canvas.show();
    }

    void TearDown() override
    {
        delete control;
        scenario.reset();
        AppTest::TearDown();
    }

    static QList<UiMode> modes(const QSignalSpy &spy)
    {
        QList<UiMode> list;
        for (const QList<QVariant> &args : spy)
            list.append(args.at(0).value<UiMode>());
        return list;
    }

    std::unique_ptr<ScenarioFixture> scenario;
    Qel::Simulation *simulation = nullptr;
    QWidget canvas;
    TopViewPlotControl *control = nullptr;
};

TEST_F(PlotControlTest, ModeButtonsAnnounceOneModeAtATime)
{
    QSignalSpy changed(control, &TopViewPlotControl::modeChanged);
    EXPECT_EQ(control->mode(), UiMode::Default);
    QTest::mouseClick(control->moveButton(), Qt::LeftButton);
    EXPECT_EQ(modes(changed), QList<UiMode>{UiMode::Move});
    changed.clear();
    // Modify over Move: no Default in between.
    QTest::mouseClick(control->modifyButton(), Qt::LeftButton);
    EXPECT_EQ(modes(changed), QList<UiMode>{UiMode::Modify});
    EXPECT_FALSE(control->moveButton()->isChecked());
    changed.clear();
    // The checked button clicked again: Default.
    QTest::mouseClick(control->modifyButton(), Qt::LeftButton);
    EXPECT_EQ(modes(changed), QList<UiMode>{UiMode::Default});
    changed.clear();
    control->setMode(UiMode::Select);
    EXPECT_TRUE(control->selectButton()->isChecked());
    EXPECT_EQ(modes(changed).last(), UiMode::Select);
    changed.clear();
    control->setMode(UiMode::Default);
    EXPECT_EQ(modes(changed), QList<UiMode>{UiMode::Default});
    for (QPushButton *b : {control->moveButton(), control->modifyButton(), control->selectButton()})
        EXPECT_FALSE(b->isChecked());
}

TEST_F(PlotControlTest, StartsOnTheTwelfthOctaveBandAroundTwoKilohertz)
{
    EXPECT_EQ(control->currentBandType(), 5);
    EXPECT_EQ(control->currentBandIndex(), 77);
    EXPECT_NEAR(control->midbandFrequency(77), 1000.0 * std::pow(10.0, 25 * 0.3 / 24), 1e-9);
    EXPECT_EQ(simulation->freqBand().omegas.size(), 3u);
    EXPECT_EQ(simulation->freqBand().firstBand, 24);
    EXPECT_EQ(control->signalBox()->currentText(), QStringLiteral("Simulation Off"));
}

TEST_F(PlotControlTest, ABandTypeChangeKeepsTheLastBandNotAboveTheMidbandWithOneSetting)
{
    QSignalSpy bandChanged(simulation, &Qel::Simulation::frequencyBandChanged);
    control->bandTypeBox()->setCurrentIndex(3);
    EXPECT_EQ(control->currentBandIndex(), 19);
    EXPECT_NEAR(control->midbandFrequency(19), 1000.0 * std::pow(10.0, 0.3), 1e-9);
    EXPECT_EQ(simulation->freqBand().omegas.size(), 9u);
    EXPECT_EQ(simulation->freqBand().firstBand, Zan::Din::Octave1_24Start - 1 + 8 * 19);
    EXPECT_EQ(bandChanged.count(), 1);

    control->bandTypeBox()->setCurrentIndex(0);
    EXPECT_EQ(control->bandSelectorBox()->count(), 1);
    EXPECT_EQ(simulation->freqBand().omegas.size(), 241u);
    EXPECT_EQ(simulation->freqBand().firstBand, -132);
}

TEST_F(PlotControlTest, BandPointsFollowTheTable)
{
    struct Case
    {
        int type;
        int i;
        int n;
        int first;
    };
    const Case cases[] = {{0, 0, 241, -132}, {1, 2, 73, -132 + 144 + 24}, {2, 3, 25, -132 + 72},
                          {3, 19, 9, -132 + 152},  {4, 1, 5, -132 + 8},         {5, 77, 3, 24},
                          {6, 10, 2, -132 + 11},   {7, 4, 0, -132 + 4}};
    for (const Case &c : cases)
        EXPECT_EQ(TopViewPlotControl::bandPoints(c.type, c.i), std::make_pair(c.n, c.first)) << c.type;
}

TEST_F(PlotControlTest, TheSwitchTurnsTheSimulationOnAndFollowsIt)
{
    control->signalBox()->setCurrentIndex(1);
    EXPECT_TRUE(simulation->isActive());
    emit simulation->inputSignalChanged();
    EXPECT_EQ(control->signalBox()->currentData().toInt(), 2);
    EXPECT_TRUE(simulation->isActive());
    simulation->setActive(false);
    emit simulation->inputSignalChanged();
    EXPECT_EQ(control->signalBox()->currentText(), QStringLiteral("Simulation Off"));
    EXPECT_FALSE(simulation->isActive());
}

TEST_F(PlotControlTest, ZoomAndFitButtonsAnnounceRequests)
{
    QSignalSpy in(control, &TopViewPlotControl::zoomInRequested);
    QSignalSpy out(control, &TopViewPlotControl::zoomOutRequested);
    QSignalSpy fit(control, &TopViewPlotControl::fitToScenarioRequested);
    QTest::mouseClick(control->zoomInButton(), Qt::LeftButton);
    QTest::mouseClick(control->zoomOutButton(), Qt::LeftButton);
    QTest::mouseClick(control->fitToScenarioButton(), Qt::LeftButton);
    EXPECT_EQ(in.count(), 1);
    EXPECT_EQ(out.count(), 1);
    EXPECT_EQ(fit.count(), 1);
    EXPECT_EQ(control->zoomInButton()->toolTip(), QStringLiteral("Zoom In"));
    EXPECT_EQ(control->moveButton()->toolTip(), QStringLiteral("Move Object <small>Ctrl</small>"));
}

} // namespace

// The strip lies whole on its canvas: in one row where the canvas has room for it, else with the mode
// buttons under the choices (at 192 DPI with the colour scale shown the canvas hid the modify and select
// buttons, so a user could not change objects while the simulation ran).
TEST_F(PlotControlTest, TheStripLiesWholeOnCanvasesOfEveryWidth)
{
    canvas.resize(4000, 400);
    QCoreApplication::processEvents();
    const int oneRow = control->width() + 2 * control->x();
    const QList<QWidget *> parts = {control->zoomInButton(), control->fitToScenarioButton(), control->signalBox(),
                                    control->bandTypeBox(), control->moveButton(), control->selectButton()};
    struct Case
    {
        int canvasWidth;
        bool modesBelow;
    };
    int twoRows = 0; // the strip's width with the mode buttons below, learnt from the first such case
    for (Case c : {Case{oneRow + 50, false}, Case{oneRow, false}, Case{oneRow - 1, true}, Case{0, true}}) {
        if (c.canvasWidth == 0)
            c.canvasWidth = twoRows;
        SCOPED_TRACE(c.canvasWidth);
        canvas.resize(c.canvasWidth, 400);
        QCoreApplication::processEvents();
        for (QWidget *part : parts)
            EXPECT_LE(control->x() + part->geometry().right(), canvas.width() - 1) << part->toolTip().toStdString();
        EXPECT_EQ(control->moveButton()->y() > control->signalBox()->geometry().bottom(), c.modesBelow);
        if (c.modesBelow && twoRows == 0)
            twoRows = control->width() + 2 * control->x();
    }
    EXPECT_LT(twoRows, oneRow);
}

// The map's progress indicator in the top right corner, shown while a map is computed, stays clear of the
// strip: at its corner where the strip leaves room, below it where the strip's row reaches that far (a
// narrow canvas beside the colour scale), and so whichever of the two saw the canvas's resize first.
TEST_F(PlotControlTest, TheProgressIndicatorLeavesTheStripItsButtons)
{
    auto *progress = new MappingProgressIndicator(&canvas);
    canvas.resize(4000, 400);
    QCoreApplication::processEvents();
    const int oneRow = control->width() + 2 * control->x();
    struct Case
    {
        int canvasWidth;
        bool belowStrip;
    };
    for (const Case &c : {Case{oneRow + progress->width() + 20, false}, Case{oneRow + progress->width() - 20, true},
                          Case{oneRow - 1, true}, Case{400, true}}) {
        SCOPED_TRACE(c.canvasWidth);
        progress->hide();
        canvas.resize(c.canvasWidth, 400);
        QCoreApplication::processEvents();
        progress->show();
        EXPECT_FALSE(progress->geometry().intersects(control->geometry()));
        EXPECT_EQ(progress->y() > control->geometry().bottom(), c.belowStrip);
        EXPECT_EQ(progress->geometry().right(), canvas.width() - 1 - 5);
        // Resized while shown: placed again beside the strip's new rows.
        canvas.resize(c.canvasWidth + 1, 400);
        QCoreApplication::processEvents();
        EXPECT_FALSE(progress->geometry().intersects(control->geometry()));
    }
}
