// The top view's own handling around the modes: the wheel zooms about the cursor, the colour bar shows
// only with the simulation on and areas present, the tracker shows plan coordinates except over systems
// and positions, the current object and its group are marked, the context menu holds the item's actions,
// and the style properties reach the grid and the picker.

#include "topviewfixture.h"

#include "app/system/views/listenerareaplotitem.h"
#include "app/system/views/loudspeakerplotitem.h"
#include "app/system/views/positiontopplotitem.h"

#include "qel/scenario/speakergroupobject.h"
#include "qel/store/scenario.h"
#include "zan/common/vector3d.h"
#include "zangui/plot/axisadjuster.h"
#include "zangui/plot/stylableplotpicker.h"

#include "support/app/programlook.h"
#include "support/persistentobjectaccess.h"
#include "zangui/scaling/scaler.h"

#include <QContextMenuEvent>
#include <QDoubleSpinBox>
#include <QMenu>
#include <QSignalSpy>
#include <QTimer>
#include <QWheelEvent>

#include <qwt_plot_grid.h>
#include <qwt_plot_marker.h>
#include <qwt_plot_picker.h>
#include <qwt_symbol.h>
#include <qwt_text.h>

#include <gtest/gtest.h>

#include <cmath>

namespace {

class TopViewEventsTest : public TopViewFixture
{
protected:
    void wheel(const QPoint &pixel, int deltaY)
    {
        // Sent to the view: only a real wheel event travels up from the canvas.
        const QPoint at = view->canvas()->mapToParent(pixel);
        QWheelEvent event(QPointF(at), QPointF(view->mapToGlobal(at)), QPoint(), QPoint(0, deltaY), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view, &event);
    }
    QString trackerText(const QPointF &plan) const
    {
        return static_cast<ZanGui::StylablePlotPicker *>(view->picker())->trackerTextF(plan).text();
    }
};

TEST_F(TopViewEventsTest, TheWheelZoomsAboutThePointUnderTheCursor)
{
    make(ScenarioFixture::Kind::Empty);
    view->zoomByFactor(1.5);
    settle();
    const float before = view->planScale().pixelsPerMetre;
    const QPoint at = pixelOf(QPointF(6.0, -4.0));
    const QPointF under = planOf(at);
    wheel(at, 120);
    EXPECT_FLOAT_EQ(view->planScale().pixelsPerMetre, float(before * std::pow(2.0, 0.25)));
    EXPECT_NEAR(planOf(at).x(), under.x(), 1.0 / view->planScale().pixelsPerMetre);
    EXPECT_NEAR(planOf(at).y(), under.y(), 1.0 / view->planScale().pixelsPerMetre);
    wheel(at, -240);
    EXPECT_NEAR(view->planScale().pixelsPerMetre, before / std::pow(2.0, 0.25), 1e-3);
    EXPECT_NEAR(planOf(at).x(), under.x(), 1.0 / view->planScale().pixelsPerMetre);
}

// The items exist before the view's first fit; a fit, a zoom and a resize all leave the rotation handle
// of every area 22 px from its anchor.
TEST_F(TopViewEventsTest, AreaRotationHandlesStayTwentyTwoPixelsOutAfterEveryChangeOfScale)
{
    make(ScenarioFixture::Kind::Filled);
    const auto check = [this](const char *when) {
        for (const auto &item : view->scenarioItems()) {
            auto *area = dynamic_cast<ListenerAreaPlotItem *>(item.get());
            if (!area)
                continue;
            const QPointF anchor = area->obj()->handles().first();
            const QwtPlotMarker &handle = *area->handleMarkerList().front();
            const QPointF d(view->canvasMap(QwtPlot::xBottom).transform(handle.xValue())
                                - view->canvasMap(QwtPlot::xBottom).transform(anchor.x()),
                            view->canvasMap(QwtPlot::yLeft).transform(handle.yValue())
                                - view->canvasMap(QwtPlot::yLeft).transform(anchor.y()));
            EXPECT_NEAR(std::hypot(d.x(), d.y()), 22.0, 0.5) << when;
        }
    };
    check("first fit");
    view->zoomByFactor(1.25);
    check("zoom");
    window->resize(700, 500);
    settle();
    check("resize");
    view->fitToScenario();
    check("fit");
}

// At the program's scale (computed from the screen: 96 DPI here, 192 in the case's scale-2 run) the
// symbols, handles and their reach grow with the text.
TEST_F(TopViewEventsTest, SymbolsAndHandlesGrowWithTheProgramsScale)
{
    const ProgramLook look;
    const ZanGui::Scaler scaler;
    make(ScenarioFixture::Kind::Filled);
    auto *position = listener<Qel::ListenerPosition>(scenario->filled().positions[0]);
    const auto *pin = static_cast<PositionTopPlotItem *>(view->itemForObject(position))->pin().symbol();
    ASSERT_NE(pin, nullptr);
    EXPECT_EQ(pin->size(), scaler.size(QSize(23, 32)));
    for (const auto &item : view->scenarioItems())
        if (auto *area = dynamic_cast<ListenerAreaPlotItem *>(item.get())) {
            const QPointF anchor = area->obj()->handles().first();
            const QwtPlotMarker &handle = *area->handleMarkerList().front();
            EXPECT_NEAR(std::hypot(view->canvasMap(QwtPlot::xBottom).transform(handle.xValue())
                                       - view->canvasMap(QwtPlot::xBottom).transform(anchor.x()),
                                   view->canvasMap(QwtPlot::yLeft).transform(handle.yValue())
                                       - view->canvasMap(QwtPlot::yLeft).transform(anchor.y())),
                        scaler.pxF(22), 0.5);
        }
    // The aim handle of a position reaches 20 design pixels from its line.
    Qel::writeText(*position, QStringLiteral("pos_x"), -40.0);
    Qel::writeText(*position, QStringLiteral("pos_y"), 25.0);
    Qel::writeText(*position, QStringLiteral("dir_phi"), 0.0); // along +x
    view->fitToScenario();
    ScenarioPlotItem *item = view->itemForObject(position);
    const double metrePx = view->planScale().pixelsPerMetre;
    EXPECT_EQ(item->handleIdAtPosition(QPointF(-38.0, 25.0 + (scaler.pxF(20) - 1) / metrePx)).first, 0);
    EXPECT_EQ(item->handleIdAtPosition(QPointF(-38.0, 25.0 + (scaler.pxF(20) + 1) / metrePx)).first, -1);
}

TEST_F(TopViewEventsTest, TheColourBarShowsOnlyWithTheSimulationOnAndAreasPresent)
{
    make(ScenarioFixture::Kind::Filled);
    EXPECT_FALSE(view->axisEnabled(QwtPlot::yRight)); // the simulation starts off
    simulation->setActive(true);
    emit simulation->inputSignalChanged();
    ASSERT_TRUE(view->axisEnabled(QwtPlot::yRight));
    EXPECT_EQ(view->axisInterval(QwtPlot::yRight), view->splLimits());
    EXPECT_EQ(view->axisTitle(QwtPlot::yRight).text(), QStringLiteral("SPL [dB]"));
    EXPECT_EQ(view->axisAdjuster()->loBox()->value(), view->splLimits().minValue());
    simulation->setActive(false);
    emit simulation->inputSignalChanged();
    EXPECT_FALSE(view->axisEnabled(QwtPlot::yRight));

    // Without areas the bar stays hidden with the simulation on.
    simulation->setActive(true);
    for (int id : scenario->filled().areas)
        removeNow(listener<Qel::ListenerAreaObject>(id));
    emit simulation->inputSignalChanged();
    EXPECT_FALSE(view->axisEnabled(QwtPlot::yRight));
}

// Limits a project holds that the adjuster's whole-dB boxes cannot show are shown rounded; the stored
// limits stay as they are until the user edits them, and the view and the adjuster do not answer each
// other.
TEST_F(TopViewEventsTest, LimitsTheAdjusterCannotShowAreShownRoundedAndStayStored)
{
    make(ScenarioFixture::Kind::Filled);
    simulation->setActive(true);
    emit simulation->inputSignalChanged();
    QSignalSpy changed(view, &TopViewWidget::splLimitsChanged);
    view->setSplLimits(72.4, 118.6);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(view->splLimits().minValue(), 72.4);
    EXPECT_EQ(view->axisAdjuster()->loBox()->value(), 72.0);
    EXPECT_EQ(view->axisAdjuster()->hiBox()->value(), 119.0);
    EXPECT_EQ(Qel::readText(*scenario->manager().scenario(), QStringLiteral("mapping_splrange_lo")).toDouble(), 72.4);
    // The user's edit goes through.
    view->axisAdjuster()->hiBox()->setValue(110.0);
    EXPECT_EQ(view->splLimits().minValue(), 72.0);
    EXPECT_EQ(view->splLimits().maxValue(), 110.0);
    EXPECT_EQ(Qel::readText(*scenario->manager().scenario(), QStringLiteral("mapping_splrange_hi")).toDouble(), 110.0);
}

TEST_F(TopViewEventsTest, TheTrackerShowsPlanCoordinatesExceptOverSystemsAndPositions)
{
    make(ScenarioFixture::Kind::Filled);
    auto *position = listener<Qel::ListenerPosition>(scenario->filled().positions[0]);
    auto *area = listener<Qel::ListenerAreaObject>(scenario->filled().areas[0]);
    Qel::writeText(*position, QStringLiteral("pos_x"), -40.0);
    Qel::writeText(*area, QStringLiteral("pos_x"), 40.0);
    view->fitToScenario();
    const QPointF empty(0, 30);
    hover(pixelOf(empty));
    EXPECT_EQ(trackerText(QPointF(1.234, -5.678)), QStringLiteral("x = 1.23 m | y = -5.68 m"));
    hover(pixelOf(area->xyPolygon().at(0)));
    ASSERT_EQ(view->currentlyHighlightedObject(), area);
    EXPECT_EQ(trackerText(QPointF(2, 3)), QStringLiteral("x = 2.00 m | y = 3.00 m"));
    hover(pixelOf(position->pos().toPointF()));
    ASSERT_EQ(view->currentlyHighlightedObject(), position);
    EXPECT_EQ(trackerText(QPointF(2, 3)), QString());
}

// The hover label goes with the mouse: leaving the view clears it.
TEST_F(TopViewEventsTest, LeavingTheViewClearsTheHoverLabel)
{
    make(ScenarioFixture::Kind::Filled);
    auto *position = listener<Qel::ListenerPosition>(scenario->filled().positions[0]);
    Qel::writeText(*position, QStringLiteral("pos_x"), -40.0);
    view->fitToScenario();
    hover(pixelOf(position->pos().toPointF()));
    ASSERT_EQ(view->currentlyHighlightedObject(), position);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(view, &leave);
    EXPECT_EQ(view->currentlyHighlightedObject(), nullptr);
}

TEST_F(TopViewEventsTest, TheCurrentObjectIsMarkedAndAGroupMarksItsMembers)
{
    make(ScenarioFixture::Kind::Filled);
    auto *group = qobject_cast<Qel::SpeakerGroupObject *>(devices->object(devices->rowById(scenario->filled().group)));
    ASSERT_NE(group, nullptr);
    auto *position = listener<Qel::ListenerPosition>(scenario->filled().positions[0]);
    view->setCurrentObject(position);
    EXPECT_TRUE(view->itemForObject(position)->isCurrent());
    view->setCurrentObject(group);
    EXPECT_FALSE(view->itemForObject(position)->isCurrent());
    const auto ringShown = [this](Qel::LoudspeakerSystemObject *s) {
        return static_cast<LoudspeakerPlotItem *>(view->itemForObject(s))->ring().isVisible();
    };
    for (Qel::LoudspeakerSystemObject *s : devices->speakerSystems())
        EXPECT_EQ(ringShown(s), group->members().contains(s));
    // A member leaving the group loses its ring at once; another current object clears all rings.
    ASSERT_FALSE(group->members().isEmpty());
    Qel::LoudspeakerSystemObject *member = group->members().first();
    group->toggleMember(member);
    EXPECT_FALSE(ringShown(member));
    group->toggleMember(member);
    EXPECT_TRUE(ringShown(member));
    view->setCurrentObject(nullptr);
    for (Qel::LoudspeakerSystemObject *s : devices->speakerSystems())
        EXPECT_FALSE(ringShown(s));
    group->toggleMember(member); // no longer watched
    group->toggleMember(member);
    EXPECT_FALSE(ringShown(member));
}

TEST_F(TopViewEventsTest, TheContextMenuHoldsTheActionsOfTheItemUnderTheMouse)
{
    make(ScenarioFixture::Kind::Filled);
    Qel::LoudspeakerSystemObject *speaker = system(scenario->filled().lineArray);
    Qel::writeText(*speaker, QStringLiteral("ls.pos_x"), -40.0);
    view->fitToScenario();
    const QList<QAction *> expected = view->itemForObject(speaker)->actions();
    ASSERT_FALSE(expected.isEmpty());
    QList<QAction *> shown;
    bool separatorFirst = false;
    int menus = 0;
    const auto openAt = [&](const QPointF &plan) {
        QTimer::singleShot(0, [&] {
            if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
                ++menus;
                shown = menu->actions();
                separatorFirst = !shown.isEmpty() && shown.first()->isSeparator();
                menu->close();
            }
        });
        const QPoint at = view->canvas()->mapToParent(pixelOf(plan));
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->mapToGlobal(at));
        QApplication::sendEvent(view, &event);
        QApplication::processEvents();
    };
    openAt(Zan::toVector3D(speaker->pos()).toPointF());
    ASSERT_EQ(menus, 1);
    ASSERT_EQ(shown.size(), expected.size() + 1);
    EXPECT_TRUE(separatorFirst);
    EXPECT_EQ(shown.mid(1), expected);
    openAt(QPointF(0, 30)); // nothing there: no menu
    EXPECT_EQ(menus, 1);
}

TEST_F(TopViewEventsTest, TheStylePropertiesReachTheGridAndThePicker)
{
    make(ScenarioFixture::Kind::Empty);
    const QColor grid(255, 255, 255, 25);
    view->setProperty("gridColor", grid);
    view->setProperty("fontColor", QColor(Qt::white));
    view->setProperty("rubberBandColor", QColor(255, 246, 232, 127));
    view->setProperty("rubberBandWidth", 2);
    EXPECT_EQ(view->property("gridColor").value<QColor>(), grid);
    const auto *picker = static_cast<ZanGui::StylablePlotPicker *>(view->picker());
    EXPECT_EQ(picker->trackerTextColor(), QColor(Qt::white));
    EXPECT_EQ(picker->rubberBandPen().color(), QColor(255, 246, 232, 127));
    EXPECT_EQ(picker->rubberBandPen().width(), 2);
    EXPECT_EQ(trackerText(QPointF(0, 0)).isEmpty(), false);
}

} // namespace
