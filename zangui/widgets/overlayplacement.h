#pragma once

class QEvent;
class QLabel;
class QMovie;
class QObject;
class QString;
class QWidget;

namespace ZanGui {

// Moves the widget to the middle of its parent (integer division); no parent, no move.
void centreInParent(QWidget *widget);
// For an overlay's event filter: centres the overlay again when watched, its parent, was resized.
void centreOnParentResize(QWidget *overlay, const QObject *watched, const QEvent *event);
// Shows text in the overlay's explanation label; a visible overlay fits itself to it and centres again.
void setOverlayExplanation(QWidget *overlay, QLabel *explanation, const QString &text);
// Gives label the movie, sized to and standing on its first frame.
void setMovieAtFirstFrame(QLabel *label, QMovie *movie);
// Busy: raise, show, run the animation, centre; idle: stop and hide.
void setAnimatedOverlayBusy(QWidget *overlay, QMovie *movie, bool busy);
// The style-sheet background of a plain QWidget subclass, which Qt paints only when asked.
void paintStyleSheetBackground(QWidget *widget);

} // namespace ZanGui
