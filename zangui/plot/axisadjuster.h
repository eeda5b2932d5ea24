#pragma once

#include <QObject>

#include <qwt_interval.h>
#include <qwt_plot.h>

class QDoubleSpinBox;
class QwtScaleWidget;

namespace ZanGui {

// Two spin boxes on a plot's axis widget, shown by a click on the axis, with which the user edits the
// axis interval. The adjuster leaves the axis alone: its user connects limitsChanged to the scale.
class AxisAdjuster : public QObject
{
    Q_OBJECT

public:
    AxisAdjuster(QwtPlot::Axis axis, double minimum, double maximum, double step, QwtPlot *plot);

    void setInterval(const QwtInterval &interval);
    void setCmapLimitBoxesShown(bool on);
    void toggleCmapLimitBoxes();
    void forceClose();
    void updateStyle();
    void updateLimitBoxSizes();
    void updateLimitBoxPositions();

    bool eventFilter(QObject *watched, QEvent *event) override;

    QDoubleSpinBox *loBox() const { return m_loBox; }
    QDoubleSpinBox *hiBox() const { return m_hiBox; }

public slots:
    void setLoLimit(double lo);
    void setHiLimit(double hi);

signals:
    void limitsChanged(double loLimit, double hiLimit);
    void editedByUser();

private:
    bool isPartOfAdjuster(const QObject *object) const;

    QwtScaleWidget *m_scaleWidget;
    QwtPlot *m_plot;
    QwtPlot::Axis m_axis;
    double m_minimum;
    double m_maximum;
    double m_step;
    QDoubleSpinBox *m_loBox;
    QDoubleSpinBox *m_hiBox;
    bool m_hovered = false;
};

} // namespace ZanGui
