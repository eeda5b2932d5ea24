// The plot and table helpers against numbers numpy made (tests/data/systemkit/make_plot_reference.py):
// band edges, levels of biquad sections and of a zero response, curves starting at 0 Hz.

#include "app/system/kit/plotutilities.h"

#include "qel/autoeq/autoeqcurves.h"
#include "zan/filters/biquadfilter.h"
#include "zan/response/mutefilter.h"

#include "support/csvtable.h"
#include "support/logcapture.h"

#include <QComboBox>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>

#include <qwt_plot_curve.h>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Ten times log10 of the smallest normal double, 2.2250738585072014e-308: its log10 is about
// -307.65, which gives -3076.53 dB. Ten rather than twenty means that the floor applies to the
// squared magnitude.
constexpr double ZeroResponseDb = -3076.5265556858876;

TEST(PlotUtilities, BandEdgesMatchTheReference)
{
    // Columns: band type, band frequency, level, then the expected lower and upper edge.
    const auto rows = TestData::readCsvNumbers(QStringLiteral("systemkit/band_edges.csv"), 5);
    // The exact count keeps a missing or shortened table from passing with few or no rounds of the
    // loop.
    ASSERT_EQ(rows.size(), 9);
    for (const auto &row : rows) {
        const auto type = Zan::Din::BandType(int(row[0]));
        const QVector<QPointF> steps = Kos::Kep::prepareBandSpectrum(type, {QPointF(row[1], row[2])});
        ASSERT_EQ(steps.size(), 2);
        // The tolerance is relative, so it is equally strict over the whole range: an edge at 1000
        // Hz may be off by 1e-6 Hz.
        EXPECT_NEAR(steps[0].x(), row[3], 1e-9 * row[3]) << row[0] << " " << row[1];
        EXPECT_NEAR(steps[1].x(), row[4], 1e-9 * row[4]) << row[0] << " " << row[1];
        // The level is passed through without arithmetic, hence the exact comparison at both ends
        // of the step.
        EXPECT_EQ(steps[0].y(), row[2]);
        EXPECT_EQ(steps[1].y(), row[2]);
    }
}

TEST(PlotUtilities, BandSpectrumIsAStaircaseOfTwoPointsPerBand)
{
    EXPECT_TRUE(Kos::Kep::prepareBandSpectrum(Zan::Din::Octave, {}).isEmpty());
    const QVector<QPointF> levels = {{500.0, 80.0}, {1000.0, 90.0}, {2000.0, 85.0}};
    const QVector<QPointF> steps = Kos::Kep::prepareBandSpectrum(Zan::Din::Octave, levels);
    // Two points for each of three bands: 0 and 1 are the edges of 500 Hz, 2 and 3 those of 1000
    // Hz, 4 and 5 those of 2000 Hz.
    ASSERT_EQ(steps.size(), 6);
    // Neighbouring octaves of the base-ten series share their edges only approximately (10^0.3 is not 2).
    EXPECT_NEAR(steps[1].x(), steps[2].x(), 0.01 * steps[2].x());
    // An octave's edges lie a factor of 10^0.15 = 1.41254 from its centre: 500 / 1.41254 = 353.97
    // and 1000 * 1.41254 = 1412.54. Between the bands, 500 * 1.41254 = 706.27 meets 1000 / 1.41254
    // = 707.95, well within the one percent allowed above.
    EXPECT_NEAR(steps[0].x(), 353.97, 0.01);
    EXPECT_NEAR(steps[3].x(), 1412.54, 0.01);
}

TEST(PlotUtilities, BroadbandIsRefusedInsteadOfEdgesAtZeroAndInfinity)
{
    // Has to exist before the call whose message it collects.
    LogCapture log;
    EXPECT_TRUE(Kos::Kep::prepareBandSpectrum(Zan::Din::Broadband, {QPointF(1000.0, 90.0)}).isEmpty());
    EXPECT_EQ(log.messages({QtCriticalMsg}).size(), 1) << log.text().toStdString();
    // A band type outside the named ones, made by a cast, also gives an empty result. Its logging
    // is not checked, as the messages were counted before this call.
    EXPECT_TRUE(Kos::Kep::prepareBandSpectrum(Zan::Din::BandType(9), {QPointF(1000.0, 90.0)}).isEmpty());
}

TEST(PlotUtilities, FilterLevelsMatchTheReference)
{
    // Column 0 is the filter type, columns 1 to 3 its parameters, column 4 the sampling rate,
    // column 5 the frequency to evaluate and column 6 the expected level in dB.
    const auto rows = TestData::readCsvNumbers(QStringLiteral("systemkit/filter_levels.csv"), 7);
    ASSERT_EQ(rows.size(), 18);
    for (const auto &row : rows) {
        const Zan::BiquadFilter filter(row[1], Zan::Eqtype(int(row[0])), row[2], row[3],
                                       Zan::SamplingMetaData(row[4], Zan::StandardGridBins));
        QwtPlotCurve curve;
        // One requested frequency gives one sample at exactly that frequency, not at the nearest
        // grid bin.
        Kos::Kep::setFilterDataOnCurve(&curve, &filter, {row[5]});
        ASSERT_EQ(curve.dataSize(), 1u);
        EXPECT_EQ(curve.sample(0).x(), row[5]);
        EXPECT_NEAR(curve.sample(0).y(), row[6], 1e-6) << row[0] << " " << row[1] << " at " << row[5];
    }
}

