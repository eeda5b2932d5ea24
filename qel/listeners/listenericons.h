#pragma once

// The painted icons of listener objects. Each pixmap function draws its shape outlined in border and
// filled with fill, at scale times its design size; listenerObjectIcon makes the icon the views show from
// one of them, drawn anew at each size asked for (never a small drawing scaled up).

#include <QColor>
#include <QIcon>
#include <QPixmap>

namespace Qel {

using ListenerPixmapPainter = QPixmap (*)(const QColor &border, const QColor &fill, qreal scale);

QPixmap rectanglePixmap(const QColor &border, const QColor &fill, qreal scale = 1.0);
QPixmap trapeziumPixmap(const QColor &border, const QColor &fill, qreal scale = 1.0);
QPixmap rightTrapeziumPixmap(const QColor &border, const QColor &fill, qreal scale = 1.0);
QPixmap circularSectorPixmap(const QColor &border, const QColor &fill, qreal scale = 1.0);
QPixmap annularSectorPixmap(const QColor &border, const QColor &fill, qreal scale = 1.0);
// The pin of a listener position.
QPixmap positionPinPixmap(const QColor &border, const QColor &fill, qreal scale = 1.0);

// An icon whose normal pixmap is outlined in border and whose active (off) pixmap in borderActive.
QIcon listenerObjectIcon(ListenerPixmapPainter paint, const QColor &fill, const QColor &border,
                         const QColor &borderActive);

} // namespace Qel
