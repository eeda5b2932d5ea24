#pragma once

#include "zangui/plot/curveplotcurve.h"

#include <QPointF>
#include <QRectF>
#include <QVector>

#include <qwt_series_data.h>

namespace ZanGui {

// Samples whose bounding rectangle leaves out the gaps (samples with a NaN y), computed once.
class GappedQwtSeriesData : public QwtArraySeriesData<QPointF>
{
public:
    explicit GappedQwtSeriesData(const QVector<QPointF> &samples);

    QRectF boundingRect() const override;
    void setRectOfInterest(const QRectF &) override {}

private:
    mutable QRectF m_bounds{0.0, 0.0, -1.0, -1.0};
};

// A curve drawn as lines that break wherever a sample's y is NaN; like every curve of the plots it
// leaves the legend while hidden.
class GappedQwtPlotCurve : public CurvePlotCurve
{
public:
    using CurvePlotCurve::CurvePlotCurve;

    void setGappedSamples(const QVector<QPointF> &samples);

protected:
    void drawCurve(QPainter *painter, int style, const QwtScaleMap &xMap, const QwtScaleMap &yMap,
                   const QRectF &canvasRect, int from, int to) const override;
};

} // namespace ZanGui
