#pragma once

#include "zan/preset/tiaddr.h"

#include <QPointer>
#include <QWidget>

class PeakLimiterEditor;
class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class RmsLimiterEditor;

namespace Zan {
class AmplifierCharacteristic;
class DPreset;
} // namespace Zan
namespace ZanGui {
class CautiousComboBox;
class UiPresetConnector;
} // namespace ZanGui

// The limiter panel of one output: the amplifier context the thresholds follow from (impedance, gain,
// power, DAC out, total gain), the limiter type, the "user controllable" flag and the four limiter groups,
// which it binds to the output's limiter items and feeds the impedance and the recommended maximum.
class LimiterEditor : public QWidget
{
    Q_OBJECT

public:
    // The characteristic is the document's: it changes in place with the device type.
    LimiterEditor(const Zan::AmplifierCharacteristic *characteristic, Zan::DPreset *preset, int outputNo,
                  QWidget *parent = nullptr);
    ~LimiterEditor() override;

    void reload();
    void updateUi();
    void onDeviceTypeChange();
    // Also false for an output without "extgain": the panel then shows nothing of it.
    bool isReady() const;
    void setRecommendedMaxThresholds(double watts);
    void updateDacOut();
    void updateTotalGain();
    void updateControllerWarning();
    void updateCompatWarning();
    void updateImpedanceLimits();
    void updateMaxWValue();
    void setAmpElementsReadOnly(bool readOnly);
    void setDacElementsReadOnly(bool readOnly);

    QDoubleSpinBox *impedanceBox() const { return m_impedance; }
    QDoubleSpinBox *amplifierGainBox() const { return m_amplifierGain; }
    QDoubleSpinBox *maximumPowerBox() const { return m_maximumPower; }
    QLabel *maximumPowerLabel() const { return m_maximumPowerLabel; }
    QDoubleSpinBox *dacOutBox() const { return m_dacOut; }
    QDoubleSpinBox *totalGainBox() const { return m_totalGain; }
    QLabel *amplifierGainLabel() const { return m_amplifierGainLabel; }
    ZanGui::CautiousComboBox *limiterTypeSelector() const { return m_limiterType; }
    QLabel *compatWarning() const { return m_compatWarning; }
    QCheckBox *userControllableBox() const { return m_userControllable; }
    QLabel *controllerWarning() const { return m_controllerWarning; }
    PeakLimiterEditor *peakLFGroup() const { return m_peakLF; }
    PeakLimiterEditor *peakHFGroup() const { return m_peakHF; }
    RmsLimiterEditor *rmsLFGroup() const { return m_rmsLF; }
    RmsLimiterEditor *rmsHFGroup() const { return m_rmsHF; }

private:
    void buildForm();
    void connectUiElements();
    void onValueChange(const Zan::TIAddr &addr);
    void onImpedanceChanged(double ohms);
    void onLimiterTypeChanged(int type);
    void onAmplifierGainChanged(double dB);
    void onMaximumPowerChanged(double watts);
    void onPreampVoltageChanged(double dBu);
    void hideRowsWithoutItems();
    int realPosition() const;
    bool has(const Zan::Tag &tag) const;
    QVariant read(const Zan::Tag &tag) const;

    Zan::DPreset *m_preset;
    Zan::TIAddr m_output;
    const Zan::AmplifierCharacteristic *m_characteristic;
    QPointer<ZanGui::UiPresetConnector> m_connector;
    bool m_updating = false;

    QDoubleSpinBox *m_impedance = nullptr;
    QLabel *m_amplifierGainLabel = nullptr;
    QDoubleSpinBox *m_amplifierGain = nullptr;
    QLabel *m_maximumPowerLabel = nullptr;
    QDoubleSpinBox *m_maximumPower = nullptr;
    QDoubleSpinBox *m_dacOut = nullptr;
    QLabel *m_totalGainLabel = nullptr;
    QDoubleSpinBox *m_totalGain = nullptr;
    ZanGui::CautiousComboBox *m_limiterType = nullptr;
    QLabel *m_compatWarning = nullptr;
    QCheckBox *m_userControllable = nullptr;
    QLabel *m_controllerWarning = nullptr;
    PeakLimiterEditor *m_peakLF = nullptr;
    PeakLimiterEditor *m_peakHF = nullptr;
    RmsLimiterEditor *m_rmsLF = nullptr;
    RmsLimiterEditor *m_rmsHF = nullptr;
};
