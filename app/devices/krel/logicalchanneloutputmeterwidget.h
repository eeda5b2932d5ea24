#pragma once

// The meters of one amplifier output under a logical channel: gain reduction ("PEAK"), RMS and output
// level, with a light above each of the two small meters. Aligned with the grid's scales.

#include "app/devices/krel/krelconstants.h"
#include "zan/preset/tiaddr.h"

#include <QSize>
#include <QWidget>

class QLabel;
class QwtScaleWidget;

namespace Zan {
class MonitoringData;
struct tSignalSummaryExtensionBlock;
} // namespace Zan
namespace ZanGui {
class LedIndicator;
class LevelMeter;
class Scaler;
} // namespace ZanGui

namespace KrelCon {

class LogicalChannelOutputMeterScaleWidget;


class LogicalChannelOutputMeterWidget : public QWidget
{
    Q_OBJECT
public:
    explicit LogicalChannelOutputMeterWidget(QWidget *parent = nullptr);

    // Empty for a component channel no output plays: the widget is disabled and shows silence.
    void setOutAddr(const Zan::TIAddr &output);
    const Zan::TIAddr &outAddr() const { return m_output; }
    void setScaleWidget(LogicalChannelOutputMeterScaleWidget *scale);
    void setMute(bool muted);
    bool isMuted() const { return m_muted; }
    void setChannelName(const QString &name);
    void displayMonitoringData(const Zan::MonitoringData &packet);
    // level is linear.
    void setData(double level, const Zan::tSignalSummaryExtensionBlock &block);

    ZanGui::LevelMeter *levelMeter() const { return m_level; }
    ZanGui::LevelMeter *gainReductionMeter() const { return m_gainReduction; }
    ZanGui::LevelMeter *rmsMeter() const { return m_rms; }
    ZanGui::LedIndicator *peakLight() const { return m_peakLight; }
    ZanGui::LedIndicator *rmsLight() const { return m_rmsLight; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The meters are placed relative to the scales: a move of this widget changes that too.
    void moveEvent(QMoveEvent *event) override;

private:
    void updateEnabledState();
    void updateColours();
    void arrangeLayout();
    void adjustMeterPositionToScale(ZanGui::LevelMeter *meter, const QwtScaleWidget *scale, const ZanGui::Scaler &scaler);

    Zan::TIAddr m_output;
    ZanGui::LevelMeter *m_level;
    ZanGui::LevelMeter *m_gainReduction;
    ZanGui::LevelMeter *m_rms;
    ZanGui::LedIndicator *m_rmsLight;
    ZanGui::LedIndicator *m_peakLight;
    QLabel *m_peakLabel;
    QLabel *m_rmsLabel;
    LogicalChannelOutputMeterScaleWidget *m_scale = nullptr;
    bool m_muted = false;
};

} // namespace KrelCon