TEST(PlotUtilities, ZeroResponseGivesAFiniteFloor)
{
    const Zan::MuteFilter mute(Zan::StandardGrid);
    QwtPlotCurve curve;
    // The list includes 0 Hz, which has to give the same finite floor as the other frequencies.
    Kos::Kep::setFilterDataOnCurve(&curve, &mute, {0.0, 100.0, 1000.0});
    ASSERT_EQ(curve.dataSize(), 3u);
    for (size_t i = 0; i < curve.dataSize(); ++i)
        EXPECT_NEAR(curve.sample(i).y(), ZeroResponseDb, 1e-9);
}

TEST(PlotUtilities, AutoEqCurvesStartAtZeroHertzAndFloorZeroBins)
{
    // Five bins from 0 Hz to half of 48000 Hz lie 24000 / 4 = 6000 Hz apart.
    Qel::Kep::AutoEqCurves curves(Zan::SamplingMetaData(48000.0, 5));
    curves.srcCurve = {1.0, 10.0, 0.0, 0.5, 2.0};
    // One value fewer than the grid has bins, to show that the curve ends with the data.
    curves.modelCurve = {0.1, 1.0, 1.0, 0.0};
    QwtPlotCurve source, model;
    Kos::Kep::setSourceDataOnCurve(&source, curves);
    Kos::Kep::setModelDataOnCurve(&model, curves);
    ASSERT_EQ(source.dataSize(), 5u);
    ASSERT_EQ(model.dataSize(), 4u); // the shorter of grid and curve
    const double expectedHz[] = {0.0, 6000.0, 12000.0, 18000.0, 24000.0};
    // Amplitudes become 20 * log10(value), so 10 gives 20 dB. The zero bin is raised to the
    // smallest normal double first, about -6153 dB, twice the floor used for filters.
    const double sourceDb[] = {0.0, 20.0, 20.0 * std::log10(2.2250738585072014e-308), 20.0 * std::log10(0.5), 20.0 * std::log10(2.0)};
    for (size_t k = 0; k < source.dataSize(); ++k) {
        EXPECT_NEAR(source.sample(k).x(), expectedHz[k], 1e-9) << k;
        EXPECT_NEAR(source.sample(k).y(), sourceDb[k], 1e-9) << k;
        EXPECT_TRUE(std::isfinite(source.sample(k).y())) << k;
    }
    EXPECT_NEAR(model.sample(0).y(), -20.0, 1e-9);
    EXPECT_TRUE(std::isfinite(model.sample(3).y()));
    // A loose bound that only tells a floored bin from an ordinary level.
    EXPECT_LT(model.sample(3).y(), -3000.0);
}

TEST(PlotUtilities, FilterCodesGoOnTheEntriesPresent)
{
    QComboBox orders;
    orders.addItems({QStringLiteral("2nd"), QStringLiteral("4th"), QStringLiteral("6th")});
    Kos::Kep::setItemDataForFilterOrderBox(&orders);
    QComboBox characteristics;
    characteristics.addItems({QStringLiteral("Butterworth"), QStringLiteral("Bessel")});
    Kos::Kep::setItemDataForFilterCharBox(&characteristics);
    // The code of an order entry is the order itself, while the characteristics below are numbered
    // from 0.
    EXPECT_EQ(orders.itemData(0).toInt(), 2);
    EXPECT_EQ(orders.itemData(1).toInt(), 4);
    EXPECT_EQ(orders.itemData(2).toInt(), 6);
    EXPECT_EQ(characteristics.itemData(0).toInt(), 0);
    EXPECT_EQ(characteristics.itemData(1).toInt(), 1);
    QComboBox empty;
    Kos::Kep::setItemDataForFilterOrderBox(&empty);
    // The helper sets data on existing entries and adds none, so an empty box stays empty.
    EXPECT_EQ(empty.count(), 0);
}

TEST(PlotUtilities, TableViewsGetTheCommonLook)
{
    QTableView view;
    QStandardItemModel model(2, 3);
    // The model comes first: the resize mode of section 0 can only be asked for once the header
    // has sections.
    view.setModel(&model);
    Kos::Kep::prepareTableView(&view);
    // Cells cannot be selected, yet every trigger opens an editor.
    EXPECT_EQ(view.selectionMode(), QAbstractItemView::NoSelection);
    EXPECT_EQ(view.editTriggers(), QAbstractItemView::AllEditTriggers);
    EXPECT_EQ(view.focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(view.sizeAdjustPolicy(), QAbstractScrollArea::AdjustToContents);
    EXPECT_EQ(view.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_FALSE(view.horizontalHeader()->sectionsClickable());
    EXPECT_EQ(view.horizontalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
    EXPECT_EQ(view.horizontalHeader()->minimumSectionSize(), 20);
    EXPECT_EQ(view.verticalHeader()->defaultSectionSize(), 25);
    EXPECT_TRUE(view.verticalHeader()->isHidden());
}

} // namespace
