#pragma once

// Where a main window opens, kept between runs in QSettings ("windows/<name>/geometry", as
// QWidget::saveGeometry writes it: size, position, the maximised state). Without a kept placement the window
// opens at its opening size, no larger than its screen's available geometry, centred there.

class QMargins;
class QRect;
class QSize;
class QString;
class QWidget;

namespace WindowPlacement {

// The opening rectangle on a screen area of a window that wants openingSize and cannot be smaller than
// minimumSize: centred, no larger than the area unless the minimum is.
QRect fitted(const QRect &available, const QSize &openingSize, const QSize &minimumSize);
// The client rectangle of a window at geometry whose frame (the window manager's, frameMargins around the
// client area) is moved and, if need be, shrunk into the area; unchanged where the frame already fits.
// Never smaller than minimumSize: then it starts at the area's top left.
QRect frameInside(const QRect &available, const QMargins &frameMargins, const QRect &geometry,
                  const QSize &minimumSize);
// The largest client area window can take on its screen with the frame it has (before its first show, or
// without a window manager, the whole available size).
QSize clientRoom(const QWidget *window);
// Before the first show: places the window, and keeps its placement each time it is hidden or closed.
// Once the window manager has framed it, a frame that stands outside the screen's area is brought inside.
void remember(QWidget *window, const QString &name, const QSize &openingSize);

} // namespace WindowPlacement
