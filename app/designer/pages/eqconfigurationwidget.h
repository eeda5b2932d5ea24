/*
 * Declares a page whose widgets are bound to the preset by one connector, so most of the class is
 * lists of widgets and accessors that find them by input or output number. The input pages outlive
 * changes of the preset's input count; only their place in the tab widget changes.
 */
#pragma once

#include "app/designer/pages/abstractconfigurationwidget.h"

class EqEditor;
class QGroupBox;
class QPushButton;
class QTabWidget;

namespace ZanGui {
class CautiousDoubleSpinBox;
class DelayEditor;
class UiPresetConnector;
} // namespace ZanGui

// The "EQ / Gain" page: a tab per input (gain, delay, master and room EQ) above the outputs' mute, gain
// and post-FIR delay. Its copy button copies every input's EQs and every output's mute and gain.
class EqConfigurationWidget : public AbstractConfigurationWidget
{
    Q_OBJECT

public:
    // Number of pages built in advance. Inputs beyond the eighth get no tab.
    static constexpr int MaxInputs = 8;

    explicit EqConfigurationWidget(PresetManager *manager, QWidget *parent = nullptr);
    ~EqConfigurationWidget() override;

    QString title() const override;
    int currentInput() const;
    void setCurrentInput(int input);
    void updateDelayGranularities();
    void updateDelayEditorSR();

    QTabWidget *inputTabs() const { return m_inputTabs; }
    // Holds input and output editors together, so unlike the accessors below it cannot be indexed
    // by channel number.
    const QList<ZanGui::DelayEditor *> &delayEditors() const { return m_delayEditors; }
    // This and the lookups below return null for a number outside the list.
    EqEditor *masterEqEditor(int input) const { return m_masterEqEditors.value(input); }
    EqEditor *roomEqEditor(int input) const { return m_roomEqEditors.value(input); }
    ZanGui::CautiousDoubleSpinBox *inputGainBox(int input) const { return m_inputGains.value(input); }
    QPushButton *muteButton(int output) const { return m_muteButtons.value(output); }
    ZanGui::CautiousDoubleSpinBox *outputGainBox(int output) const { return m_outputGains.value(output); }

signals:
    // Sent when the user switches tabs and also when a rebuild of the tabs leaves another index
    // current.
    void currentInputChanged();

protected:
    QString copyActionText() const override;
    QWidget *buildPrefixWidget() override;
    void fillOutputGroupWidget(QWidget *container, int output) override;
    // Nothing to do per output: the connector refreshes these widgets for all outputs at once in
    // updateGeneralWidgets.
    void reloadOutput(int output) override { Q_UNUSED(output) }
    void updateGeneralWidgets() override;
    void copyToPreset(Zan::DPreset *target) override;

private:
    void onPresetValueChanged(const Zan::TIAddr &address);

    ZanGui::UiPresetConnector *m_connector;
    QTabWidget *m_inputTabs;
    // Has a page for each possible input, including those that have no tab at the moment.
    QList<QWidget *> m_inputPages;
    QList<EqEditor *> m_masterEqEditors;
    QList<EqEditor *> m_roomEqEditors;
    QList<QGroupBox *> m_masterEqGroups;
    QList<ZanGui::CautiousDoubleSpinBox *> m_inputGains;
    QList<ZanGui::DelayEditor *> m_delayEditors;
    QList<QPushButton *> m_muteButtons;
    QList<ZanGui::CautiousDoubleSpinBox *> m_outputGains;
};
