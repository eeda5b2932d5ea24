#pragma once

// The painted icons of listener objects. Each pixmap function draws its shape outlined in border and
// filled with fill; listenerObjectIcon makes the icon the views show from one of them.

#include <QColor>
#include <QIcon>
#include <QPixmap>

namespace Qel {

using ListenerPixmapPainter = QPixmap (*)(const QColor &border, const QColor &fill);

QPixmap rectanglePixmap(const QColor &border, const QColor &fill);
QPixmap trapeziumPixmap(const QColor &border, const QColor &fill);
QPixmap rightTrapeziumPixmap(const QColor &border, const QColor &fill);
QPixmap circularSectorPixmap(const QColor &border, const QColor &fill);
QPixmap annularSectorPixmap(const QColor &border, const QColor &fill);
// The pin of a listener position.
QPixmap positionPinPixmap(const QColor &border, const QColor &fill);

// An icon whose normal pixmap is outlined in border and whose active (off) pixmap in borderActive.
QIcon listenerObjectIcon(ListenerPixmapPainter paint, const QColor &fill, const QColor &border,
                         const QColor &borderActive);

} // namespace Qel
