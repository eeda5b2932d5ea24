#pragma once

#include <qwt_plot_picker.h>

// The value tracker of the designer's plots: "x unit" over "y unit" at the pointer, always shown.
class CurvePlotPicker : public QwtPlotPicker
{
public:
    CurvePlotPicker(QWidget *canvas, const QString &xUnit, int xDecimals, const QString &yUnit, int yDecimals);

    QwtText trackerTextF(const QPointF &pos) const override;

private:
    QString m_xUnit;
    int m_xDecimals;
    QString m_yUnit;
    int m_yDecimals;
};
