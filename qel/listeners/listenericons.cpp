/*
 * Paints the shapes that stand for listener objects and wraps them in icons repainted at the size
 * a view asks for. listenerObjectIcon looks up the painter function and its three colours in a
 * shared cache and, on a miss, builds an engine round them. The engine turns a requested size into
 * a scale, calls the painter and keeps the pixmap. The painters work in fixed design coordinates
 * on a ScaledCanvas, which does the scaling.
 */
#include "qel/listeners/listenericons.h"

#include <QCache>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygon>

namespace Qel {

namespace {

// A cleared pixmap of the design size at the scale, and a painter on it that draws in design pixels.
struct ScaledCanvas
{
    // Each side is at least one pixel, since a painter cannot begin on an empty pixmap: 15 at
    // scale 0.02 is 0.3, rounds to 0 and is raised to 1.
    ScaledCanvas(int widthPx, int heightPx, qreal scale)
        : pixmap(qMax(1, qRound(widthPx * scale)), qMax(1, qRound(heightPx * scale)))
    {
        pixmap.fill(Qt::transparent);
        painter.begin(&pixmap);
        painter.scale(scale, scale);
    }

    QPixmap finished()
    {
        // Ended before the pixmap is copied out, as a pixmap should not be copied while it is
        // painted on.
        painter.end();
        return pixmap;
    }

