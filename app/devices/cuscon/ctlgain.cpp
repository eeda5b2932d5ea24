/*
 * Keeps a slider and a dB box on the same gain and reports edits as a pair of mute flag and dB.
 * Whichever of the two the user moves sets the other under m_updating, so the other's handler
 * returns at once and one edit gives one report. Values from the controller are shown under the
 * same flag and give none.
 */
#include "app/devices/cuscon/ctlgain.h"

#include "zangui/input/cautiousboxes.h"
#include "zangui/scaling/widgethelpers.h"
#include "zangui/style/globalstyleparams.h"

#include <QPair>
#include <QPushButton>
#include <QSlider>

#include <cmath>

namespace CusConUI {

namespace {

constexpr int TenthsPerDb = 10;

int sliderPosition(double dB)
{
    // Cuts towards zero and does not round: -6.25 dB becomes -62.5 tenths and then position -62.
    return static_cast<int>(std::trunc(dB * TenthsPerDb));
}

} // namespace

CtlGain::CtlGain(QWidget *parent)
    : AbstractControl(parent),
      m_slider(new QSlider(Qt::Horizontal, parent)),
      m_dbBox(new ZanGui::CautiousDoubleSpinBox(parent)),
      m_muteButton(new QPushButton(tr("Mute"), parent))
{
    m_dbBox->setSuffix(tr(" dB"));
    m_dbBox->setRange(MinDb, MaxDb);
    m_dbBox->setDecimals(1);
    // Without this each typed digit would count as a value: typing 12 would send 1 dB first.
    m_dbBox->setKeyboardTracking(false);

    m_slider->setRange(sliderPosition(MinDb), sliderPosition(MaxDb));
    m_slider->setSingleStep(TenthsPerDb);
    m_slider->setPageStep(5 * TenthsPerDb);

    m_muteButton->setCheckable(true);
    if (auto *style = ZanGui::GlobalStyleParams::instance())
        m_muteButton->setIcon(style->muteButtonIcon());
    m_muteButton->setProperty("vid4_style", QStringLiteral("mute"));

    connect(m_slider, &QSlider::valueChanged, this, &CtlGain::onSliderMoved);
    connect(m_dbBox, qOverload<double>(&QDoubleSpinBox::valueChanged), this, &CtlGain::onBoxChanged);
    connect(m_muteButton, &QPushButton::toggled, this, [this] {
        if (!m_updating)
            emitValue();
    });
}

void CtlGain::onSliderMoved(int tenths)
{
    if (m_updating)
        return;
    m_updating = true;
    m_dbBox->setValue(double(tenths) / TenthsPerDb);
    // Must follow the box update, because emitValue reads the gain from the box and not from the
    // slider.
    emitValue();
    m_updating = false;
}

void CtlGain::onBoxChanged(double dB)
{
    if (m_updating)
        return;
    m_updating = true;
    m_slider->setValue(sliderPosition(dB));
    emitValue();
    m_updating = false;
}

void CtlGain::emitValue()
{
    emit valueEdited(QVariant::fromValue(QPair<bool, double>(m_muteButton->isChecked(), m_dbBox->value())));
}

void CtlGain::setValue(const QVariant &value)
{
    m_updating = true;
    QPair<bool, double> gain(false, 0.0);
    QVariant converted = value;
    // convert() changes the variant in place, hence the copy. If it fails, the control shows the
    // default of 0 dB, unmuted.
    if (converted.convert(qMetaTypeId<QPair<bool, double>>()))
        gain = converted.value<QPair<bool, double>>();
    m_muteButton->setChecked(gain.first);
    m_dbBox->setValue(gain.second);
    // Set explicitly because the flag silences onBoxChanged. The slider limits the position to its
    // range: 25 dB gives 250 and ends at 200.
    m_slider->setValue(sliderPosition(gain.second));
    m_updating = false;
}

std::vector<AbstractControl::WidgetSpan> CtlGain::widgets() const
{
    // The button is left out of the returned list, so no layout places it; hiding it stops it from
    // showing up loose in the parent.
    m_muteButton->hide();
    return {{m_slider, 4}, {m_dbBox, 1}};
}

void CtlGain::setOverflowState(bool overflow)
{
    ZanGui::setStyleProperty(m_dbBox, "isOverflow", overflow);
    ZanGui::setStyleProperty(m_slider, "isOverflow", overflow);
}

void CtlGain::setEnabled(bool enabled)
{
    m_muteButton->setEnabled(enabled);
    m_slider->setEnabled(enabled);
    m_dbBox->setEnabled(enabled);
}

} // namespace CusConUI
