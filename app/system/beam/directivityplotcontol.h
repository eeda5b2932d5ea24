#pragma once

#include "zan/common/point.h"
#include "zangui/widgets/plotcontrol.h"

class QComboBox;
class QDoubleSpinBox;
class QwtPlot;

// The directivity plot's overlay: normalisation (to an axis angle or to the maximum) and the semicircle's
// centre and radius, with a button that resets them to the array.
class DirectivityPlotContol : public ZanGui::PlotControl
{
    Q_OBJECT

public:
    explicit DirectivityPlotContol(QwtPlot *plot);

    int currentStrategy() const;
    double currentAxis() const;
    Zan::Point centrePoint() const;
    double radius() const;
    // Shows them without emitting geometryChanged; the centre's y is not shown.
    void setMeasurementGeometry(const Zan::Point &centre, double radius);

signals:
    void normalizationChanged();
    void geometryChanged();
    void resetGeometryRequested();

public slots:
    void onStrategySelected();

protected:
    // The style sheet's panel behind the labels, whatever window holds the plot: the map beneath takes
    // every colour.
    void paintPanel(QPainter &painter) override;

private:
    QComboBox *m_strategy;
    QDoubleSpinBox *m_axis;
    QDoubleSpinBox *m_centreX;
    QDoubleSpinBox *m_centreZ;
    QDoubleSpinBox *m_radius;
};
