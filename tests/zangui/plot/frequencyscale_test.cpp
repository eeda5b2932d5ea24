/*
 * Checks the tick divisions, labels and sample frequencies used for logarithmic frequency axes,
 * along with a fixed division for angles. The label tests give a scale draw a division, a log
 * transform and a length, then ask which major labels it would show and where they lie. The
 * division tests pin tick lists for fixed ranges and for a chosen upper frequency. The last test
 * covers the spacing of the generated frequencies, including counts too small to space.
 */
#include "zangui/plot/frequencyscale.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>

#include <qwt_transform.h>

#include <cmath>

namespace {

QList<double> ticks(const QwtScaleDiv &div, QwtScaleDiv::TickType type)
{
    return div.ticks(type);
}

TEST(FrequencyScaleDrawTest, LabelsWholeKilohertzWithK)
{
    // Whole kilohertz are shortened with some tolerance: 1000.5 still reads 1k, while 1002 is
    // written out. Zero is a multiple of 1000 too, yet stays a plain 0.
    const struct {
        double value;
        const char *label;
    } cases[] = {{1000, "1k"}, {20000, "20k"}, {10000, "10k"}, {1500, "1500"}, {0, "0"},
                 {999.5, "999.5"}, {20, "20"}, {500, "500"}, {1000.5, "1k"}, {1002, "1002"}};
    const ZanGui::FrequencyScaleDraw draw;
    for (const auto &c : cases)
        EXPECT_EQ(draw.label(c.value).text(), QString::fromLatin1(c.label)) << c.value;
}

// At 192 DPI the designer's plots are about 300 px of axis with a 26 px font: "10k" ran into "20k".
TEST(FrequencyScaleDrawTest, ALabelThatWouldOverlapItsNeighbourIsLeftOut)
{
    ZanGui::FrequencyScaleDraw draw;
    draw.setScaleDiv(ZanGui::makeFrequencyScaleDiv());
    // The scale draw takes ownership of the transform. Without it positions would be linear, and
    // the low labels would crowd at the left end.
    draw.setTransformation(new QwtLogTransform);
    QFont font;
    font.setPixelSize(26);
    // From 20 to 20000 is three decades, and 10k to 20k spans log10(2) / 3, about a tenth of the
    // axis: 120 pixels at 1200 but only 30 at 300, too few for a 26-pixel font. The end label wins
    // over its neighbour; at 60 pixels only the two ends remain.
    const struct {
        int lengthPx;
        QList<double> shown;
    } cases[] = {{1200, {20, 100, 1000, 10000, 20000}}, {300, {20, 100, 1000, 20000}}, {60, {20, 20000}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.lengthPx);
        draw.setLength(c.lengthPx);
        QList<double> shown;
        for (const double value : draw.scaleDiv().ticks(QwtScaleDiv::MajorTick))
            if (draw.isLabelShown(font, value))
                shown.append(value);
        EXPECT_EQ(shown, c.shown);
    }
}

// Shown labels keep a space between them at every length: abutting, "10k" and "20k" read as "10k20k".
TEST(FrequencyScaleDrawTest, ShownLabelsKeepASpaceApart)
{
    ZanGui::FrequencyScaleDraw draw;
    draw.setScaleDiv(ZanGui::makeFrequencyScaleDiv());
    draw.setTransformation(new QwtLogTransform);
    for (const int pixelSize : {12, 26}) {
        QFont font;
        font.setPixelSize(pixelSize);
        // Measured in the same font as the labels, so the required gap grows with it.
        const int space = QFontMetrics(font).horizontalAdvance(QLatin1Char(' '));
        for (int lengthPx = 150; lengthPx <= 1500; lengthPx += 5) {
            draw.setLength(lengthPx);
            // Null until a label has been shown, since the first has no left neighbour. Labels
            // left out do not replace it, so the gap is taken between labels that really appear.
            QRect previous;
            for (const double value : draw.scaleDiv().ticks(QwtScaleDiv::MajorTick)) {
                if (!draw.isLabelShown(font, value))
                    continue;
                const QRect own = draw.boundingLabelRect(font, value);
                if (!previous.isNull()) {
                    // right() is the last column inside the rectangle: a label ending at 99 and
                    // the next starting at 110 leave 110 - 99 - 1 = 10 free columns.
                    ASSERT_GE(own.left() - previous.right() - 1, space)
                        << value << " Hz at " << lengthPx << " px, font " << pixelSize << " px";
                }
                previous = own;
            }
        }
    }
}

TEST(FrequencyScaleDivTest, FixedDivisions)
{
    const QwtScaleDiv full = ZanGui::makeFrequencyScaleDiv();
    EXPECT_EQ(full.lowerBound(), 20.0);
    EXPECT_EQ(full.upperBound(), 20000.0);
    EXPECT_EQ(ticks(full, QwtScaleDiv::MajorTick), (QList<double>{20, 100, 1000, 10000, 20000}));
    EXPECT_EQ(ticks(full, QwtScaleDiv::MediumTick), (QList<double>{50, 500, 5000, 15000}));
    EXPECT_EQ(ticks(full, QwtScaleDiv::MinorTick).size(), 23);

    const QwtScaleDiv from100 = ZanGui::makeFrequencyScaleDiv100Hz();
    EXPECT_EQ(from100.lowerBound(), 100.0);
    EXPECT_EQ(ticks(from100, QwtScaleDiv::MajorTick), (QList<double>{100, 1000, 10000, 20000}));
    // A division starting at 100 must not keep minor ticks from below its lower bound.
    EXPECT_FALSE(ticks(from100, QwtScaleDiv::MinorTick).contains(90));

    const QwtScaleDiv angle = ZanGui::makeAngleScaleDiv();
    EXPECT_EQ(ticks(angle, QwtScaleDiv::MajorTick), (QList<double>{-180, -90, 0, 90, 180}));
    EXPECT_EQ(ticks(angle, QwtScaleDiv::MinorTick).size(), 37);
    EXPECT_TRUE(ticks(angle, QwtScaleDiv::MediumTick).isEmpty());
}

TEST(FrequencyScaleDivTest, UpToAFrequency)
{
    const QwtScaleDiv to20k = ZanGui::makeFrequencyScaleDivUpTo(20000);
    EXPECT_EQ(ticks(to20k, QwtScaleDiv::MajorTick), (QList<double>{20, 100, 1000, 10000, 20000}));
    // 20000 is already the major tick at the end and must not appear again as a minor one.
    EXPECT_FALSE(ticks(to20k, QwtScaleDiv::MinorTick).contains(20000));
    EXPECT_EQ(ticks(to20k, QwtScaleDiv::MediumTick), (QList<double>{50, 500, 5000}));

    const QwtScaleDiv to24k = ZanGui::makeFrequencyScaleDivUpTo(24000);
    EXPECT_EQ(to24k.upperBound(), 24000.0);
    // The upper frequency becomes the last major tick in place of 20000, which moves down to the
    // minor ticks.
    EXPECT_EQ(ticks(to24k, QwtScaleDiv::MajorTick), (QList<double>{20, 100, 1000, 10000, 24000}));
    EXPECT_EQ(ticks(to24k, QwtScaleDiv::MinorTick),
              (QList<double>{30, 40, 60, 70, 80, 90, 200, 300, 400, 600, 700, 800, 900, 2000, 3000, 4000, 6000,
                             7000, 8000, 9000, 20000}));

    // Below the first minor tick there are no minors at all.
    EXPECT_TRUE(ticks(ZanGui::makeFrequencyScaleDivUpTo(30), QwtScaleDiv::MinorTick).isEmpty());
}

TEST(LogSpacedFrequenciesTest, EndsSpacingAndDegenerateCounts)
{
    const QVector<double> f = ZanGui::logSpacedFrequencies(20, 20000, 1000);
    ASSERT_EQ(f.size(), 1000);
    EXPECT_DOUBLE_EQ(f.first(), 20.0);
    EXPECT_NEAR(f.last(), 20000.0, 1e-9);
    // Logarithmic spacing means a constant factor between neighbours, here 1000^(1/999) or about
    // 1.0069, so the first and last ratios must agree.
    EXPECT_NEAR(f[1] / f[0], f[999] / f[998], 1e-12);

    EXPECT_TRUE(ZanGui::logSpacedFrequencies(20, 20000, 0).isEmpty());
    EXPECT_TRUE(ZanGui::logSpacedFrequencies(20, 20000, -3).isEmpty());
    // A single frequency has no interval to divide, so the lower bound alone is returned; zero and
    // negative counts give an empty list.
    EXPECT_EQ(ZanGui::logSpacedFrequencies(20, 20000, 1), QVector<double>{20.0});
    const QVector<double> two = ZanGui::logSpacedFrequencies(20, 20000, 2);
    ASSERT_EQ(two.size(), 2);
    EXPECT_NEAR(two[1], 20000.0, 1e-9);
}

} // namespace
