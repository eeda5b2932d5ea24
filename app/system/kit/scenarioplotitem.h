#pragma once

#include <QList>
#include <QPointF>

#include <qwt_scale_map.h>

#include <utility>

class QAction;
class QwtPlot;

namespace Qel {
class AbstractPersistentObject;
}

// What the top and side views ask of the item that stands for one scenario object: hit tests, stacking,
// edit handles, context-menu actions and the object behind it; they tell it when it is highlighted
// (under the mouse), current (being edited) or when the scale changed. Not a Qwt item: concrete items
// own the Qwt items they draw with and attach them to the plot they were built for.
class ScenarioPlotItem
{
public:
    explicit ScenarioPlotItem(QwtPlot *plot);
    virtual ~ScenarioPlotItem();
    ScenarioPlotItem(const ScenarioPlotItem &) = delete;
    ScenarioPlotItem &operator=(const ScenarioPlotItem &) = delete;

    virtual void setHandlesShown(bool shown) = 0;
    // -1: none is current.
    virtual void setCurrentHandleId(int id) = 0;
    // p in the coordinates of the bottom and left axes; with the item's own pixel tolerance.
    virtual bool contains(const QPointF &p) const = 0;
    // (handle id, priority of that kind of handle); (-1, -1) when no handle lies at p.
    virtual std::pair<int, int> handleIdAtPosition(const QPointF &p) const = 0;
    // Among several hit items the greatest z wins.
    virtual double z() const = 0;
    // Owned by the object or the item, never by the menu.
    virtual QList<QAction *> actions() = 0;
    // Items with geometry constant in pixels re-place it.
    virtual void notifyScaleChange();
    // Null once the object is gone.
    virtual Qel::AbstractPersistentObject *object() const = 0;
    // After highlight or current changed.
    virtual void updateStyle() = 0;

    // Both restyle only on a change.
    void setHighlight(bool h);
    void setCurrent(bool c);
    bool isHighlighted() const { return highlight; }
    bool isCurrent() const { return current; }

    QwtScaleMap canvasMapX() const;
    QwtScaleMap canvasMapY() const;

protected:
    QwtPlot *plot;
    bool highlight = false;
    bool current = false;
};
