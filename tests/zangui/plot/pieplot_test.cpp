/*
 * Feeds values to a pie plot and compares the arc spans, the placement and the painted pixels that
 * come out. Spans are in Qt's sixteenths of a degree, so a full circle is 360 * 16 = 5760. Slices
 * are configured before values are set, because the values are fitted to the number of slices.
 */
#include "zangui/plot/piemarker.h"
#include "zangui/plot/pieplot.h"

#include <QApplication>
#include <QImage>
#include <gtest/gtest.h>

#include <qwt_plot_canvas.h>

#include <numeric>

namespace {

using ZanGui::PiePlot;

QVector<int> spans(const PiePlot &plot)
{
    QVector<int> result;
    for (const ZanGui::PieMarker::Part &part : plot.marker()->parts())
        result.append(part.span);
    return result;
}

QVector<PiePlot::Config> slices(int n)
{
    // The hue step of 50 stays below Qt's limit of 360 for up to eight slices (7 * 50 = 350).
    QVector<PiePlot::Config> config;
    for (int i = 0; i < n; ++i)
        config.append({QBrush(QColor::fromHsv(i * 50, 255, 255)), QStringLiteral("slice %1").arg(i)});
    return config;
}

// Seven equal values get 5760 / 7 = 822.86 each: the whole parts add up to 5754, and the six units
// left over go one each to the first six slices. Values that are all zero give no parts, so there
// is no sum to compare.
TEST(PiePlotTest, SpansFillTheCircleByLargestRemainder)
{
    const struct {
        QVector<double> values;
        QVector<int> spans;
    } cases[] = {
        {{1, 1, 1}, {1920, 1920, 1920}},
        {{1, 2}, {1920, 3840}},
        {{1, 1, 1, 1, 1, 1, 1}, {823, 823, 823, 823, 823, 823, 822}},
        {{0, 0, 0}, {}},
        {{5, 0}, {5760, 0}},
        {{1, 1, 1, 1, 1, 1}, {960, 960, 960, 960, 960, 960}},
    };
    for (const auto &c : cases) {
        PiePlot plot;
        plot.configurePie(slices(c.values.size()));
        plot.setValues(c.values);
        EXPECT_EQ(spans(plot), c.spans) << c.values.size();
        const QVector<int> got = spans(plot);
        if (!got.isEmpty()) {
            EXPECT_EQ(std::accumulate(got.begin(), got.end(), 0), 5760);
        }
    }
}

TEST(PiePlotTest, ValuesAreSizedToTheSlices)
{
    PiePlot plot;
    plot.configurePie(slices(3));
    EXPECT_EQ(plot.values(), (QVector<double>{0, 0, 0}));
    plot.setValues({2, 2}); // one short: the third slice is empty
    EXPECT_EQ(spans(plot), (QVector<int>{2880, 2880, 0}));
    plot.setValues({1, 1, 1, 100}); // one beyond the slices: ignored
    EXPECT_EQ(spans(plot), (QVector<int>{1920, 1920, 1920}));
}

TEST(PiePlotTest, PieIsCentredWithAMargin)
{
    // The diameter is 90 % of the shorter side and the spare space is halved; (301 - 180) / 2 =
    // 60.5 is expected as 61.
    const struct {
        int w, h, diameter, x, y;
    } cases[] = {{200, 200, 180, 10, 10}, {300, 200, 180, 60, 10}, {200, 301, 180, 10, 61}};
    for (const auto &c : cases) {
        PiePlot plot;
        plot.resize(c.w, c.h);
        plot.show();
        EXPECT_EQ(plot.marker()->diameter(), c.diameter);
        EXPECT_EQ(plot.marker()->topLeft(), QPoint(c.x, c.y)) << c.w << "x" << c.h;
    }
}

TEST(PiePlotTest, FirstSliceRunsClockwiseFromTwelve)
{
    PiePlot plot;
    plot.configurePie({{QBrush(Qt::red), {}}, {QBrush(Qt::blue), {}}});
    plot.setValues({1, 3}); // red: twelve to three o'clock
    plot.resize(400, 300);
    plot.show();
    plot.replot();
    const QImage image = plot.canvas()->grab().toImage();
    const ZanGui::PieMarker *marker = plot.marker();
    // The grabbed image includes the canvas frame, while the marker's position counts from the
    // contents area inside it.
    const QPoint centre = marker->topLeft() + QPoint(marker->diameter() / 2, marker->diameter() / 2)
                          + plot.canvas()->contentsRect().topLeft();
    // Half the radius, which puts the probes about 0.56 radii from the centre: inside the pie and
    // away from the slice edges.
    const int r = marker->diameter() / 4;
    EXPECT_EQ(image.pixelColor(centre + QPoint(r / 2, -r)), QColor(Qt::red));   // upper right
    EXPECT_EQ(image.pixelColor(centre + QPoint(-r / 2, -r)), QColor(Qt::blue)); // upper left
    EXPECT_EQ(image.pixelColor(centre + QPoint(r / 2, r)), QColor(Qt::blue));   // lower right
}

} // namespace
