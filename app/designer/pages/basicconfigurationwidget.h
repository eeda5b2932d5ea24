#pragma once

#include "app/designer/pages/abstractconfigurationwidget.h"

class EqEditor;
class GlobalIdEditor;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace Qel {
class MeasurementListModel;
}
namespace Zan {
class PresetDescription;
}
namespace ZanGui {
class CautiousComboBox;
class CautiousDoubleSpinBox;
class DelayEditor;
class UiPresetConnector;
} // namespace ZanGui

// The "Speakers" page: what describes the loudspeaker behind the preset and feeds FIR generation: the
// sample rate, the measurement microphone distance (m, ft, ms) with its plausibility against the
// measured impulse starts, the automatic pre-FIR delay and the preset metadata; per output the
// measurement, the pre-FIR delay, the channel category and the channel EQ. Blocked while the preset's
// FIRs come from another algorithm version.
class BasicConfigurationWidget : public AbstractConfigurationWidget
{
    Q_OBJECT

public:
    // At 20 degrees Celsius, m/s.
    static constexpr double SpeedOfSound = 343.21462268256795;
    static constexpr double MetresPerFoot = 0.3048;

    explicit BasicConfigurationWidget(PresetManager *manager, QWidget *parent = nullptr);
    ~BasicConfigurationWidget() override;

    QString title() const override;

    ZanGui::CautiousDoubleSpinBox *distanceBoxM() const { return m_distanceM; }
    ZanGui::CautiousDoubleSpinBox *distanceBoxFt() const { return m_distanceFt; }
    ZanGui::CautiousDoubleSpinBox *distanceBoxMs() const { return m_distanceMs; }
    QPushButton *autoPreDelayButton() const { return m_autoPreDelay; }
    QComboBox *samplerateBox() const { return m_samplerate; }
    QLabel *samplerateLabel() const { return m_samplerateLabel; }
    QLineEdit *fullComponentIdField() const { return m_fullComponentId; }
    QGroupBox *metadataGroup() const { return m_metadata; }
    ZanGui::CautiousComboBox *measurementBox(int output) const { return m_measurementBoxes.value(output); }
    ZanGui::DelayEditor *preFirDelayEditor(int output) const { return m_preFirDelays.value(output); }
    QGroupBox *eqGroup(int output) const { return m_eqGroups.value(output); }
    ZanGui::CautiousComboBox *categoryBox(int output) const { return m_categoryBoxes.value(output); }

public slots:
    void importMeasurement();
    void cleanUpMeasurements();
    void onMeasurementPicked(int row);
    void onMicrophoneDistanceChanged_m(double metres);
    void onMicrophoneDistanceChanged_ft(double feet);
    void onMicrophoneDistanceChanged_ms(double ms);

protected:
    QString copyActionText() const override;
    QWidget *buildPrefixWidget() override;
    void fillOutputGroupWidget(QWidget *container, int output) override;
    void reloadOutput(int output) override;
    void updateGeneralWidgets() override;
    void afterOutputWidgetsInitialized() override;
    Jov::ConfigurationBlockReason blockReason() const override;
    void onUserUnblock() override;
    void copyToPreset(Zan::DPreset *target) override;

private:
    void onValueChanged(const Zan::TIAddr &address);
    void onPresetChanged();
    void onMeasurementsReloaded();
    void updateCompIdFullDisplay();
    void updateSamplerateBox();
    bool updateMeasurementBox(int output);
    void updateMicDistanceStyle();
    void updateUiStructureFromDescription(const Zan::PresetDescription *description);
    void clearAlgorithmIdOnOutput(int output);
    void updateDelayGranularity(int output);
    void updateDelayEditorSR();
    void setDistanceRanges();

    ZanGui::UiPresetConnector *m_connector;
    Qel::MeasurementListModel *m_measurements;
    ZanGui::CautiousDoubleSpinBox *m_distanceM;
    ZanGui::CautiousDoubleSpinBox *m_distanceMs;
    ZanGui::CautiousDoubleSpinBox *m_distanceFt;
    QPushButton *m_autoPreDelay;
    QLabel *m_samplerateLabel;
    QComboBox *m_samplerate;
    QLineEdit *m_fullComponentId;
    ZanGui::DelayEditor *m_nominalLatency;
    QGroupBox *m_metadata = nullptr;
    QList<ZanGui::CautiousComboBox *> m_measurementBoxes;
    QList<QPushButton *> m_newButtons;
    QList<QPushButton *> m_cleanUpButtons;
    QList<QGroupBox *> m_eqGroups;
    QList<EqEditor *> m_eqEditors;
    QList<ZanGui::DelayEditor *> m_preFirDelays;
    QList<ZanGui::CautiousComboBox *> m_categoryBoxes;
    bool m_updating = false;
    // Between the measurement list's reset and its reload: the boxes select rows of their own then.
    bool m_reloadingMeasurements = false;
};
