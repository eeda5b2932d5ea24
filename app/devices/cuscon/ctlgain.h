#pragma once

#include "app/devices/cuscon/abstractcontrol.h"

class QPushButton;
class QSlider;

namespace ZanGui {
class CautiousDoubleSpinBox;
}

namespace CusConUI {

// A gain: a slider in tenths of a dB and a dB box kept in step. The value is (mute flag, gain in dB); the
// mute flag only travels through (its button is never shown), so an edited gain keeps the mute it came
// with.
class CtlGain : public AbstractControl
{
    Q_OBJECT

public:
    static constexpr double MinDb = -80.0;
    static constexpr double MaxDb = 20.0;

    explicit CtlGain(QWidget *parent);

    void setOverflowState(bool overflow) override;
    void setValue(const QVariant &value) override;
    std::vector<WidgetSpan> widgets() const override;
    void setEnabled(bool enabled) override;

    QSlider *slider() const { return m_slider; }
    ZanGui::CautiousDoubleSpinBox *dbBox() const { return m_dbBox; }
    QPushButton *muteButton() const { return m_muteButton; }

private:
    void onSliderMoved(int tenths);
    void onBoxChanged(double dB);
    void emitValue();

    QSlider *m_slider;
    ZanGui::CautiousDoubleSpinBox *m_dbBox;
    QPushButton *m_muteButton;
    bool m_updating = false;
};

} // namespace CusConUI
