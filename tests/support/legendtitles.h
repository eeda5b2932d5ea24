#pragma once

// The titles of a plot's legend entries in the order the legend draws them, row by row, joined by spaces:
// the plot is drawn first, as the legend lays its entries out only then.

#include <QRect>
#include <QString>
#include <QWidget>

#include <qwt_plot.h>
#include <qwt_plot_legenditem.h>

#include <algorithm>
#include <string>
#include <utility>

// The boxes of a legend's entries as it lays them out, row by row, each with the item it names.
inline QList<std::pair<QRect, const QwtPlotItem *>> legendBoxesInOrder(const QwtPlotLegendItem *legend)
{
    QList<std::pair<QRect, const QwtPlotItem *>> boxes;
    for (const QwtPlotItem *item : legend->plotItems())
        for (const QRect &box : legend->legendGeometries(item))
            boxes.append({box, item});
    std::sort(boxes.begin(), boxes.end(), [](const auto &a, const auto &b) {
        return std::make_pair(a.first.top(), a.first.left()) < std::make_pair(b.first.top(), b.first.left());
    });
    return boxes;
}

inline std::string legendTitlesAsDrawn(QwtPlot *plot, const QwtPlotLegendItem *legend)
{
    plot->replot();
    plot->canvas()->grab();
    QStringList titles;
    for (const auto &[box, item] : legendBoxesInOrder(legend))
        titles.append(item->title().text());
    return titles.join(QLatin1Char(' ')).toStdString();
}
