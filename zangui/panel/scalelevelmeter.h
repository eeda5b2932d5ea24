#pragma once

#include "zangui/meters/levelmeter.h"
#include "zangui/meters/levelmeterinterface.h"

#include <QWidget>

class QwtScaleDiv;
class QwtScaleDraw;
class QwtScaleWidget;

namespace ZanGui {

// A level bar with a scale beside it (vertical) or above it (horizontal) whose end ticks line up with
// the ends of the bar. Fed like a plain meter.
class ScaleLevelMeter : public QWidget, public LevelMeterInterface
{
    Q_OBJECT

public:
    explicit ScaleLevelMeter(QWidget *parent = nullptr);

    void setLevel(double value) override;
    double level() const override;
    void setColorScheme(const QColor &low, const QColor &mid, const QColor &high, double midPosition) override;

    void reset();
    void setInverted(bool inverted);
    void setPeakHold(LevelMeter::PeakHoldMode mode);
    void setBarWidth(int pixels);
    void setCornerRadius(double radius);
    void setLeftSideUnrounded(bool unrounded);
    double emptyLevel() const;
    double fullLevel() const;

    void setTitle(const QString &title);
    // Takes ownership.
    void setScaleDraw(QwtScaleDraw *draw);
    void setScaleDiv(const QwtScaleDiv &div);
    QwtScaleWidget *scaleWidget() const { return m_scale; }
    LevelMeter *bar() const { return m_bar; }

    // The bar's range and a scale of at most `steps` major steps (5 minor steps each) over it.
    void setRange(double lo, double hi, int steps);
    // The same division for the scale alone.
    void setScaleRange(double lo, double hi, int steps);

    void setOrientation(Qt::Orientation orientation);
    Qt::Orientation orientation() const { return m_orientation; }
    // Centres scale and bar between two stretches.
    void setTightLayout(bool tight);
    // Also makes the layout tight.
    void setSpacing(int pixels);

signals:
    void clicked();

protected:
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void updateBasicLayout();
    // The bar's margins at its ends: the design margins, or more where the scale's end labels need it.
    QMargins barMargins() const;
    void adjustScaleBorders();

    QwtScaleWidget *m_scale;
    LevelMeter *m_bar;
    bool m_tight = false;
    int m_spacing = 0;
    Qt::Orientation m_orientation = Qt::Vertical;
    bool m_leftPressed = false;
};

} // namespace ZanGui
