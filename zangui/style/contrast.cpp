/*
 * Measures luminance and contrast, and uses them to choose colours that remain visible: lines are
 * paled step by step, text falls back to black or white.
 */
#include "zangui/style/contrast.h"

#include <QColor>

#include <algorithm>
#include <cmath>

namespace ZanGui {

namespace {

constexpr double ReadableRatio = 4.5;
// A colour of this luminance, at 0.8 over rgb(51, 51, 51), is 3.3:1 from it.
constexpr double MinLineLuminance = 0.3;
constexpr int SaturationStep = 10;

// Undoes the sRGB encoding of a channel from 0 to 1; 51 / 255 = 0.2 becomes about 0.033.
double linear(double channel)
{
    return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

} // namespace

double relativeLuminance(const QColor &colour)
{
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}

double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor lineColourOnDarkCanvas(const QColor &colour)
{
    QColor paled = colour;
    for (int saturation = colour.hsvSaturation(); saturation > 0 && relativeLuminance(paled) < MinLineLuminance;) {
        // Pure blue, luminance 0.07, stops at saturation 115. Stopping at 0 keeps fromHsv() in
        // range and ends the loop for dark colours, whose value is not raised.
        saturation = std::max(0, saturation - SaturationStep);
        paled = QColor::fromHsv(colour.hsvHue(), saturation, colour.value(), colour.alpha());
    }
    return paled;
}

QColor readableTextColour(const QColor &background, const QColor &preferred)
{
    if (contrastRatio(background, preferred) >= ReadableRatio)
        return preferred;
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    // The better of the two reaches at least about 4.58:1 on every background.
    return contrastRatio(background, black) >= contrastRatio(background, white) ? black : white;
}

} // namespace ZanGui
