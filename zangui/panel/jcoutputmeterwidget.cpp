/*
 * Shows a channel's output level, limiter gain reduction and limiter lamps in one block. The
 * constructor creates the meters and lamps with fixed ranges and sizes scaled from design pixels,
 * and lays them out in a grid. After that setData is the one way in: it turns linear factors into
 * decibels for two meters, passes flags unconverted to the third and colours the lamps.
 */
#include "zangui/panel/jcoutputmeterwidget.h"

#include "zan/protocol/monitoringdata.h"
#include "zangui/meters/ledindicator.h"
#include "zangui/panel/jchelper.h"
#include "zangui/panel/meterscaledraws.h"
#include "zangui/panel/scalelevelmeter.h"
#include "zangui/scaling/scaler.h"
#include "zangui/style/globalstyleparams.h"

#include <QGridLayout>

#include <cmath>

namespace ZanGui {

namespace {

// A limiter whose gain factor is at least this much is taken as not reducing.
constexpr float NoReduction = 0.99f;

ScaleLevelMeter *meter(QWidget *parent, const char *name, const QString &toolTip)
{
    auto *m = new ScaleLevelMeter(parent);
    m->setObjectName(QString::fromLatin1(name));
    m->setToolTip(toolTip);
    m->setCornerRadius(GlobalStyleParams::instance()->defaultCornerRadius());
    m->setLeftSideUnrounded(true);
    return m;
}

// Height and margins in design pixels.
LedIndicator *lamp(QWidget *parent, const char *name, int height, int leftMargin, int topMargin,
                   const QString &toolTip)
{
    // The scaler is taken from the parent, so the design sizes follow the widget the lamp sits in.
    const Scaler scaler(parent);
    auto *led = new LedIndicator(parent);
    led->setObjectName(QString::fromLatin1(name));
    led->setRectangular(true);
    led->repaint();
    led->setFixedHeight(scaler.px(height));
    led->setContentsMargins(scaler.px(leftMargin), scaler.px(topMargin), 0, 0);
    led->setToolTip(toolTip);
    return led;
}

} // namespace

JcOutputMeterWidget::JcOutputMeterWidget(QWidget *parent)
    : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("JcOutputMeterWidget"));
    const Scaler scaler(this);
    resize(scaler.size(QSize(210, 262)));
    setWindowTitle(QStringLiteral("Form"));
    const GlobalStyleParams *style = GlobalStyleParams::instance();

    m_peakLed = lamp(this, "peakLimLed", 16, 40, 6, tr("Peak Limiter"));
    m_rmsLed = lamp(this, "rmsLimLed", 10, 26, 0, tr("RMS Limiter"));

    m_outLevel = meter(this, "outLevelMeter", tr("Output level"));
    m_outLevel->setMinimumHeight(scaler.px(150));
    // At most 7 major steps over 60 dB need at least 8.57 dB each, which the scale engine rounds
    // up to 10 dB.
    m_outLevel->setRange(-60, 0, 7);
    m_outLevel->setColorScheme(style->meterLevelLow(), style->meterLevelMid(), style->meterLevelLimit(), 0.67);
    m_outLevel->setScaleDraw(new ZanGui::DecibelScaleDraw);
    m_outLevel->setBarWidth(12);

    m_limiter = meter(this, "limiterMeter", tr("Gain Reduction"));
    m_limiter->setMinimumHeight(scaler.px(100));
    m_limiter->setRange(-12, 0, 8);
    m_limiter->setColorScheme(style->meterLevelLimiterLow(), style->meterLevelLimiterMid(), style->meterLevelLimit(),
                              0.5);
    m_limiter->setScaleDraw(new ZanGui::NoBackboneScaleDraw);
    // This must follow setRange, which puts its own division on the scale. The fixed one has
    // majors at -12, -6 and 0, mediums at -9 and -3 and a minor at each other whole decibel.
    m_limiter->setScaleDiv(JcHelper::makeLinearScaleDiv(-12, 0, 6, 1, 2));
    m_limiter->setBarWidth(7);
    m_limiter->setInverted(true);
    m_limiter->setContentsMargins(scaler.px(1), 0, 0, 0);

    m_temp = meter(this, "tempMeter", tr("RMS"));
    m_temp->setMinimumHeight(scaler.px(50));
    m_temp->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_temp->setRange(0, 255, 8);
    m_temp->setColorScheme(style->meterLevelLow(), style->meterLevelMid(), style->meterLevelLimit(), 0.5);
    m_temp->setScaleDraw(new ZanGui::NoBackboneScaleDraw);
    m_temp->setScaleDiv(JcHelper::makeLinearScaleDiv(0, 100, 100, 1, 1));
    m_temp->setBarWidth(7);
    m_temp->setPeakHold(LevelMeter::PeakHoldOff);
    // Replaces the minimum height set above: a fixed height sets both minimum and maximum.
    m_temp->setFixedHeight(scaler.px(60));

    // Two columns over four rows: on the left the peak lamp above the output meter, on the right
    // the limiter meter, the RMS lamp and the small meter. The row spans let the limiter meter
    // start beside the peak lamp and the output meter reach down to the bottom.
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setHorizontalSpacing(scaler.px(3));
    grid->setVerticalSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(m_peakLed, 0, 0, 1, 1);
    grid->addWidget(m_limiter, 0, 1, 2, 1);
    grid->addWidget(m_outLevel, 1, 0, 3, 1);
    grid->addWidget(m_rmsLed, 2, 1, 1, 1);
    grid->addWidget(m_temp, 3, 1, 1, 1);
}

void JcOutputMeterWidget::setData(double level, const Zan::tSignalSummaryExtensionBlock &block)
{
    // A factor of 1 gives 0 dB, the top of the range, and 0.5 gives about -6 dB.
    m_outLevel->setLevel(20.0 * std::log10(level));
    // Multiplying the factors adds their reductions in decibels: 0.5 and 1 give about -6 dB, 0.5
    // and 0.5 about -12 dB.
    m_limiter->setLevel(20.0f * std::log10(block.gainFactorA * block.gainFactorB));
    m_temp->setLevel(block.flags);
    const GlobalStyleParams *style = GlobalStyleParams::instance();
    const auto lampColour = [this, style](float factor) {
        // The condition covers both tests: a disabled widget keeps its lamps dark whatever the
        // factor. At 0.99, about -0.09 dB, a lamp is still dark; at 0.98 it lights. The enabled
        // state is read here, so a change shows with the next setData.
        return !isEnabled() || factor >= NoReduction ? style->meterBackground() : style->meterLevelLimit();
    };
    m_peakLed->setBrush(lampColour(block.gainFactorA));
    m_rmsLed->setBrush(lampColour(block.gainFactorB));
}

} // namespace ZanGui
