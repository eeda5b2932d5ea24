/*
 * Computes the program-wide factor from screen resolution and application font, and applies it to
 * design pixels; until init() has run, the factor 1.0 leaves sizes unchanged.
 */
#include "zangui/scaling/scaler.h"

#include <QApplication>
#include <QFontMetrics>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace ZanGui {

double Scaler::factor = 1.0;

namespace {
constexpr double ReferenceDpi = 96.0;
constexpr double ReferencePointSize = 8.25;
} // namespace

void Scaler::init(double maxFontPointSize)
{
    double pointSize = QApplication::font().pointSizeF();
    if (pointSize <= 0) // a font set in pixels has no point size
        pointSize = ReferencePointSize;
    pointSize = std::min(pointSize, maxFontPointSize);
    const QScreen *screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInch() : ReferenceDpi;
    // At 120 DPI with a 9.9 pt font this is 1.25 * 1.2 = 1.5; px(25) then gives 37.5, rounded to
    // 38.
    factor = dpi / ReferenceDpi * pointSize / ReferencePointSize;
}

int Scaler::px(int n) const
{
    return static_cast<int>(std::lround(n * factor));
}

double Scaler::pxF(int n) const
{
    return n * factor;
}

QSize Scaler::size(const QSize &designSize) const
{
    return QSize(px(designSize.width()), px(designSize.height()));
}

int Scaler::chars(int n) const
{
    // The font's own metrics already reflect its size, so the factor is not applied again.
    const QFontMetrics metrics(m_widget ? m_widget->font() : QApplication::font());
    return n * metrics.averageCharWidth();
}

} // namespace ZanGui
