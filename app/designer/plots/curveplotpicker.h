#pragma once

#include <qwt_plot_picker.h>

// The value tracker of the designer's plots: "x unit" over "y unit" at the pointer, always shown.
class CurvePlotPicker : public QwtPlotPicker
{
public:
    CurvePlotPicker(QWidget *canvas, const QString &xUnit, int xDecimals, const QString &yUnit, int yDecimals);

    QwtText trackerTextF(const QPointF &pos) const override;
    // The value at the pointer is hidden until the pointer moves again: the plot moved under a resting
    // pointer (its column scrolled with the wheel), and the label would name a place it no longer is at.
    void forgetPointer();

private:
    QString m_xUnit;
    int m_xDecimals;
    QString m_yUnit;
    int m_yDecimals;
};
