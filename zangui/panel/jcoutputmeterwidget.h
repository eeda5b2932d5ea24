#pragma once

#include <QWidget>

namespace Zan {
struct tSignalSummaryExtensionBlock;
}

namespace ZanGui {

class LedIndicator;
class ScaleLevelMeter;

// The output meter block of a channel: output level, limiter gain reduction, a small third meter and
// the peak and RMS limiter lamps, fed from monitoring data.
class JcOutputMeterWidget : public QWidget
{
    Q_OBJECT

public:
    explicit JcOutputMeterWidget(QWidget *parent = nullptr);

    // level: the output level as a linear factor; the block's gain factors are 1 without reduction.
    void setData(double level, const Zan::tSignalSummaryExtensionBlock &block);

    ScaleLevelMeter *outLevelMeter() const { return m_outLevel; }
    ScaleLevelMeter *limiterMeter() const { return m_limiter; }
    ScaleLevelMeter *tempMeter() const { return m_temp; }
    LedIndicator *peakLimLed() const { return m_peakLed; }
    LedIndicator *rmsLimLed() const { return m_rmsLed; }

private:
    ScaleLevelMeter *m_outLevel;
    ScaleLevelMeter *m_limiter;
    ScaleLevelMeter *m_temp;
    LedIndicator *m_peakLed;
    LedIndicator *m_rmsLed;
};

} // namespace ZanGui
