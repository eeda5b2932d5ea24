// The window gallery's pictures of a plot: drawn twice, the same picture, and the canvas shows the
// program's window background under its grid, never an unpainted buffer.

#include "gallery/app/picture.h"
#include "support/app/programfixture.h"
#include "zangui/plot/curveplot.h"

#include <QImage>
#include <QPen>
#include <QVector>

#include <qwt_plot_curve.h>

#include <cmath>

namespace {

using GalleryPictureTest = ProgramFixture;

TEST_F(GalleryPictureTest, AFilledPlotDrawnTwiceIsTheSamePictureOnTheWindowBackground)
{
    ZanGui::CurvePlot plot(nullptr, QStringLiteral("frequency [Hz]"), QStringLiteral("SPL [dB]"));
    QwtPlotCurve *curve = plot.createCurve(QPen(Qt::green, 2), QStringLiteral("Total"));
    QVector<double> levels;
    for (double frequencyHz : ZanGui::CurvePlot::DefaultFrequencyVector)
        levels.append(90 + 6 * std::sin(std::log10(frequencyHz) * 3));
    curve->setSamples(ZanGui::CurvePlot::DefaultFrequencyVector, levels);
    plot.setAxisScale(QwtPlot::yLeft, 0, 200);

    const QImage first = GalleryPicture::grab(&plot, QSize(500, 300)).toImage();
    plot.hide();
    const QImage second = GalleryPicture::grab(&plot, QSize(500, 300)).toImage();
    EXPECT_EQ(first, second);

    // Far from grid lines and curve: a corner of the canvas.
    const QRect canvas(plot.canvas()->mapTo(&plot, QPoint()), plot.canvas()->size());
    for (const QPoint &at : {canvas.topLeft() + QPoint(3, 3), canvas.bottomRight() - QPoint(3, 3)}) {
        SCOPED_TRACE(testing::Message() << at.x() << ',' << at.y());
        EXPECT_EQ(first.pixelColor(at), GalleryPicture::WindowBackground);
    }
}

} // namespace
