#pragma once

#include "zangui/editors/abstractpresetvalueeditor.h"

class QDoubleSpinBox;

// The threshold of a peak or RMS limiter: the power in watts the preset stores, and beside it, read-only,
// the voltage (peak or RMS) and the level in dBu that power means at the output's impedance. A power above
// the recommended maximum (what the amplifier delivers into that impedance) is marked.
class LimiterThresholdComponent : public ZanGui::AbstractPresetValueEditor
{
    Q_OBJECT

public:
    enum VoltageDisplay : int { RmsDisplay = 0, PeakDisplay = 1 };

    explicit LimiterThresholdComponent(QWidget *parent = nullptr);

    void setValue(const QVariant &value) override;
    void setRange(double min, double max) override;
    double numericalValue() const override;

    void setImpedance(double ohms);
    void setRecommendedMaximum(double watts);
    // Then updateVoltBox.
    void setVoltageDisplayMode(int mode) { m_voltageDisplayMode = mode; }
    void updateVoltBox();
    void updateDerivedValues();
    double voltageFromPower(double watts) const;
    void updateStyleSheet();

    QDoubleSpinBox *wattBox() const { return m_wattBox; }
    QDoubleSpinBox *voltBox() const { return m_voltBox; }
    QDoubleSpinBox *dbuBox() const { return m_dbuBox; }

public slots:
    void onWattBoxChanged(double watts);

private:
    QDoubleSpinBox *m_wattBox;
    QDoubleSpinBox *m_voltBox;
    QDoubleSpinBox *m_dbuBox;
    double m_impedance = 999999;
    double m_recommendedMaximum = 0;
    int m_voltageDisplayMode = RmsDisplay;
};
