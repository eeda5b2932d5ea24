/*
 * Places, sizes and animates overlays that float over their parent. The helpers keep no state and
 * work on the widgets passed in, so an overlay calls them from its constructor, slots, event
 * filter and paint event.
 */
#include "zangui/widgets/overlayplacement.h"

#include <QEvent>
#include <QLabel>
#include <QMovie>
#include <QStyleOption>
#include <QStylePainter>
#include <QWidget>

namespace ZanGui {

void centreInParent(QWidget *widget)
{
    const QWidget *parent = widget->parentWidget();
    if (!parent)
        return;
    // A parent 200 px wide and a widget 51 px wide give x = 74; a widget larger than its parent
    // gets a negative position.
    widget->move((parent->width() - widget->width()) / 2, (parent->height() - widget->height()) / 2);
}

void centreOnParentResize(QWidget *overlay, const QObject *watched, const QEvent *event)
{
    if (watched == overlay->parentWidget() && event->type() == QEvent::Resize)
        centreInParent(overlay);
}

void setOverlayExplanation(QWidget *overlay, QLabel *explanation, const QString &text)
{
    explanation->setText(text);
    // A hidden overlay only takes the text; it is centred when it is next shown as busy.
    if (overlay->isVisible()) {
        overlay->adjustSize();
        centreInParent(overlay);
    }
}

void setMovieAtFirstFrame(QLabel *label, QMovie *movie)
{
    // The jump decodes the first frame; before it, currentImage() has no size to give the label.
    movie->jumpToFrame(0);
    label->setFixedSize(movie->currentImage().size());
    movie->stop();
    label->setMovie(movie);
}

void setAnimatedOverlayBusy(QWidget *overlay, QMovie *movie, bool busy)
{
    if (busy) {
        overlay->raise();
        overlay->show();
        movie->start();
        // Centred after show(), which lets a layout settle the overlay's size first.
        centreInParent(overlay);
    } else {
        movie->stop();
        overlay->hide();
    }
}

void paintStyleSheetBackground(QWidget *widget)
{
    QStyleOption option;
    option.initFrom(widget);
    QStylePainter painter(widget);
    painter.drawPrimitive(QStyle::PE_Widget, option);
}

} // namespace ZanGui
