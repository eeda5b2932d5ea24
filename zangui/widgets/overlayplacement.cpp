#include "zangui/widgets/overlayplacement.h"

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
    widget->move((parent->width() - widget->width()) / 2, (parent->height() - widget->height()) / 2);
}

void setAnimatedOverlayBusy(QWidget *overlay, QMovie *movie, bool busy)
{
    if (busy) {
        overlay->raise();
        overlay->show();
        movie->start();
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
