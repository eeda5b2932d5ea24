/*
 * Turns audio data into plot curves and gives small tables and combo boxes their common set-up.
 * Auto-EQ curves and filter responses both end as decibel levels over hertz, though they start
 * from angular frequencies, so each path converts by 2 pi once. Levels are floored before the
 * logarithm. The functions keep no state between calls.
 */
#include "app/system/kit/plotutilities.h"

#include "app/logging.h"
#include "qel/autoeq/autoeqcurves.h"
#include "zan/response/filter.h"
#include "zangui/scaling/scaler.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHeaderView>
#include <QTableView>

#include <qwt_plot_curve.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>

namespace Kos::Kep {

bool usableSplLimits(double loDb, double hiDb)
{
    // Limits in reversed order give a negative difference and fail the last test, as do limits too
    // close together: 40 and 44 dB are refused, 40 and 45 dB pass.
    return std::isfinite(loDb) && std::isfinite(hiDb) && std::abs(loDb) <= MaximumSplDb && std::abs(hiDb) <= MaximumSplDb
           && hiDb - loDb >= MinimumSplRangeDb;
}

namespace {

constexpr double TwoPi = 6.283185307179586;

// 20 log10 of a linear magnitude; a zero (or negative) bin would put minus infinity into the curve.
double magnitudeLevelDb(double magnitude)
{
    // The floor puts a zero bin at about -6153 dB, a finite number.
    return 20.0 * std::log10(std::max(magnitude, MinimumMagnitude));
}

// A filter's level from its power |H|^2.
double powerLevelDb(double power)
{
    // The factor is 10 because the value is already squared; the same floor therefore lies at
    // about -3077 dB here, half the depth of a magnitude's.
    return 10.0 * std::log10(std::max(power, MinimumMagnitude));
}

void setCurveDataOnCurve(QwtPlotCurve *curve, const QVector<double> &magnitudes, const Zan::SamplingMetaData &grid)
{
    // The shorter of grid and curve decides, and the minimum is taken in 64 bits before it is
    // narrowed to int.
    const int n = int(std::min<std::uint64_t>(grid.nSamples(), std::uint64_t(magnitudes.size())));
    const double binHz = grid.omegaStep() / TwoPi;
    QVector<double> x(n), y(n);
    for (int k = 0; k < n; ++k) {
        x[k] = k * binHz;
        y[k] = magnitudeLevelDb(magnitudes.at(k));
    }
    curve->setSamples(x, y);
}

} // namespace

void prepareTableView(QTableView *view)
{
    view->setSelectionMode(QAbstractItemView::NoSelection);
    view->setEditTriggers(QAbstractItemView::AllEditTriggers);
    view->setFocusPolicy(Qt::NoFocus);
    view->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Design pixels: the rows' buttons and boxes grow with the program's scale, so must the rows.
    const ZanGui::Scaler scaler(view);
    QHeaderView *horizontal = view->horizontalHeader();
    horizontal->setSectionsClickable(false);
    horizontal->setSectionResizeMode(QHeaderView::Fixed);
    horizontal->setMinimumSectionSize(scaler.px(20));
    QHeaderView *vertical = view->verticalHeader();
    vertical->setDefaultSectionSize(scaler.px(25));
    vertical->hide();
}

// Each column needs its header's hint divided by its share. With hints of 60 and 50 pixels and
// shares of 0.5 and 0.25 the columns ask for 120 and 200, so the result is 200 plus the frame on
// both sides. Hidden columns and shares of zero ask for nothing.
int widthForWholeHeaders(const QTableView *view, const QVector<double> &shares)
{
    const QHeaderView *header = view->horizontalHeader();
    double width = 0.0;
    for (int i = 0; i < header->count() && i < shares.size(); ++i)
        if (shares.at(i) > 0.0 && !header->isSectionHidden(i))
            width = std::max(width, header->sectionSizeHint(i) / shares.at(i));
    return static_cast<int>(std::ceil(width)) + 2 * view->frameWidth();
}

void setModelDataOnCurve(QwtPlotCurve *curve, const Qel::Kep::AutoEqCurves &curves)
{
    setCurveDataOnCurve(curve, curves.modelCurve, curves.samplingMetaData);
}

void setSourceDataOnCurve(QwtPlotCurve *curve, const Qel::Kep::AutoEqCurves &curves)
{
    setCurveDataOnCurve(curve, curves.srcCurve, curves.samplingMetaData);
}

void setFilterDataOnCurve(QwtPlotCurve *curve, const Zan::Filter *filter, const QVector<double> &frequenciesHz)
{
    QVector<double> y;
    y.reserve(frequenciesHz.size());
    for (double f : frequenciesHz) {
        const std::complex<double> h = filter->valueAt(TwoPi * f);
        // An infinite part beside a NaN one would make the sum NaN, so either infinite part alone
        // counts as infinite power.
        const double power = std::isinf(h.real()) || std::isinf(h.imag())
            ? std::numeric_limits<double>::infinity()
            : h.real() * h.real() + h.imag() * h.imag();
        y.append(powerLevelDb(power));
    }
    curve->setSamples(frequenciesHz, y);
}

void setItemDataForFilterOrderBox(QComboBox *box)
{
    // The box must hold its entries already: three of them get 2, 4 and 6.
    for (int i = 0; i < box->count(); ++i)
        box->setItemData(i, 2 * i + 2, Qt::UserRole);
}

void setItemDataForFilterCharBox(QComboBox *box)
{
    for (int i = 0; i < box->count(); ++i)
        box->setItemData(i, i, Qt::UserRole);
}

QVector<QPointF> prepareBandSpectrum(Zan::Din::BandType bandType, const QVector<QPointF> &levels)
{
    const double b = Zan::Din::bForBandType(bandType);
    // Written as a negation so that a NaN is turned away too.
    if (!(b > 0.0)) {
        // Broadband's edges would be 0 Hz and infinity (a division by b = 0).
        qCCritical(lcApp) << "No band edges for band type" << int(bandType);
        return {};
    }
    // The edges lie half a band either side of the centre. For b = 3 the factors are about 0.891
    // and 1.122, so a band at 1000 Hz runs from 891 to 1122 Hz.
    const double lower = std::pow(10.0, -3.0 / (20.0 * b));
    const double upper = std::pow(10.0, 3.0 / (20.0 * b));
    QVector<QPointF> steps;
    steps.reserve(2 * levels.size());
    for (const QPointF &band : levels) {
        steps.append(QPointF(band.x() * lower, band.y()));
        steps.append(QPointF(band.x() * upper, band.y()));
    }
    return steps;
}

} // namespace Kos::Kep
