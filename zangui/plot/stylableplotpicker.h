#pragma once

#include <QBrush>
#include <QColor>
#include <QString>

#include <qwt_plot_picker.h>

namespace ZanGui {

// A plot picker whose tracker is always on, its text colour and background style settings; each plot
// supplies the text.
class StylablePlotPicker : public QwtPlotPicker
{
    Q_OBJECT
    Q_PROPERTY(QColor trackerTextColor READ trackerTextColor WRITE setTrackerTextColor)
    Q_PROPERTY(QBrush trackerBackground READ trackerBackground WRITE setTrackerBackground)

public:
    explicit StylablePlotPicker(QWidget *canvas);

    QColor trackerTextColor() const { return m_trackerTextColor; }
    void setTrackerTextColor(const QColor &colour) { m_trackerTextColor = colour; }
    QBrush trackerBackground() const { return m_trackerBackground; }
    void setTrackerBackground(const QBrush &brush) { m_trackerBackground = brush; }

    QwtText trackerTextF(const QPointF &pos) const override;
    // Redraws the tracker, for owners whose text changed without a mouse move.
    void refreshDisplay() { updateDisplay(); }

protected:
    // pos in plot coordinates.
    virtual QString pointTrackerText(const QPointF &pos) const = 0;

private:
    QColor m_trackerTextColor;
    QBrush m_trackerBackground;
};

} // namespace ZanGui
