// The plot item interface through a test item: restyling only on a change, the canvas maps of its plot.

#include "app/system/kit/scenarioplotitem.h"

#include <qwt_plot.h>

#include <gtest/gtest.h>

namespace {

// The smallest item that can be created: the overrides give inert answers, and only updateStyle()
// leaves a trace, by counting its calls.
class CountingItem : public ScenarioPlotItem
{
public:
    using ScenarioPlotItem::ScenarioPlotItem;

    void setHandlesShown(bool) override {}
    void setCurrentHandleId(int) override {}
    bool contains(const QPointF &) const override { return false; }
    // The pair of -1 stands for no handle at that position.
    std::pair<int, int> handleIdAtPosition(const QPointF &) const override { return {-1, -1}; }
    double z() const override { return 0.0; }
    QList<QAction *> actions() override { return {}; }
    Qel::AbstractPersistentObject *object() const override { return nullptr; }
    void updateStyle() override { ++restyles; }

    int restyles = 0;
};

TEST(ScenarioPlotItem, HighlightAndCurrentRestyleOnlyOnAChange)
{
    QwtPlot plot;
    CountingItem item(&plot);
    EXPECT_FALSE(item.isHighlighted());
    EXPECT_FALSE(item.isCurrent());
    // Already the initial state, so setting it must not restyle.
    item.setHighlight(false);
    EXPECT_EQ(item.restyles, 0);
    item.setHighlight(true);
    item.setHighlight(true);
    // The repeated call adds nothing.
    EXPECT_EQ(item.restyles, 1);
    EXPECT_TRUE(item.isHighlighted());
    item.setCurrent(true);
    item.setCurrent(true);
    EXPECT_EQ(item.restyles, 2);
    item.setHighlight(false);
    item.setCurrent(false);
    // Two restyles so far plus one for each flag switched off; the flags are tracked separately.
    EXPECT_EQ(item.restyles, 4);
    item.notifyScaleChange();
    // A change of scale alone does not restyle this item.
    EXPECT_EQ(item.restyles, 4);
}

TEST(ScenarioPlotItem, CanvasMapsAreThoseOfTheBottomAndLeftAxes)
{
    QwtPlot plot;
    plot.setAxisScale(QwtPlot::xBottom, -10.0, 30.0);
    plot.setAxisScale(QwtPlot::yLeft, 2.0, 4.0);
    // A range unlike the bottom axis, so that reading the wrong x axis would show.
    plot.setAxisScale(QwtPlot::xTop, 100.0, 200.0);
    plot.resize(400, 300);
    // The new scales reach the axes' maps only with the replot, so it comes before the maps are
    // read.
    plot.replot();
    CountingItem item(&plot);
    EXPECT_EQ(item.canvasMapX().s1(), -10.0);
    EXPECT_EQ(item.canvasMapX().s2(), 30.0);
    EXPECT_EQ(item.canvasMapY().s1(), 2.0);
    EXPECT_EQ(item.canvasMapY().s2(), 4.0);
    EXPECT_EQ(item.handleIdAtPosition(QPointF(0, 3)), std::make_pair(-1, -1));
}

} // namespace
