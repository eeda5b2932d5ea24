// The plot of the auto-EQ parameter page: the subsystem's curves (zero bins floored, the shorter
// vector deciding), the target filter in the main curve, and the weak and strong pens of the legend.

#include "app/system/autoeq/modelcurveplot.h"
#include "app/system/kit/plotutilities.h"

#include "qel/autoeq/autoeqcurves.h"
#include "zan/response/samplingmetadata.h"
#include "zangui/plot/hideablelegend.h"

#include "support/app/apptest.h"
#include "support/legendtitles.h"

#include <QStandardItemModel>

#include <qwt_plot_curve.h>
#include <qwt_plot_legenditem.h>

#include <cmath>

namespace {

class ModelCurvePlotTest : public AppTest
{
protected:
    // The level of the main curve at the sample nearest the frequency.
    double mainLevelAt(double freqHz) const
    {
        const QwtPlotCurve *curve = plot.mainCurve();
        double best = 1e300;
        double level = 0.0;
        for (size_t i = 0; i < curve->dataSize(); ++i) {
            const QPointF p = curve->sample(int(i));
            if (std::abs(p.x() - freqHz) < best) {
                best = std::abs(p.x() - freqHz);
                level = p.y();
            }
        }
        return level;
    }

    ModelCurvePlot plot;
    // No bands of the table: the main curve is the target filter alone.
    QStandardItemModel noBands;
};

TEST_F(ModelCurvePlotTest, DrawsBothCurvesOnTheirGridWithZeroBinsFloored)
{
    EXPECT_EQ(plot.sourceCurve()->dataSize(), 0u);
    EXPECT_EQ(plot.modelCurve()->dataSize(), 0u);
    EXPECT_EQ(plot.sourceCurve()->title().text(), QStringLiteral("Source Curve"));
    EXPECT_EQ(plot.modelCurve()->title().text(), QStringLiteral("Model Curve"));
    EXPECT_EQ(plot.mainCurve()->title().text(), QStringLiteral("Target Response"));

    // Four bins of 48000 / 2 / 3 = 8000 Hz; the source is one value short.
    Qel::Kep::AutoEqCurves curves(Zan::SamplingMetaData(48000.0, 4));
    curves.modelCurve = {1.0, 10.0, 0.0, 0.1};
    curves.srcCurve = {2.0, 0.0, 0.5};
    plot.setAutoEqCurves(curves);
    ASSERT_EQ(plot.modelCurve()->dataSize(), 4u);
    ASSERT_EQ(plot.sourceCurve()->dataSize(), 3u);
    const double floorDb = 20.0 * std::log10(Kos::Kep::MinimumMagnitude);
    const double model[] = {0.0, 20.0, floorDb, -20.0};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(plot.modelCurve()->sample(i).x(), 8000.0 * i, 1e-9) << i;
        EXPECT_NEAR(plot.modelCurve()->sample(i).y(), model[i], 1e-9) << i;
        EXPECT_TRUE(std::isfinite(plot.modelCurve()->sample(i).y())) << i;
    }
    EXPECT_NEAR(plot.sourceCurve()->sample(1).y(), floorDb, 1e-9);
    EXPECT_NEAR(plot.sourceCurve()->sample(2).y(), 20.0 * std::log10(0.5), 1e-9);
}

TEST_F(ModelCurvePlotTest, TheMainCurveHoldsTheTargetFilter)
{
    plot.setEqModel(&noBands);
    // The default target: cut-offs at 100 Hz and 20 kHz, flat between.
    plot.setTargetResponse(Zan::AutoEqConfig());
    EXPECT_NEAR(mainLevelAt(1000.0), 0.0, 0.1);
    EXPECT_LT(mainLevelAt(25.0), -20.0);

    Zan::AutoEqConfig config;
    config.lowCutOffFreq = 40.0;
    config.biquads = {{Zan::BiquadParam{1000.0, Zan::EqBell, 2.0, 6.0}, true},
                      {Zan::BiquadParam{4000.0, Zan::EqBell, 2.0, -6.0}, false}};
    plot.setTargetResponse(config);
    EXPECT_NEAR(mainLevelAt(1000.0), 6.0, 0.2);
    EXPECT_NEAR(mainLevelAt(4000.0), 0.0, 0.3);
    EXPECT_GT(mainLevelAt(100.0), -1.0);
}

TEST_F(ModelCurvePlotTest, TheHoveredLegendEntryIsDrawnAtFullStrength)
{
    const QPen weakSource = plot.sourceCurve()->pen();
    const QPen weakModel = plot.modelCurve()->pen();
    const QPen weakMain = plot.mainCurve()->pen();
    ZanGui::HideableLegend *legend = plot.legend();

    legend->setHoveredItem(plot.modelCurve());
    EXPECT_GT(plot.modelCurve()->pen().widthF(), weakModel.widthF());
    EXPECT_GT(plot.modelCurve()->pen().color().alphaF(), weakModel.color().alphaF());

    legend->setHoveredItem(plot.sourceCurve());
    EXPECT_EQ(plot.modelCurve()->pen(), weakModel);
    EXPECT_GT(plot.sourceCurve()->pen().widthF(), weakSource.widthF());

    legend->setHoveredItem(plot.mainCurve());
    EXPECT_EQ(plot.sourceCurve()->pen(), weakSource);
    EXPECT_GT(plot.mainCurve()->pen().widthF(), weakMain.widthF());

    legend->setHoveredItem(nullptr);
    EXPECT_EQ(plot.mainCurve()->pen(), weakMain);
    EXPECT_EQ(plot.modelCurve()->pen(), weakModel);
    EXPECT_EQ(plot.sourceCurve()->pen(), weakSource);
}

// The target's entry stands first, before the subsystem's curves: its curve is named after it is made.
TEST_F(ModelCurvePlotTest, TheLegendListsTheTargetFirst)
{
    plot.resize(900, 400);
    EXPECT_EQ(legendTitlesAsDrawn(&plot, plot.legend()->legendItem()), "Target Response Source Curve Model Curve");
}

TEST_F(ModelCurvePlotTest, StyledColoursReadBackAsTheWeakPen)
{
    plot.setModelCurveColor(QColor(200, 100, 0));
    EXPECT_EQ(plot.modelCurveColor().rgb(), QColor(200, 100, 0).rgb());
    EXPECT_NEAR(plot.modelCurveColor().alphaF(), 0.8, 0.01);
    EXPECT_EQ(plot.modelCurve()->brush().color().alpha(), 40);
    plot.setSrcCurveColor(QColor(255, 148, 75));
    EXPECT_NEAR(plot.srcCurveColor().alphaF(), 0.8, 0.01);
    EXPECT_EQ(plot.sourceCurve()->pen().widthF(), 1.0);
    // A new main colour is weakened too.
    plot.setMainCurveColor(Qt::white);
    EXPECT_NEAR(plot.mainCurve()->pen().color().alphaF(), 0.8, 0.01);
    plot.setFontColor(Qt::white);
    EXPECT_EQ(plot.fontColor(), QColor(Qt::white));
}

} // namespace
