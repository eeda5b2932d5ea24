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

inline std::string legendTitlesAsDrawn(QwtPlot *plot, const QwtPlotLegendItem *legend)
{
    plot->replot();
    plot->canvas()->grab();
    QList<std::pair<QRect, QString>> entries;
    for (const QwtPlotItem *item : legend->plotItems())
        for (const QRect &box : legend->legendGeometries(item))
            entries.append({box, item->title().text()});
    std::sort(entries.begin(), entries.end(), [](const auto &a, const auto &b) {
        return std::make_pair(a.first.top(), a.first.left()) < std::make_pair(b.first.top(), b.first.left());
    });
    QStringList titles;
    for (const auto &entry : entries)
        titles.append(entry.second);
    return titles.join(QLatin1Char(' ')).toStdString();
}
