/*
 * Builds a column of three vertical Qwt scales, for gain reduction, RMS and level, and hands out
 * pointers to them. Meter widgets beside it read each scale's position, height and border
 * distances to place their own bars, so the scale divisions here and the ranges set on those
 * meters have to describe the same span. The layout alone decides where the scales end up.
 */
#include "app/devices/krel/logicalchanneloutputmeterscalewidget.h"

#include "zangui/panel/jchelper.h"
#include "zangui/panel/meterscaledraws.h"
#include "zangui/scaling/scaler.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <qwt_scale_engine.h>
#include <qwt_scale_widget.h>

namespace KrelCon {

LogicalChannelOutputMeterScaleWidget::LogicalChannelOutputMeterScaleWidget(QWidget *parent)
    : QWidget(parent),
      m_gainReduction(new QwtScaleWidget(QwtScaleDraw::LeftScale, this)),
      m_rms(new QwtScaleWidget(QwtScaleDraw::LeftScale, this)),
      m_level(new QwtScaleWidget(QwtScaleDraw::LeftScale, this))
{
    const ZanGui::Scaler scaler;
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(scaler.px(4));
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetMaximumSize);
    // As narrow as its scales: the meter columns stand right of it.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    // The stretch pushes a scale to the right edge, so its ticks stay next to the meters however
    // wide its labels are.
    const auto rightAligned = [](QWidget *scale) {
        auto *row = new QHBoxLayout;
        row->addStretch();
        row->addWidget(scale);
        return row;
    };
    // The gaps leave room for the lights above and the labels under the two small meters.
    layout->addSpacing(scaler.px(6));
    layout->addLayout(rightAligned(m_gainReduction), 1);
    layout->addSpacing(scaler.px(25));
    layout->addLayout(rightAligned(m_rms), 1);
    layout->addSpacing(scaler.px(15));
    // Stretch factors 1, 1 and 3 aim to give the level scale three fifths of the height left after
    // the gaps.
    layout->addLayout(rightAligned(m_level), 3);

    m_gainReduction->setScaleDraw(new ZanGui::NoBackboneScaleDraw);
    m_gainReduction->setScaleDiv(ZanGui::JcHelper::makeLinearScaleDiv(-12, 0, 6, 1, 2));
    m_rms->setScaleDraw(new ZanGui::NoBackboneScaleDraw);
    m_rms->setScaleDiv(ZanGui::JcHelper::makeLinearScaleDiv(0, 100, 100, 1, 1));
    auto *decibels = new ZanGui::DecibelScaleDraw;
    decibels->setZeroLabelShown(true);
    decibels->setZeroLabelColour(FontColorSlightAccent);
    m_level->setScaleDraw(decibels);
    QwtLinearScaleEngine engine(10);
    // At most seven major steps over 60 dB gives a major tick every 10 dB.
    m_level->setScaleDiv(engine.divideScale(-60, 0, 7, 5));
    for (QwtScaleWidget *scale : {m_gainReduction, m_rms, m_level}) {
        // The meters read this distance back through getBorderDistHint to find the first and last
        // tick.
        scale->setMinBorderDist(scaler.px(5), scaler.px(5));
        scale->setMargin(0);
    }
}

} // namespace KrelCon
