#include "app/common/readablecolour.h"

#include <QPalette>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

double luminance(const QColor &c)
{
    const auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

double worst(const QColor &colour, const QList<QColor> &backgrounds)
{
    double least = 21.0;
    for (const QColor &background : backgrounds)
        least = std::min(least, ReadableColour::contrast(colour, background));
    return least;
}

} // namespace

namespace ReadableColour {

double contrast(const QColor &a, const QColor &b)
{
    const double x = luminance(a), y = luminance(b);
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

QColor on(const QColor &colour, const QList<QColor> &backgrounds, double ratio)
{
    if (backgrounds.isEmpty() || worst(colour, backgrounds) >= ratio)
        return colour;
    // Lighter on dark backgrounds, darker on light ones; in steps of lightness, the hue kept.
    double mean = 0.0;
    for (const QColor &background : backgrounds)
        mean += luminance(background) / backgrounds.size();
    const int step = mean < 0.18 ? 1 : -1;
    const QColor hsl = colour.toHsl();
    QColor best = colour;
    for (int lightness = hsl.lightness(); lightness >= 0 && lightness <= 255; lightness += step) {
        best = QColor::fromHsl(hsl.hslHue(), hsl.hslSaturation(), lightness, colour.alpha()).toRgb();
        if (worst(best, backgrounds) >= ratio)
            return best;
    }
    return best;
}

QColor asTextOf(const QColor &colour, const QWidget *widget, double ratio)
{
    const QPalette &palette = widget->palette();
    return on(colour, {palette.color(QPalette::Base), palette.color(QPalette::Button), palette.color(QPalette::Window)},
              ratio);
}

} // namespace ReadableColour
