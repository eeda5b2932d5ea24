#pragma once

#include "zangui/editors/abstractpresetvalueeditor.h"

class QDoubleSpinBox;

namespace ZanGui {

// A voltage in volts with read-only companions in dBu and dBV.
class VoltageEditor : public ZanGui::AbstractPresetValueEditor
{
    Q_OBJECT

public:
    explicit VoltageEditor(QWidget *parent = nullptr);

    // Shows the value without reporting it back: a display is no edit.
    void setValue(const QVariant &value) override;
    double numericalValue() const override;
    // dB boxes get the converted range (minus infinity below a minimum of 0 V).
    void setRange(double min, double max) override;
    void setReadOnly(bool readOnly);

    QDoubleSpinBox *voltsBox() const { return m_volts; }
    QDoubleSpinBox *dbuBox() const { return m_dbu; }
    QDoubleSpinBox *dbvBox() const { return m_dbv; }

    static double toDbv(double volts);
    static double toDbu(double volts);

public slots:
    void onVoltsChanged(double volts);
    void updateUiValues();

private:
    QDoubleSpinBox *m_volts;
    QDoubleSpinBox *m_dbu;
    QDoubleSpinBox *m_dbv;
};

} // namespace ZanGui
