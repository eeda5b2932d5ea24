#pragma once

#include "zan/preset/tiaddr.h"

#include <QPointer>
#include <QVector>
#include <QWidget>

class QDoubleSpinBox;
class QPushButton;
class QStackedWidget;

namespace Qel {
class Simulation;
class VirtualMatrixObject;
} // namespace Qel

namespace ZanGui {
class DynamicEqTableModel;
class FixedRelativeColumnSizeTableView;
class VoltageEditor;
} // namespace ZanGui

// One output of the virtual-matrix preset: the simulated level of its system input, as volts and as
// dBFS, above the output's EQ table and the button that adds an EQ.
class VirtualMatrixChannelEditor : public QWidget
{
    Q_OBJECT

public:
    explicit VirtualMatrixChannelEditor(QWidget *parent = nullptr);
    ~VirtualMatrixChannelEditor() override;

    // Before setChannel; the simulation outlives the editor.
    void init(const Qel::Simulation *simulation);
    // address: one output of the matrix's preset, its last index the output number.
    void setChannel(Qel::VirtualMatrixObject *matrix, const Zan::TIAddr &address);

    void updateButtonState();
    void updateSystemInputVoltage();
    ZanGui::DynamicEqTableModel *currentEqModel() const { return m_eqModel; }

signals:
    void eqElementHovered(int eqId);

private:
    QStackedWidget *m_voltageStack;
    ZanGui::VoltageEditor *m_voltageDisplay;
    QWidget *m_noVoltageDisplay;
    QDoubleSpinBox *m_digitalSignalBox;
    ZanGui::FixedRelativeColumnSizeTableView *m_eqTableView;
    QPushButton *m_addEqButton;

    ZanGui::DynamicEqTableModel *m_eqModel;
    QPointer<Qel::VirtualMatrixObject> m_matrix;
    const Qel::Simulation *m_simulation = nullptr;
    int m_output = -1;
    QVector<double> m_relColumnWidths{0.09, 0.3, 0.22, 0.15, 0.15, 0.09};
};
