#pragma once

// Where a window opens, and that its frame, title bar included, lies on its screen.
//
// Main windows keep their placement between runs in QSettings ("windows/<name>/geometry", as
// QWidget::saveGeometry writes it: size, position, the maximised state). Without a kept placement a window
// opens at its opening size, no larger than the room its screen's available geometry leaves inside the
// window manager's frame, centred there. The frame is known only once a window is shown, so before that it
// is taken from a window already framed (the window it opens over, the active one); on the window's first
// show the frame it got is checked again and a frame outside the area is brought inside.

#include <memory>

class QMargins;
class QObject;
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
// The largest client area window can take on its screen with the frame it has or, not framed yet, is
// expected to get (without a window manager, the whole available size).
QSize clientRoom(const QWidget *window);

// The least client width at which the window manager's title bar shows the window's title whole: its text
// in the wider of the window's font and the desktop's own font in bold (a window manager writes titles in
// its font, not the program's), beside the bar's icon and three buttons, each about as wide as the bar is
// high (the frame's top margin, expected as above, else the text's line height and a half).
int titleBarWidth(const QWidget *window);

// Before the first show: places the window, and keeps its placement each time it is hidden or closed.
void remember(QWidget *window, const QString &name, const QSize &openingSize);
// Before the first show of a window that keeps no placement (a controller window, a dialog): its minimum
// size capped to its room and its size to openingSize within the room; a main window is centred on its
// screen, a dialog left where its parent puts it.
void fit(QWidget *window, const QSize &openingSize);
// While the returned object lives, every file dialog of the application (the widget dialogs the static
// QFileDialog functions open keep one size at every scale) that is a window of its own is fitted at its
// first show to openingSize; in every one, embedded ones too, the places' icons follow the font and the
// detail columns take their contents' width whenever a folder has loaded, the names' column the rest.
std::unique_ptr<QObject> fitFileDialogs(const QSize &openingSize);

// The frame every window is taken to have, whatever the platform reports; null margins (the default) go
// back to the platform's. The offscreen platform of the tests frames no window as a window manager does.
void assumeFrameMargins(const QMargins &margins);

} // namespace WindowPlacement
