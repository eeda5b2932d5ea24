/*
 * Keeps an item's highlight and current flags and restyles it when one flips; the flag is stored
 * before updateStyle runs, so the override reads the new value. Canvas maps are fetched from the
 * plot at each call.
 */
#include "app/system/kit/scenarioplotitem.h"

#include <qwt_plot.h>

ScenarioPlotItem::ScenarioPlotItem(QwtPlot *plot)
    : plot(plot)
{
}

ScenarioPlotItem::~ScenarioPlotItem() = default;

void ScenarioPlotItem::notifyScaleChange() {}

void ScenarioPlotItem::setHighlight(bool h)
{
    if (h == highlight)
        return;
    highlight = h;
    updateStyle();
}

void ScenarioPlotItem::setCurrent(bool c)
{
    if (c == current)
        return;
    current = c;
    updateStyle();
}

QwtScaleMap ScenarioPlotItem::canvasMapX() const
{
    return plot->canvasMap(QwtPlot::xBottom);
}

QwtScaleMap ScenarioPlotItem::canvasMapY() const
{
    return plot->canvasMap(QwtPlot::yLeft);
}
