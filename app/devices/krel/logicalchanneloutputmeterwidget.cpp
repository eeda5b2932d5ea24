/*
 * Shows one output's level, gain reduction and RMS as bars whose ends line up with the ticks of a
 * separate scale widget. Monitoring packets are picked apart by the output's index and end in
 * setData, which feeds the three meters and both lights. No layout places the children:
 * arrangeLayout computes their geometry from the scales, and runs when this widget moves or when a
 * watched scale is shown, moved or resized. The output address decides whether the widget is
 * enabled, and the enabled state in turn decides whether the lights may come on.
 */
#include "app/devices/krel/logicalchanneloutputmeterwidget.h"

#include "app/devices/krel/logicalchanneloutputmeterscalewidget.h"
#include "zan/protocol/monitoringdata.h"
#include "zangui/meters/ledindicator.h"
#include "zangui/meters/levelmeter.h"
#include "zangui/meters/levelmeterinterface.h"
#include "zangui/scaling/scaler.h"
#include "zangui/style/globalstyleparams.h"

#include <QEvent>
#include <QLabel>

#include <qwt_scale_widget.h>

#include <algorithm>
#include <cmath>

namespace KrelCon {

namespace {

// Handed to each setColorScheme call here, so the muted and unmuted schemes divide their colours
// alike.
constexpr double ColourSection = 0.5;
constexpr float LightThreshold = 0.99f;

} // namespace

// The ranges repeat those of the scales: -60 to 0 and -12 to 0. The RMS meter takes raw values
// from 0 to 255 against a scale drawn from 0 to 100, so 255 stands at the 100 mark and 51 at 20.
// Children get no position here, since that needs a scale widget.
LogicalChannelOutputMeterWidget::LogicalChannelOutputMeterWidget(QWidget *parent)
    : QWidget(parent),
      m_level(new ZanGui::LevelMeter(this)),
      m_gainReduction(new ZanGui::LevelMeter(this)),
      m_rms(new ZanGui::LevelMeter(this)),
      m_rmsLight(new ZanGui::LedIndicator(this)),
      m_peakLight(new ZanGui::LedIndicator(this)),
      m_peakLabel(new QLabel(tr("PEAK"), this)),
      m_rmsLabel(new QLabel(tr("RMS"), this))
{
    const ZanGui::Scaler scaler;
    const ZanGui::GlobalStyleParams *style = ZanGui::GlobalStyleParams::instance();
    setFixedWidth(scaler.px(21));
    m_level->setRange(-60, 0);
    m_level->setToolTip(tr("Output level"));
    m_gainReduction->setRange(-12, 0);
    m_gainReduction->setInverted(true);
    m_gainReduction->setToolTip(tr("Gain Reduction"));
    m_gainReduction->setContentsMargins(1, 0, 0, 0);
    m_rms->setRange(0, 255);
    m_rms->setToolTip(tr("RMS"));
    m_rms->setColorScheme(style->meterLevelLow(), style->meterLevelMid(), style->meterLevelLimit(), ColourSection);
    m_rms->setPeakHold(ZanGui::LevelMeter::PeakHoldOff);
    for (ZanGui::LevelMeter *meter : {m_level, m_gainReduction, m_rms})
        meter->setCornerRadius(scaler.px(style->defaultCornerRadius()));
    for (ZanGui::LedIndicator *light : {m_rmsLight, m_peakLight})
        light->setRectangular(true);
    for (QLabel *label : {m_peakLabel, m_rmsLabel}) {
        label->setProperty("vid4_style", QStringLiteral("meterlabel"));
        label->setAlignment(Qt::AlignCenter);
    }
    updateEnabledState();
    updateColours();
}

// The enabled state has to change before setData runs, because setData reads isEnabled() to choose
// the light colours. With an empty address both lights therefore go dark at once instead of
// keeping their last state.
void LogicalChannelOutputMeterWidget::setOutAddr(const Zan::TIAddr &output)
{
    m_output = output;
    updateEnabledState();
    if (m_output.isEmpty())
        setData(0.0, Zan::tSignalSummaryExtensionBlock());
}

// Only stores the scale and starts watching it. The meters are placed by the next show, resize or
// move event, when the scales have a real geometry.
void LogicalChannelOutputMeterWidget::setScaleWidget(LogicalChannelOutputMeterScaleWidget *scale)
{
    m_scale = scale;
    if (!m_scale)
        return;
    m_scale->installEventFilter(this);
    // The scales settle inside the scale widget after it was shown or resized: follow them too.
    for (QwtScaleWidget *each : {m_scale->gainReductionScale(), m_scale->rmsScale(), m_scale->levelScale()})
        each->installEventFilter(this);
}

// Changes colours only; the meters go on showing the levels that arrive.
void LogicalChannelOutputMeterWidget::setMute(bool muted)
{
    m_muted = muted;
    updateColours();
}

void LogicalChannelOutputMeterWidget::setChannelName(const QString &name)
{
    m_level->setInlineText(name);
}

void LogicalChannelOutputMeterWidget::updateEnabledState()
{
    setEnabled(!m_output.isEmpty());
}

void LogicalChannelOutputMeterWidget::updateColours()
{
    const ZanGui::GlobalStyleParams *style = ZanGui::GlobalStyleParams::instance();
    // The level meter has its own helper that takes the mute state, so it is handled before the
    // branch that covers the two small meters.
    ZanGui::setLevelMeterDefaultScheme(m_level, m_muted);
    if (m_muted) {
        for (ZanGui::LevelMeter *meter : {m_gainReduction, m_rms})
            meter->setColorScheme(style->meterLevelMuteLow(), style->meterLevelMuteMid(), style->meterLevelMuteLimit(),
                                  ColourSection);
        return;
    }
    m_gainReduction->setColorScheme(style->meterLevelLimiterLow(), style->meterLevelLimiterMid(),
                                    style->meterLevelLimit(), ColourSection);
    m_rms->setColorScheme(style->meterLevelLow(), style->meterLevelMid(), style->meterLevelLimit(), ColourSection);
}

void LogicalChannelOutputMeterWidget::displayMonitoringData(const Zan::MonitoringData &packet)
{
    if (m_output.isEmpty())
        return;
    // The index in the last part of the address selects this output's entry in the packet. With
    // index 2 and a packet of two levels there is no entry, and the widget shows zero level
    // instead of an old value.
    const int j = m_output.last().second;
    const QVector<float> levels = packet.outputLevels();
    if (j < levels.size())
        setData(double(levels[j]), packet.signalSummaryExtensionBlock(j));
    else
        setData(0.0, Zan::tSignalSummaryExtensionBlock());
}

// Level and gain factors are linear and become decibels here: a level of 0.1 shows as -20 dB. The
// two gain factors multiply, so 0.5 and 0.5 make 0.25, about -12 dB, the bottom of the meter. A
// level of 0 gives minus infinity, which lies below the range.
void LogicalChannelOutputMeterWidget::setData(double level, const Zan::tSignalSummaryExtensionBlock &block)
{
    const ZanGui::GlobalStyleParams *style = ZanGui::GlobalStyleParams::instance();
    m_level->setLevel(20.0 * std::log10(level));
    m_gainReduction->setLevel(double(20.0f * std::log10(block.gainFactorA * block.gainFactorB)));
    m_rms->setLevel(block.flags);
    const bool on = isEnabled();
    // Each light follows just one of the two factors, while the meter above shows their product. A
    // disabled widget keeps both lights in the background colour.
    m_peakLight->setBrush(QBrush(on && block.gainFactorA < LightThreshold ? style->meterLevelLimit()
                                                                           : style->meterBackground()));
    m_rmsLight->setBrush(QBrush(on && block.gainFactorB < LightThreshold ? style->meterLevelLimit()
                                                                          : style->meterBackground()));
}

// Reacts to the scale widget and to the three scales, which are its direct children. The check for
// a null m_scale comes first, as otherwise an object without a parent would match. The event is
// passed on, so the scales still handle it themselves.
bool LogicalChannelOutputMeterWidget::eventFilter(QObject *watched, QEvent *event)
{
    const bool scale = m_scale && (watched == m_scale || watched->parent() == m_scale);
    if (scale && (event->type() == QEvent::Show || event->type() == QEvent::Resize || event->type() == QEvent::Move))
        arrangeLayout();
    return QWidget::eventFilter(watched, event);
}

void LogicalChannelOutputMeterWidget::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    arrangeLayout();
}

