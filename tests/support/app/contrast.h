#pragma once

// The contrast of what a view draws against its canvas, as a reader sees it: a colour with alpha laid
// over the background, and the ratio of relative luminances (sRGB), 1 to 21.

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace Contrast {

inline QColor over(const QColor &top, const QColor &background)
{
    const double a = top.alphaF();
    const auto mix = [a](double t, double b) { return a * t + (1.0 - a) * b; };
    return QColor::fromRgbF(mix(top.redF(), background.redF()), mix(top.greenF(), background.greenF()),
                            mix(top.blueF(), background.blueF()));
}

inline double luminance(const QColor &c)
{
    const auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

// Of the colour (with its alpha) drawn on the opaque background.
inline double ratio(const QColor &drawn, const QColor &background)
{
    const double a = luminance(over(drawn, background)), b = luminance(background);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// What shows behind a canvas near its top left corner, in the window that holds it (a canvas paints no
// background of its own).
inline QColor behind(QWidget *canvas)
{
    QWidget *window = canvas->window();
    return window->grab().toImage().pixelColor(canvas->mapTo(window, QPoint(2, 2)));
}

// The strongest contrast of any pixel of the area (within the picture) against the area's top left one:
// what a reader gets from what is drawn there on the background beside it.
inline double strongestIn(const QImage &picture, const QRect &area)
{
    const QRect inside = area.intersected(picture.rect());
    if (inside.isEmpty())
        return 1.0;
    const QColor background = picture.pixelColor(inside.topLeft());
    double best = 1.0;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            best = std::max(best, ratio(picture.pixelColor(x, y), background));
    return best;
}

} // namespace Contrast
