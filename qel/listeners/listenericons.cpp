#include "qel/listeners/listenericons.h"

#include <QCache>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygon>

namespace Qel {

namespace {

QPixmap transparentPixmap(int width, int height)
{
    QPixmap pixmap(width, height);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// The outline pen of the area icons.
QPen areaPen(const QColor &border)
{
    return QPen(QBrush(border), 2.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

QPixmap polygonPixmap(const QColor &border, const QColor &fill, const QPolygon &outline)
{
    QPixmap pixmap = transparentPixmap(32, 20);
    QPainter painter(&pixmap);
    painter.setPen(areaPen(border));
    painter.setBrush(QBrush(fill, Qt::SolidPattern));
    painter.drawPolygon(outline, Qt::OddEvenFill);
    return pixmap;
}

} // namespace

QPixmap rectanglePixmap(const QColor &border, const QColor &fill)
{
    // The outlined rectangle covers the pixmap; it is cleared anyway so that no stale memory shows.
    QPixmap pixmap = transparentPixmap(32, 15);
    QPainter painter(&pixmap);
    painter.setPen(areaPen(border));
    painter.setBrush(QBrush(fill, Qt::SolidPattern));
    const QRect rect = pixmap.rect().adjusted(1, 1, -1, -1);
    painter.drawRects(&rect, 1);
    return pixmap;
}

QPixmap trapeziumPixmap(const QColor &border, const QColor &fill)
{
    return polygonPixmap(border, fill, QPolygon({{6, 1}, {26, 1}, {31, 18}, {1, 18}, {6, 1}}));
}

QPixmap rightTrapeziumPixmap(const QColor &border, const QColor &fill)
{
    return polygonPixmap(border, fill, QPolygon({{1, 1}, {21, 1}, {31, 18}, {1, 18}, {1, 1}}));
}

QPixmap circularSectorPixmap(const QColor &border, const QColor &fill)
{
    QPixmap pixmap = transparentPixmap(32, 22);
    const int radius = pixmap.width() - 3;
    QPainter painter(&pixmap);
    painter.setPen(areaPen(border));
    painter.setBrush(QBrush(fill, Qt::SolidPattern));
    painter.drawPie(QRect(1 - radius, pixmap.height() / 2 - radius, 2 * radius, 2 * radius), -320, 640);
    return pixmap;
}

QPixmap annularSectorPixmap(const QColor &border, const QColor &fill)
{
    QPixmap pixmap = transparentPixmap(32, 22);
    const QRectF outer(-15, 1, 62, 62);
    const QRectF inner(0, 16, 32, 32);
    QPainterPath path;
    path.arcMoveTo(outer, 120);
    path.arcTo(inner, 120, -60);
    path.arcTo(outer, 60, 60);
    QPainter painter(&pixmap);
    painter.setPen(areaPen(border));
    painter.setBrush(QBrush(fill, Qt::SolidPattern));
    painter.drawPath(path);
    return pixmap;
}

QPixmap positionPinPixmap(const QColor &border, const QColor &fill)
{
    constexpr int w = 23;
    constexpr int h = 32;
    QPixmap pixmap = transparentPixmap(w, h);
    const QRectF head(1, 1, w - 2, w - 1);
    const QPointF tip[] = {{4.5, w - 3}, {w / 2.0, h - 1}, {w - 4.5, w - 3}};
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QBrush(fill, Qt::SolidPattern));
    painter.drawChord(head, -800, 4480);
    painter.drawPolygon(tip, 3, Qt::OddEvenFill);
    painter.setPen(QPen(QBrush(border), 2.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawArc(head, -800, 4480);
    painter.drawPolyline(tip, 3);
    return pixmap;
}

QIcon listenerObjectIcon(ListenerPixmapPainter paint, const QColor &fill, const QColor &border,
                         const QColor &borderActive)
{
    // Objects of one look share one icon, and with it the pixmaps the views scale from it: a scenario of
    // 20,000 positions painted and scaled an icon for each. Bounded, as stored colours are outside input.
    static QCache<QByteArray, QIcon> shared(256);
    QByteArray key = QByteArray::number(quintptr(paint), 16);
    for (const QColor &colour : {fill, border, borderActive})
        key += ':' + QByteArray::number(colour.rgba64(), 16);
    if (const QIcon *icon = shared.object(key))
        return *icon;
    auto *icon = new QIcon(paint(border, fill));
    icon->addPixmap(paint(borderActive, fill), QIcon::Active, QIcon::Off);
    const QIcon made = *icon;
    shared.insert(key, icon);
    return made;
}

} // namespace Qel