    // Declared before the painter, so that it is destroyed after it.
    QPixmap pixmap;
    QPainter painter;
};

// The outline pen of the area icons.
QPen areaPen(const QColor &border)
{
    return QPen(QBrush(border), 2.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

QPixmap polygonPixmap(const QColor &border, const QColor &fill, const QPolygon &outline, qreal scale)
{
    ScaledCanvas canvas(32, 20, scale);
    canvas.painter.setPen(areaPen(border));
    canvas.painter.setBrush(QBrush(fill, Qt::SolidPattern));
    canvas.painter.drawPolygon(outline, Qt::OddEvenFill);
    return canvas.finished();
}

// Draws the shape anew at every size asked for, so that a list or a view at the program's scale shows
// it sharp; the pixmaps of the sizes asked for are kept.
class ListenerIconEngine : public QIconEngine
{
public:
    // Paints once at scale 1 just to learn the design size, from which later scales are taken.
    ListenerIconEngine(ListenerPixmapPainter paint, const QColor &fill, const QColor &border, const QColor &borderActive)
        : m_paint(paint)
        , m_fill(fill)
        , m_border(border)
        , m_borderActive(borderActive)
        , m_designSize(paint(border, fill, 1.0).size())
    {
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State) override
    {
        // A 32 x 15 shape asked for at 18 x 18 fits as 18 x 8: the height is cut, not rounded. A
        // side cut to 0 gives a null pixmap.
        const QSize fitted = m_designSize.scaled(size, Qt::KeepAspectRatio);
        if (fitted.isEmpty())
            return QPixmap();
        const bool active = mode == QIcon::Active;
        // Width, height and the active flag packed into one number: 64 x 30 active is (64 << 16 |
        // 30) << 1 | 1 = 8388669. The other modes share the normal pixmap.
        const quint64 key = quint64(quint32(fitted.width()) << 16 | quint32(fitted.height())) << 1 | quint64(active);
        auto found = m_drawn.constFind(key);
        if (found == m_drawn.constEnd()) {
            const qreal scale = qMin(qreal(size.width()) / m_designSize.width(), qreal(size.height()) / m_designSize.height());
            found = m_drawn.insert(key, m_paint(active ? m_borderActive : m_border, m_fill, scale));
        }
        return *found;
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        const QPixmap drawn = pixmap(rect.size(), mode, state);
        painter->drawPixmap(rect.x() + (rect.width() - drawn.width()) / 2, rect.y() + (rect.height() - drawn.height()) / 2,
                            drawn);
    }

    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        return m_designSize.scaled(size, Qt::KeepAspectRatio);
    }

    QIconEngine *clone() const override { return new ListenerIconEngine(*this); }

private:
    ListenerPixmapPainter m_paint;
    QColor m_fill, m_border, m_borderActive;
    QSize m_designSize;
    QHash<quint64, QPixmap> m_drawn;
};

} // namespace

QPixmap rectanglePixmap(const QColor &border, const QColor &fill, qreal scale)
{
    // The outlined rectangle covers the pixmap; it is cleared anyway so that no stale memory shows.
    ScaledCanvas canvas(32, 15, scale);
    canvas.painter.setPen(areaPen(border));
    canvas.painter.setBrush(QBrush(fill, Qt::SolidPattern));
    const QRect rect = QRect(0, 0, 32, 15).adjusted(1, 1, -1, -1);
    canvas.painter.drawRects(&rect, 1);
    return canvas.finished();
}

QPixmap trapeziumPixmap(const QColor &border, const QColor &fill, qreal scale)
{
    return polygonPixmap(border, fill, QPolygon({{6, 1}, {26, 1}, {31, 18}, {1, 18}, {6, 1}}), scale);
}

QPixmap rightTrapeziumPixmap(const QColor &border, const QColor &fill, qreal scale)
{
    return polygonPixmap(border, fill, QPolygon({{1, 1}, {21, 1}, {31, 18}, {1, 18}, {1, 1}}), scale);
}

QPixmap circularSectorPixmap(const QColor &border, const QColor &fill, qreal scale)
{
    constexpr int w = 32;
    constexpr int h = 22;
    constexpr int radius = w - 3;
    ScaledCanvas canvas(w, h, scale);
    canvas.painter.setPen(areaPen(border));
    canvas.painter.setBrush(QBrush(fill, Qt::SolidPattern));
    // The circle's centre is at (1, 11), on the left edge. Angles count in sixteenths of a degree,
    // so the slice starts at -20 degrees and spans 40; its half height, 29 * sin 20 = 9.9, plus
    // the pen just fits the 22 rows.
    canvas.painter.drawPie(QRect(1 - radius, h / 2 - radius, 2 * radius, 2 * radius), -320, 640);
    return canvas.finished();
}

QPixmap annularSectorPixmap(const QColor &border, const QColor &fill, qreal scale)
{
    const QRectF outer(-15, 1, 62, 62);
    const QRectF inner(0, 16, 32, 32);
    QPainterPath path;
    // Both circles centre on (16, 32), below the canvas, with radii 31 and 16. The path goes in
    // from the outer circle at 120 degrees, clockwise along the inner one to 60, then out and back
    // to the start; the opposite sweeps keep the outline from crossing itself.
    path.arcMoveTo(outer, 120);
    path.arcTo(inner, 120, -60);
    path.arcTo(outer, 60, 60);
    ScaledCanvas canvas(32, 22, scale);
    canvas.painter.setPen(areaPen(border));
    canvas.painter.setBrush(QBrush(fill, Qt::SolidPattern));
    canvas.painter.drawPath(path);
    return canvas.finished();
}

QPixmap positionPinPixmap(const QColor &border, const QColor &fill, qreal scale)
{
    constexpr int w = 23;
    constexpr int h = 32;
    const QRectF head(1, 1, w - 2, w - 1);
    const QPointF tip[] = {{4.5, w - 3}, {w / 2.0, h - 1}, {w - 4.5, w - 3}};
    ScaledCanvas canvas(w, h, scale);
    QPainter &painter = canvas.painter;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QBrush(fill, Qt::SolidPattern));
    // The arc starts at -50 degrees and spans 280, leaving 80 open at the bottom for the tip. Both
    // parts are filled without a pen and outlined afterwards with open lines, so no stroke crosses
    // the seam between them.
    painter.drawChord(head, -800, 4480);
    painter.drawPolygon(tip, 3, Qt::OddEvenFill);
    painter.setPen(QPen(QBrush(border), 2.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawArc(head, -800, 4480);
    painter.drawPolyline(tip, 3);
    return canvas.finished();
}

QIcon listenerObjectIcon(ListenerPixmapPainter paint, const QColor &fill, const QColor &border,
                         const QColor &borderActive)
{
    // Objects of one look share one icon, and with it the pixmaps the views draw of it: a scenario of
    // 20,000 positions painted an icon for each. Bounded, as stored colours are outside input.
    static QCache<QByteArray, QIcon> shared(256);
    QByteArray key = QByteArray::number(quintptr(paint), 16);
    for (const QColor &colour : {fill, border, borderActive})
        key += ':' + QByteArray::number(colour.rgba64(), 16);
    if (const QIcon *icon = shared.object(key))
        return *icon;
    auto *icon = new QIcon(new ListenerIconEngine(paint, fill, border, borderActive));
    // Copied before the insert, because the cache takes ownership of the pointer and may delete
    // it.
    const QIcon made = *icon;
    shared.insert(key, icon);
    return made;
}

} // namespace Qel
