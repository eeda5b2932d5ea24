#pragma once

#include "zangui/editors/abstractpresetvalueeditor.h"
#include "zangui/editors/d192unitselectormodel.h"

#include "zan/response/delaytime.h"

#include <optional>

class QComboBox;
class QDoubleSpinBox;
class QLabel;

namespace ZanGui {

// A delay kept in internal units of 1/192 ms, shown in one unit the user picks, with an optional
// sum line. Only user edits of the number emit valueChanged; showing a value or switching the
// unit never changes the stored value.
class Delay192Editor : public AbstractPresetValueEditor
{
    Q_OBJECT

public:
    using Unit = D192UnitSelectorModel::Unit;

    explicit Delay192Editor(QWidget *parent = nullptr);
    ~Delay192Editor() override;

    void setAvailableUnits(const QVector<Unit> &units);
    void setValue(const QVariant &value) override;
    double numericalValue() const override;
    // Bounds in internal units.
    void setRange(double min, double max) override;
    void setCurrentSamplerate(double sampleRateHz);
    void setTemperature(double temperature);
    void setSumValue(std::optional<int> sum);
    std::optional<int> sumValue() const { return m_sum; }
    void setOverflowState(bool overflow);

    Unit unitInUI() const;
    // The spin box's number in internal units.
    unsigned int valueInUI() const;
    double valueInCurrentUnit(unsigned int value) const;
    int nDecimalsCurrentUnit() const;
    Zan::DelayTime makeDelay192(double value, Zan::DelayUnit unit) const;

    void onSpinBoxChanged();
    void onUnitSelectorChanged();
    void updateSpinBox();
    void updateSpinBoxValue();
    void updateSumValue();

private:
    // The internal value v expressed in the unit shown; floors samples unless asked not to.
    double shown(double v, bool floorSamples) const;
    double internalFromShown(double x) const;

    QDoubleSpinBox *m_spinBox;
    QComboBox *m_unitSelector;
    QLabel *m_sumLabel;
    D192UnitSelectorModel *m_unitModel = nullptr;
    double m_min = 0.0;
    double m_max = 0.0;
    Unit m_unitShown = D192UnitSelectorModel::Ms;
    quint32 m_value = 0;
    std::optional<qint32> m_sum;
    double m_sampleRateHz = 48000.0;
    double m_temperature = 20.0;
};

} // namespace ZanGui
