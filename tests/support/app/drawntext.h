#pragma once

// How wide a widget's text is drawn, from its pixels: the columns where the widget differs from itself
// without its text. A text cut or elided by a widget too narrow for it draws narrower than the same
// widget draws it with room beside.

#include <QImage>
#include <QRect>
#include <QString>
#include <QWidget>

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

namespace DrawnText {

// The columns (first, last) where the two pictures differ; (-1, -1) where they do not.
inline std::pair<int, int> differingColumns(const QImage &a, const QImage &b)
{
    std::pair<int, int> columns{-1, -1};
    for (int x = 0; x < a.width() && x < b.width(); ++x)
        for (int y = 0; y < a.height() && y < b.height(); ++y)
            if (a.pixel(x, y) != b.pixel(x, y)) {
                if (columns.first < 0)
                    columns.first = x;
                columns.second = x;
                break;
            }
    return columns;
}

// The columns (first, last) a widget draws its text in at its present size; (-1, -1) when it draws none.
// The text is text() and setText() (a button, a check box, a label) unless others are named (a group
// box's title()/setTitle()).
template <class Widget>
std::pair<int, int> columns(Widget *widget, QString (Widget::*get)() const = &Widget::text,
                            void (Widget::*set)(const QString &) = &Widget::setText)
{
    const QString text = (widget->*get)();
    const QImage shown = widget->grab().toImage();
    (widget->*set)(QString());
    const QImage bare = widget->grab().toImage();
    (widget->*set)(text);
    return differingColumns(shown, bare);
}

inline int width(const std::pair<int, int> &columns)
{
    return columns.first < 0 ? 0 : columns.second - columns.first + 1;
}

// The bounds of what a picture draws on its background (its most common colour), leaving out lines of
// another colour from edge to edge (borders, a grid): a text's ink inside a cell.
inline QRect inkRect(const QImage &picture)
{
    std::map<QRgb, int> counts;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            ++counts[picture.pixel(x, y)];
    if (counts.empty())
        return QRect();
    const QRgb background =
        std::max_element(counts.begin(), counts.end(), [](const auto &a, const auto &b) { return a.second < b.second; })->first;
    std::vector<int> inRow(picture.height()), inColumn(picture.width());
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixel(x, y) != background) {
                ++inRow[y];
                ++inColumn[x];
            }
    QRect ink;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixel(x, y) != background && inRow[y] < picture.width() && inColumn[x] < picture.height())
                ink |= QRect(x, y, 1, 1);
    return ink;
}

// The width of the same widget's text with room: three times as wide for the picture, then put back.
template <class Widget>
int roomyWidthPx(Widget *widget)
{
    const QRect geometry = widget->geometry();
    widget->resize(3 * geometry.width(), geometry.height());
    const int roomy = width(columns(widget));
    widget->setGeometry(geometry);
    return roomy;
}

} // namespace DrawnText
