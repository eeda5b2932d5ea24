/*
 * Finds a variant of a colour that can be read on several backgrounds by stepping its HSL
 * lightness and measuring the worst contrast after each step.
 */
#include "app/common/readablecolour.h"

#include "zangui/style/contrast.h"

#include <QPalette>
#include <QWidget>

#include <algorithm>

namespace {

double worst(const QColor &colour, const QList<QColor> &backgrounds)
{
    // 21 is the contrast of black on white, the highest there is, so each background can only
    // lower it.
    double least = 21.0;
    for (const QColor &background : backgrounds)
        least = std::min(least, ZanGui::contrastRatio(colour, background));
    return least;
}

} // namespace

namespace ReadableColour {

QColor on(const QColor &colour, const QList<QColor> &backgrounds, double ratio)
{
    if (backgrounds.isEmpty() || worst(colour, backgrounds) >= ratio)
        return colour;
    // Lighter on dark backgrounds, darker on light ones; in steps of lightness, the hue kept.
    double mean = 0.0;
    for (const QColor &background : backgrounds)
        mean += ZanGui::relativeLuminance(background) / backgrounds.size();
    // Backgrounds of luminance 0.02 and 0.10 average 0.06, so the colour gets lighter; 0.9 and 0.8
    // average 0.85, so it gets darker.
    const int step = mean < 0.18 ? 1 : -1;
    const QColor hsl = colour.toHsl();
    QColor best = colour;
    for (int lightness = hsl.lightness(); lightness >= 0 && lightness <= 255; lightness += step) {
        best = QColor::fromHsl(hsl.hslHue(), hsl.hslSaturation(), lightness, colour.alpha()).toRgb();
        if (worst(best, backgrounds) >= ratio)
            return best;
    }
    // No step reached the ratio: the last one tried, white or black, is returned although it falls
    // short.
    return best;
}

QColor asTextOf(const QColor &colour, const QWidget *widget, double ratio)
{
    const QPalette &palette = widget->palette();
    return on(colour, {palette.color(QPalette::Base), palette.color(QPalette::Button), palette.color(QPalette::Window)},
              ratio);
}

} // namespace ReadableColour