// The scale belongs to another widget, so its first tick is taken through global coordinates into
// this one. QRect includes its bottom right point: a scale 200 high with borders of 5 and 5 gives
// a meter from y to y + 190, covering both end ticks.
void LogicalChannelOutputMeterWidget::adjustMeterPositionToScale(ZanGui::LevelMeter *meter, const QwtScaleWidget *scale,
                                                                 const ZanGui::Scaler &scaler)
{
    int start = 0;
    int end = 0;
    scale->getBorderDistHint(start, end);
    const int y = mapFromGlobal(scale->mapToGlobal(QPoint(0, start))).y();
    meter->setGeometry(QRect(QPoint(0, y), QPoint(scaler.px(21) - 1, y + scale->height() - start - end)));
}

// The meters go first, because lights and labels are positioned from the meters' new geometry.
// Without a scale widget nothing is placed.
void LogicalChannelOutputMeterWidget::arrangeLayout()
{
    if (!m_scale)
        return;
    const ZanGui::Scaler scaler;
    setFixedHeight(m_scale->height());
    adjustMeterPositionToScale(m_level, m_scale->levelScale(), scaler);
    adjustMeterPositionToScale(m_gainReduction, m_scale->gainReductionScale(), scaler);
    adjustMeterPositionToScale(m_rms, m_scale->rmsScale(), scaler);
    const QSize lightSize = scaler.size(LedSizeMeter);
    // As wide as its labels draw, the meters keep their width: in the labels' small font "PEAK" takes a
    // pixel more than the meter's 21 design pixels at 96 DPI, and lost it.
    const int widthPx = std::max({scaler.px(21), m_peakLabel->sizeHint().width(), m_rmsLabel->sizeHint().width()});
    // Labels may need more than the meter width, so the widget takes the widest of the three while
    // the bars stay at 21 scaled pixels.
    setFixedWidth(widthPx);
    const QSize labelSize(widthPx, scaler.px(15));
    m_peakLight->setGeometry(QRect(m_gainReduction->pos() - QPoint(0, scaler.px(10)), lightSize));
    m_rmsLight->setGeometry(QRect(m_rms->pos() - QPoint(0, scaler.px(10)), lightSize));
    m_peakLabel->setGeometry(
        QRect(QPoint(m_gainReduction->x(), m_gainReduction->geometry().bottom() + scaler.px(4) + 1), labelSize));
    m_rmsLabel->setGeometry(QRect(QPoint(m_rms->x(), m_rms->geometry().bottom() + scaler.px(4) + 1), labelSize));
}

} // namespace KrelCon
