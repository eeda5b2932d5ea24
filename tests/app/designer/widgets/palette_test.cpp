/*
 * Pins the pens, brushes and style sheets of the palette to exact values, so a changed colour,
 * width or dash pattern shows up here. A curve id is written as three numbers, its type, side and
 * channel, and the palette turns it into a pen or a brush. Values derived from others, such as the
 * signal flow wires, are compared with the pen they should equal, and the element gradients with a
 * freshly built verticalGradientBrush.
 */
#include "app/designer/widgets/palette.h"
#include "app/designer/widgets/verticalgradientbrush.h"

#include "qel/signalflow/curveid.h"

#include <QLinearGradient>
#include <QRadialGradient>

#include <gtest/gtest.h>

namespace {

using Qel::FullCurveId;

// One curve id and the pen expected for it. Cap and join style are the same for every row, so the
// loop checks them without a field here.
struct PenCase
{
    FullCurveId id;
    QColor colour;
    int width;
    Qt::PenStyle style;
};

TEST(Palette, CurvePens)
{
    // Output hues start at 37 and step by 60 per channel: channel 2 gives 37 + 2 * 60 = 157 and
    // channel 5 gives 337. Input rows stay at hue 37 with saturation 5. Type 7 follows neither
    // rule, with hue 217 on both sides.
    const PenCase cases[] = {
        {{4, 1, 2}, QColor::fromHsv(157, 245, 210), 2, Qt::SolidLine},
        {{4, 0, 5}, QColor::fromHsv(37, 5, 250), 2, Qt::SolidLine}, // inputs do not depend on the channel
        {{0, 1, 0}, QColor::fromHsv(37, 135, 210), 2, Qt::DotLine},
        {{2, 1, 5}, QColor::fromHsv(337, 135, 210), 1, Qt::DashLine},
        {{3, 0, 1}, QColor::fromHsv(37, 5, 220), 1, Qt::DashDotLine},
        {{5, 1, 1}, QColor::fromHsv(97, 245, 210), 1, Qt::SolidLine},
        {{6, 1, 3}, QColor::fromHsv(217, 135, 210), 1, Qt::SolidLine},
        {{7, 0, 0}, QColor::fromHsv(217, 90, 200), 2, Qt::SolidLine},
        {{7, 1, 4}, QColor::fromHsv(217, 90, 200), 2, Qt::SolidLine},
        {{8, 1, 4}, QColor::fromHsv(277, 135, 210), 1, Qt::DashLine},
        {{9, 1, 0}, QColor::fromHsv(37, 135, 210), 1, Qt::DashLine},
        {{9, 0, 0}, QColor::fromHsv(37, 5, 250), 1, Qt::DashLine},
    };
    for (const PenCase &c : cases) {
        const QPen pen = Palette::penByCurveId(c.id);
        const std::string id = c.id.toString().toStdString();
        EXPECT_EQ(pen.color(), c.colour) << id;
        EXPECT_EQ(pen.width(), c.width) << id;
        EXPECT_EQ(pen.style(), c.style) << id;
        EXPECT_EQ(pen.capStyle(), Qt::SquareCap) << id;
        EXPECT_EQ(pen.joinStyle(), Qt::BevelJoin) << id;
    }
}

TEST(Palette, BrushesWindowPensAndWires)
{
    EXPECT_EQ(Palette::brushByCurveId({4, 1, 0}).style(), Qt::NoBrush);
    EXPECT_EQ(Palette::brushByCurveId({0, 1, 0}).style(), Qt::NoBrush);
    // The fill keeps the hue of its channel, 37 + 60 = 97, but with alpha 40 of 255, so that what
    // lies behind it still shows.
    const QBrush filter = Palette::brushByCurveId({2, 1, 1});
    EXPECT_EQ(filter.style(), Qt::SolidPattern);
    EXPECT_EQ(filter.color(), QColor::fromHsv(97, 130, 200, 40));
    EXPECT_EQ(Palette::brushByCurveId({9, 0, 3}).color(), QColor::fromHsv(37, 5, 200, 40));

    const QPen window = Palette::windowPenByCurveId({3, 0, 0});
    EXPECT_EQ(window.color(), QColor::fromHsv(37, 5, 90));
    EXPECT_EQ(window.width(), 1);
    EXPECT_EQ(Palette::windowPenByCurveId({3, 1, 1}).color(), QColor::fromHsv(97, 130, 200));

    EXPECT_EQ(Palette::signalFlowWireOutput(3), Palette::penByCurveId({4, 1, 3}));
    EXPECT_EQ(Palette::signalFlowWireOutput(3).color(), QColor::fromHsv(217, 245, 210));
    EXPECT_EQ(Palette::SignalFlowWireStd, Palette::penByCurveId({4, 0, 0}));
    EXPECT_EQ(Palette::SignalFlowGroupBorder, Palette::SignalFlowElementBorder);
    // Outputs beyond the sixth wrap around the hue circle rather than giving an invalid colour.
    EXPECT_TRUE(Palette::penByCurveId({4, 1, 6}).color().isValid());
}

TEST(Palette, GradientsAndNamedValues)
{
    const QBrush brush = verticalGradientBrush(QColor(Qt::white), QColor(Qt::black));
    ASSERT_EQ(brush.style(), Qt::LinearGradientPattern);
    // gradient() returns the base class, so the cast is valid only because the ASSERT above has
    // settled the pattern.
    const auto *linear = static_cast<const QLinearGradient *>(brush.gradient());
    EXPECT_EQ(linear->start(), QPointF(0, -20));
    EXPECT_EQ(linear->finalStop(), QPointF(0, 20));
    EXPECT_EQ(linear->stops(), (QGradientStops{{0, QColor(Qt::white)}, {1, QColor(Qt::black)}}));

    const struct
    {
        const QBrush &brush;
        QColor top;
        QColor bottom;
    } elements[] = {
        {Palette::SignalFlowElementBackground, QColor::fromHsv(37, 5, 230), QColor::fromHsv(37, 10, 220)},
        {Palette::SignalFlowElementBackgroundHover, QColor::fromHsv(37, 5, 240), QColor::fromHsv(37, 10, 230)},
        {Palette::SignalFlowElementBackgroundActive, QColor(Qt::white), QColor::fromHsv(54, 5, 253)},
    };
    // Comparing two gradient brushes compares their gradients too, so this one check covers the
    // end points as well as both colours.
    for (const auto &e : elements)
        EXPECT_EQ(e.brush, verticalGradientBrush(e.top, e.bottom));

    ASSERT_EQ(Palette::SignalFlowBackground.style(), Qt::RadialGradientPattern);
    const auto *radial = static_cast<const QRadialGradient *>(Palette::SignalFlowBackground.gradient());
    EXPECT_EQ(radial->center(), QPointF(0, 0));
    EXPECT_EQ(radial->radius(), 350);
    // The focal point lies 70 above the centre, as y grows downwards, and well inside the radius
    // of 350.
    EXPECT_EQ(radial->focalPoint(), QPointF(0, -70));

    EXPECT_EQ(Palette::SignalFlowGroupBackground, QColor::fromHsv(37, 20, 230, 40));
    EXPECT_EQ(Palette::WarningControlColor, QColor(243, 243, 35, 217));
    EXPECT_EQ(Palette::IndicatorWarningBg.color(), QColor::fromHsv(0, 217, 166, 200));
    EXPECT_EQ(Palette::IndicatorFg.color(), QColor::fromHsv(37, 5, 240));
    EXPECT_EQ(Palette::SpecialValueStyleSheet, QStringLiteral("\n\t\tcolor: rgb(170, 0, 90);\n"));
    // The runs of spaces are part of the compared string. The chunk has the colour of
    // WarningControlColor above: alpha 217 of 255 is 0.85.
    EXPECT_EQ(Palette::ResourceBarStyleSheetAlmostFull,
              QStringLiteral("QProgressBar { text-align: center; color: rgb(13, 13, 13);} QProgressBar::chunk {               "
                             "background-color: rgba(243, 243, 35, 0.85);               margin: 2px;}"));
    EXPECT_TRUE(Palette::JovDeveloperStyleSheet.startsWith(QStringLiteral("QTableView QCheckBox { spacing: 0; }")));
    EXPECT_TRUE(Palette::JovDeveloperStyleSheet.contains(
        QStringLiteral("QPushButton[muteButton=\"true\"]:checked:hover { border-color: #ff3333; }")));
}

} // namespace

#include "app/designer/measurement/measurementimportcurveplot.h"

namespace {

// The import plot writes the palette's pen itself (the palette lies on its floor).
TEST(Palette, ImportPlotPenIsTheInputSumPen)
{
    EXPECT_EQ(MeasurementImportCurvePlot::curvePen(), Palette::penByCurveId({Qel::Sum, Qel::InputSide, 0}));
}

} // namespace
