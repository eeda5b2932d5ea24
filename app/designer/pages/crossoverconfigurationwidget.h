/*
 * Declares a designer page that plugs into AbstractConfigurationWidget through overridden hooks,
 * which build the shared part and the output groups, reload them and say why the page is blocked.
 * The widgets sit in lists whose position is the input, control or output number, and the public
 * accessors look them up there. Preset changes come in through onValueChanged, curve results
 * through the two private result handlers.
 */
#pragma once

#include "app/designer/pages/abstractconfigurationwidget.h"

#include "zan/common/dspenums.h"

// Pointers and references are all this header needs of these types, so the names are enough; code
// that uses a widget from an accessor must include its full header.
class CrossoverControl;
class CrossoverFirEditor;
class EqEditor;
class QGroupBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QVBoxLayout;
class TargetFrPlot;
class XoverTypeListModel;

namespace Qel {
class MeasurementListModel;
class SignalFlowSim;
struct FullCurveId;
} // namespace Qel
namespace ZanGui {
class CautiousComboBox;
class CautiousDoubleSpinBox;
class UiPresetConnector;
} // namespace ZanGui

// The "Crossover" page: the crossover type with the common target SPL and latency, per input the
// crossover controls it needs and the target responses of the outputs it feeds, per output the FIR
// crossover, the IIR filters and phase inversion. Blocked while the preset's FIRs come from another
// algorithm version.
class CrossoverConfigurationWidget : public AbstractConfigurationWidget
{
    Q_OBJECT

public:
    static constexpr int MaxInputs = 8;
    static constexpr int NCrossoverControls = 5;

    explicit CrossoverConfigurationWidget(PresetManager *manager, QWidget *parent = nullptr);
    ~CrossoverConfigurationWidget() override;

    QString title() const override;
    int currentInput() const;

    void updateInputTabArrangement();
    // Looks up controls by input type, not by tab position, so a caller that has a tab index must
    // turn it into a type first.
    QList<CrossoverControl *> xoverControlsForInput(Zan::Inputtype type) const;
    void updateUiStructure();
    void updateTargetCurveVisibility();
    void replotAllTargetResponses();
    // Takes an output number, while targetPlot() takes an input number; the two must not be mixed.
    void replotTargetResponse(int output);
    void updateHelpTexts();
    void updateWrongModeWarningState();
    void updateUiAccordingToXoverType();

    ZanGui::CautiousComboBox *typeBox() const { return m_typeBox; }
    XoverTypeListModel *typeListModel() const { return m_typeModel; }
    QTabWidget *inputTabs() const { return m_inputTabs; }
    QLabel *warningIcon() const { return m_warningIcon; }
    QLabel *targetSplLabel() const { return m_targetSplLabel; }
    QLabel *targetLatencyLabel() const { return m_targetLatencyLabel; }
    ZanGui::CautiousDoubleSpinBox *targetSplBox() const { return m_targetSpl; }
    ZanGui::CautiousDoubleSpinBox *targetLatencyBox() const { return m_targetLatency; }
    QPushButton *splLock() const { return m_splLock; }
    QPushButton *latencyLock() const { return m_latencyLock; }
    // QList::value() gives a null pointer for an index outside the list, so targetPlot(-1), or a
    // call before the list is filled, returns null and the caller has to check.
    TargetFrPlot *targetPlot(int input) const { return m_plots.value(input); }
    CrossoverControl *crossoverControl(int k) const { return m_controls.value(k); }
    QGroupBox *iirGroup(int output) const { return m_iirGroups.value(output); }
    CrossoverFirEditor *firEditor(int output) const { return m_firEditors.value(output); }

public slots:
    void onValueChanged(const Zan::TIAddr &address);

signals:
    void currentInputChanged();

protected:
    QString copyActionText() const override;
    QWidget *buildPrefixWidget() override;
    void fillOutputGroupWidget(QWidget *container, int output) override;
    void reloadOutput(int output) override;
    void updateGeneralWidgets() override;
    void afterOutputWidgetsInitialized() override;
    void onChannelLayoutChanged() override;
    Jov::ConfigurationBlockReason blockReason() const override;
    void onUserUnblock() override;
    void copyToPreset(Zan::DPreset *target) override;

private:
    void onResultInvalidated(const Qel::FullCurveId &id);
    void onResultCompleted(const Qel::FullCurveId &id);

    // These pointers have no initialisers, unlike the lists below, which start empty. Each has to
    // be set before an accessor reads it, as reading an unset pointer is undefined.
    Qel::MeasurementListModel *m_measurements;
    Qel::SignalFlowSim *m_simulation;
    ZanGui::UiPresetConnector *m_connector;
    XoverTypeListModel *m_typeModel;
    ZanGui::CautiousComboBox *m_typeBox;
    QTabWidget *m_inputTabs;
    QLabel *m_warningIcon;
    QLabel *m_targetLatencyLabel;
    QLabel *m_targetSplLabel;
    ZanGui::CautiousDoubleSpinBox *m_targetSpl;
    QPushButton *m_splLock;
    ZanGui::CautiousDoubleSpinBox *m_targetLatency;
    QPushButton *m_latencyLock;
    QList<QVBoxLayout *> m_controlLayouts;
    QList<QWidget *> m_inputPages;
    // Position is the key: plots go by input, controls by control number, FIR editors and IIR
    // groups by output.
    QList<TargetFrPlot *> m_plots;
    QList<CrossoverControl *> m_controls;
    QList<CrossoverFirEditor *> m_firEditors;
    QList<QGroupBox *> m_iirGroups;
    QList<EqEditor *> m_eqEditors;
};
