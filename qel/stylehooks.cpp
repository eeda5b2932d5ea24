#include "qel/stylehooks.h"

#include <QPainter>

namespace Qel {

namespace {

// The defaults: a blue primary curve and a colour series stepping round the hue circle.
constexpr int SeriesBaseHue = 210;
constexpr int SeriesHueStepDeg = 47;

const StyleHooks *registeredHooks = nullptr;

} // namespace

StyleHooks::~StyleHooks() = default;

QIcon StyleHooks::icon(const QString &, Zan::IconColourScheme, const QString &) const
{
    return QIcon();
}

QColor StyleHooks::primaryCurveColour() const
{
    return QColor::fromHsv(SeriesBaseHue, 200, 220);
}

QColor StyleHooks::drawOnButtonColour() const
{
    return QColor(Qt::black);
}

QColor StyleHooks::listenerColour(int k) const
{
    // Wrapped into 0..359 for negative k too.
    const int hue = ((SeriesBaseHue + k % 360 * SeriesHueStepDeg) % 360 + 360) % 360;
    return QColor::fromHsv(hue, 200, 220);
}

QColor StyleHooks::listenerObjectBorder() const
{
    return QColor(Qt::darkGray);
}

QColor StyleHooks::listenerObjectBorderActive() const
{
    return QColor(Qt::black);
}

QColor StyleHooks::eqCurveColourForListener(const QColor &listenerColour) const
{
    return listenerColour;
}

QPixmap StyleHooks::padPixmapToSize(const QPixmap &pixmap, const QSize &size) const
{
    QPixmap padded(size);
    padded.fill(Qt::transparent);
    QPainter painter(&padded);
    painter.drawPixmap((size.width() - pixmap.width()) / 2, (size.height() - pixmap.height()) / 2, pixmap);
    return padded;
}

QColor StyleHooks::alertFontColour() const
{
    return QColor(Qt::red);
}

QColor StyleHooks::semiAlertFontColour() const
{
    return QColor(0xE0, 0x80, 0x00);
}

QColor StyleHooks::tableFontColourWeak() const
{
    return QColor(Qt::gray);
}

QSize StyleHooks::tableCellSizeForTextOfLength(int n) const
{
    // About an average character of the default 10-pixel font, plus the cell margins.
    constexpr int CharWidthPx = 7;
    constexpr int MarginPx = 8;
    constexpr int RowHeightPx = 22;
    return QSize(n * CharWidthPx + MarginPx, RowHeightPx);
}

int StyleHooks::px(int designPx) const
{
    return designPx;
}

QPixmap listIconPixmap(const QIcon &icon, int designSidePx)
{
    const StyleHooks &hooks = styleHooks();
    const QSize square(hooks.px(designSidePx), hooks.px(designSidePx));
    QSize largest;
    for (const QSize &size : icon.availableSizes())
        if (size.width() * size.height() > largest.width() * largest.height())
            largest = size;
    // An icon of no fixed sizes (a drawing) is drawn at the square itself.
    QPixmap drawn = icon.pixmap(largest.isValid() ? largest : square);
    if (!drawn.isNull() && drawn.size() != drawn.size().scaled(square, Qt::KeepAspectRatio))
        drawn = drawn.scaled(square, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return hooks.padPixmapToSize(drawn, square);
}

const StyleHooks &styleHooks()
{
    static const StyleHooks defaults;
    return registeredHooks ? *registeredHooks : defaults;
}

void setStyleHooks(const StyleHooks *hooks)
{
    registeredHooks = hooks;
}

} // namespace Qel
