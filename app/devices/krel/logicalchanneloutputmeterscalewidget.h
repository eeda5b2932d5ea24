#pragma once

// The three scales at the left of an output meter grid (gain reduction, RMS, output level); every
// meter column aligns its meters with them.

#include "app/devices/krel/krelconstants.h"
#include <QColor>
#include <QWidget>

class QwtScaleWidget;

namespace KrelCon {


class LogicalChannelOutputMeterScaleWidget : public QWidget
{
    Q_OBJECT
public:
    explicit LogicalChannelOutputMeterScaleWidget(QWidget *parent = nullptr);

    QwtScaleWidget *gainReductionScale() const { return m_gainReduction; }
    QwtScaleWidget *rmsScale() const { return m_rms; }
    QwtScaleWidget *levelScale() const { return m_level; }

private:
    QwtScaleWidget *m_gainReduction;
    QwtScaleWidget *m_rms;
    QwtScaleWidget *m_level;
};

} // namespace KrelCon
