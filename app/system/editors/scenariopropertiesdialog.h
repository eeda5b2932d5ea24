#pragma once

#include <QDialog>
#include <memory>

class QCheckBox;
class ScenarioRowBinding;
class QComboBox;
class QDoubleSpinBox;

namespace ZanGui {
class FrequencyDoubleSpinBox;
}

namespace Qel {
class Scenario;
class ScenarioDbManager;
} // namespace Qel

// The simulation conditions of the scenario: temperature, humidity, air absorption, the complex-summation
// limit and the excitation signal. Each edit goes into the scenario row at once; there is no OK or Cancel.
class ScenarioPropertiesDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ScenarioPropertiesDialog(Qel::ScenarioDbManager *manager, QWidget *parent = nullptr);
    ~ScenarioPropertiesDialog() override;

    void updateUiFromDb();
    void onScenarioValueChanged(const QString &key);
    void onTemperatureBoxEdited(double value);
    void onHumidityBoxEdited(double value);
    void onAirAbsorptionBoxEdited(bool checked);
    void onCoherentBoxEdited(double value);
    void onExcitationBoxEdited();

private:
    std::unique_ptr<ScenarioRowBinding> m_binding;
    QDoubleSpinBox *m_temperatureBox;
    QDoubleSpinBox *m_humidityBox;
    QCheckBox *m_airAbsorptionBox;
    ZanGui::FrequencyDoubleSpinBox *m_coherentBox;
    QComboBox *m_excitationBox;
};
