#pragma once

#include "zangui/editors/abstractpresetvalueeditor.h"

#include "zan/response/delaytime.h"

namespace ZanGui {

class CautiousDoubleSpinBox;
class CautiousSpinBox;

// A delay stored as a whole number of samples, shown at once in samples, milliseconds, millimetres,
// metres and feet of sound travel. Unless odd values are allowed, the sample count stays even, also
// for typed values.
class DelayEditor : public ZanGui::AbstractPresetValueEditor
{
    Q_OBJECT

public:
    explicit DelayEditor(QWidget *parent = nullptr);
    ~DelayEditor() override;

    // Rounds to whole samples and applies the even rule.
    void setValue(const QVariant &value) override;
    // Bounds in samples; the distance fields get the matching distances.
    void setRange(double min, double max) override;
    double numericalValue() const override;

    void setSamplerate(double sampleRateHz);
    void setTemperature(double temperature);
    void setElementsShown(bool ms, bool mm, bool ft, bool m);
    void setAltElementsReadOnly(bool readOnly);
    void setReadOnly(bool readOnly);
    // One decimal instead of two for milliseconds and feet.
    void setCoarse(bool coarse);
    void setOddValuesAllowed(bool allowed);

    Zan::DelayTime makeDelay(double value, Zan::DelayUnit unit) const;
    void setValueFromDistanceCtl(double value, Zan::DelayUnit unit);
    void onDelayChanged_samples(int samples);

private:
    void updateDelayDistances();
    void applyReadOnlyRule();
    double speedOfSound() const;

    CautiousSpinBox *m_samples;
    CautiousDoubleSpinBox *m_ms;
    CautiousDoubleSpinBox *m_mm;
    CautiousDoubleSpinBox *m_m;
    CautiousDoubleSpinBox *m_ft;
    double m_sampleRateHz = 48000.0;
    double m_temperature = 20.0;
    bool m_altReadOnly = false;
    bool m_readOnly = false;
    bool m_oddValuesAllowed = false;
    bool m_updating = false;
};

} // namespace ZanGui
