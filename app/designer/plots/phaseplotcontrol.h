#pragma once

#include "zangui/widgets/plotcontrol.h"

class QBoxLayout;
class QCheckBox;
class QDoubleSpinBox;
class QHBoxLayout;
class QLabel;

// The phase plot's corner control: a time offset in ms taken out of the total curves, either typed or
// following the outputs' latency.
class PhasePlotControl : public ZanGui::PlotControl
{
    Q_OBJECT

public:
    explicit PhasePlotControl(QWidget *parent = nullptr);

    bool isAutoPhase() const;
    // Clamped to 0 .. 999 ms, 2 decimals; phaseOffsetChanged follows when the value changes.
    void setOffset(double ms);

    QDoubleSpinBox *offsetBox() const { return m_offset; }
    QCheckBox *autoBox() const { return m_auto; }

signals:
    void phaseOffsetChanged(double ms);
    void autoPhaseChanged(bool on);

protected:
    void fitCanvas(int roomPx) override;

private:
    QDoubleSpinBox *m_offset;
    QCheckBox *m_auto;
    QBoxLayout *m_rows;
    QBoxLayout *m_offsetRow;
    QLabel *m_offsetLabel;
    QHBoxLayout *m_autoRow;
};
