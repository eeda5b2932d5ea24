#pragma once

// Where a main window opens, kept between runs in QSettings ("windows/<name>/geometry", as
// QWidget::saveGeometry writes it: size, position, the maximised state). Without a kept placement the window
// opens at its opening size, no larger than its screen's available geometry, centred there.

class QRect;
class QSize;
class QString;
class QWidget;

namespace WindowPlacement {

// The opening rectangle on a screen area of a window that wants openingSize and cannot be smaller than
// minimumSize: centred, no larger than the area unless the minimum is.
QRect fitted(const QRect &available, const QSize &openingSize, const QSize &minimumSize);
// Before the first show: places the window, and keeps its placement each time it is hidden or closed.
void remember(QWidget *window, const QString &name, const QSize &openingSize);

} // namespace WindowPlacement
