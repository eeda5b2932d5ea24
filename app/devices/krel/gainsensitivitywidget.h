#pragma once

// The input sensitivities of the analog, AES/EBU and network inputs: per row a combo box of common settings
// and a spin box. The spin boxes show sensitivities (dBu for analog, dBFS for the digital inputs) and are
// bound to the gains of the preset; each combo box follows its spin box and sets it.

#include <QWidget>

class QComboBox;
class QDoubleSpinBox;

namespace Zan {
class DPreset;
}
namespace ZanGui {
class UiPresetConnector;
}

namespace KrelCon {

class GainSensitivityWidget : public QWidget
{
    Q_OBJECT
public:
    enum Row { Analog, Digital, Network, NRows };

    explicit GainSensitivityWidget(QWidget *parent = nullptr);
    ~GainSensitivityWidget() override;

    // Binds the spin boxes as passive boxes of the connector over the preset, with their transformations
    // and ranges.
    void init(ZanGui::UiPresetConnector *connector, const Zan::DPreset *preset) const;

    QComboBox *comboBox(Row row) const { return m_combos[row]; }
    QDoubleSpinBox *spinBox(Row row) const { return m_spins[row]; }

private:
    void interconnectBoxes(Row row);

    QComboBox *m_combos[NRows];
    QDoubleSpinBox *m_spins[NRows];
    bool m_guard = false;
};

} // namespace KrelCon
