#pragma once

// How the window gallery grabs a page: at its design size, on the windows' background, with every plot
// canvas painted anew for the picture.

#include <QColor>
#include <QPixmap>
#include <QSize>

class QWidget;

namespace GalleryPicture {

// @bgAlmostBlack, the background of the program's dialogs and main windows.
inline const QColor WindowBackground(29, 29, 29);

// Resizes the widget to the design size (scaled), shows it and draws it with its children on the windows'
// background (a page that is no window of its own paints none).
QPixmap grab(QWidget *widget, const QSize &designSize);

} // namespace GalleryPicture
