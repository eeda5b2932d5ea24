#pragma once

class QMovie;
class QWidget;

namespace ZanGui {

// Moves the widget to the middle of its parent (integer division); no parent, no move.
void centreInParent(QWidget *widget);
// Busy: raise, show, run the animation, centre; idle: stop and hide.
void setAnimatedOverlayBusy(QWidget *overlay, QMovie *movie, bool busy);
// The style-sheet background of a plain QWidget subclass, which Qt paints only when asked.
void paintStyleSheetBackground(QWidget *widget);

} // namespace ZanGui
