/*
 * Declares a page made of a gains group before the outputs, a fallbacks group after them and a
 * combo with a check box for each output. The hooks called by the base class create these parts
 * one after another, so the accessors have results only once the matching hook has run. Both the
 * hooks and the change handler go through setAvailableInputsForOutput to fill a combo.
 */
#pragma once

#include "app/designer/pages/abstractconfigurationwidget.h"

#include "zan/common/dspenums.h"

class QCheckBox;
class QGroupBox;
class QLabel;

namespace ZanGui {
class CautiousComboBox;
class CautiousDoubleSpinBox;
class UiPresetConnector;
} // namespace ZanGui

// The "Inputs" page: the input gains and fallbacks of the device and, per output, the input feeding it
// and whether the user may change it later. Inputs the device lacks (/context/available-inputs) are
// hidden and never offered.
class InputConfigurationWidget : public AbstractConfigurationWidget
{
    Q_OBJECT

public:
    explicit InputConfigurationWidget(PresetManager *manager, QWidget *parent = nullptr);
    ~InputConfigurationWidget() override;

    QString title() const override;
    // Replaces all entries of the combo and drops the current selection; the caller has to have
    // the connector load the value again.
    void setAvailableInputsForOutput(int output, const QList<Zan::Inputtype> &inputs);
    QString displayNameForHwi(Zan::Inputtype type) const;

    // Returns null for an output without widgets, so the result has to be checked.
    ZanGui::CautiousComboBox *inputCombo(int output) const { return m_inputCombos.value(output); }
    QCheckBox *userControllableBox(int output) const { return m_userControllable.value(output); }
    QGroupBox *gainsGroup() const { return m_gains; }
    QGroupBox *fallbacksGroup() const { return m_fallbacks; }
    ZanGui::CautiousDoubleSpinBox *analogGainBox() const { return m_analogGain; }
    ZanGui::CautiousDoubleSpinBox *aesGainBox() const { return m_aesGain; }
    ZanGui::CautiousDoubleSpinBox *danteGainBox() const { return m_danteGain; }
    QCheckBox *aesFallbackBox() const { return m_aesFallback; }
    QCheckBox *analogFallbackBox() const { return m_analogFallback; }

protected:
    QString copyActionText() const override;
    QWidget *buildPrefixWidget() override;
    QWidget *buildSuffixWidget() override;
    void fillOutputGroupWidget(QWidget *container, int output) override;
    void reloadOutput(int output) override;
    void updateGeneralWidgets() override;
    void afterOutputWidgetsInitialized() override;
    void copyToPreset(Zan::DPreset *target) override;
    // The input of an output is chosen here, so a hidden output would have no combo through which
    // to assign one.
    bool hidesOffOutputs() const override { return false; }

private:
    void onValueChanged(const Zan::TIAddr &address);
    // Reads the preset on each call instead of keeping a copy, so there is nothing to bring up to
    // date when the list changes.
    QList<Zan::Inputtype> availableInputs() const;

    ZanGui::UiPresetConnector *m_connector;
    // Filled by fillOutputGroupWidget in step with the list below, with the output number as the
    // index.
    QList<ZanGui::CautiousComboBox *> m_inputCombos;
    QList<QCheckBox *> m_userControllable;
    // Null until buildPrefixWidget or buildSuffixWidget creates the widgets; the constructor sets
    // up only the connector.
    QGroupBox *m_gains = nullptr;
    QGroupBox *m_fallbacks = nullptr;
    ZanGui::CautiousDoubleSpinBox *m_analogGain = nullptr;
    ZanGui::CautiousDoubleSpinBox *m_aesGain = nullptr;
    ZanGui::CautiousDoubleSpinBox *m_danteGain = nullptr;
    QCheckBox *m_aesFallback = nullptr;
    QCheckBox *m_analogFallback = nullptr;
};
