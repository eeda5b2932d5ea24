// Qwt 6.1's layout header defaults a flags argument to 0, which needs QFlags' constructor from a zero
// literal, deprecated in Qt 5.15. This file is compiled without the precompiled header (CMakeLists.txt),
// so the deprecated API can be let back in before any Qt header is read.
#undef QT_DISABLE_DEPRECATED_BEFORE
#define QT_DISABLE_DEPRECATED_BEFORE 0x050E00

#include "zangui/plot/plotlayout.h"

#include <qwt_plot.h>
#include <qwt_plot_layout.h>

namespace ZanGui {

void setAlignCanvasToScales(QwtPlot *plot, bool on)
{
    plot->plotLayout()->setAlignCanvasToScales(on);
}

void setCanvasMargin(QwtPlot *plot, int margin)
{
    plot->plotLayout()->setCanvasMargin(margin, -1);
}

} // namespace ZanGui
