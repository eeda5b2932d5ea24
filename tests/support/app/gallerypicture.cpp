#include "support/app/gallerypicture.h"

#include "zangui/scaling/scaler.h"

#include <QApplication>
#include <QWidget>

#include <qwt_plot.h>
#include <qwt_plot_canvas.h>

namespace GalleryPicture {

QPixmap grab(QWidget *widget, const QSize &designSize)
{
    widget->resize(ZanGui::Scaler().size(designSize));
    widget->show();
    QApplication::processEvents();
    // A canvas paints its backing store's background from the window behind it, and where that window
    // paints none (a page that is no window, drawn by render()) the store keeps unpainted memory. Drawn
    // directly and not opaque, the canvas lies over what its window painted, as on the screen.
    // The page itself may be the plot: findChildren leaves it out.
    QList<QwtPlot *> plots = widget->findChildren<QwtPlot *>();
    if (auto *plot = qobject_cast<QwtPlot *>(widget))
        plots.prepend(plot);
    for (QwtPlotCanvas *canvas : widget->findChildren<QwtPlotCanvas *>()) {
        canvas->setPaintAttribute(QwtPlotCanvas::BackingStore, false);
        canvas->setPaintAttribute(QwtPlotCanvas::Opaque, false);
        canvas->setAttribute(Qt::WA_OpaquePaintEvent, false);
    }
    for (QwtPlot *plot : qAsConst(plots))
        plot->replot();
    QPixmap shot(widget->size());
    shot.fill(WindowBackground);
    widget->render(&shot, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    return shot;
}

} // namespace GalleryPicture
