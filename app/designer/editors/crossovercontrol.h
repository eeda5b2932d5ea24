#pragma once

#include "zan/preset/tiaddr.h"
#include "zan/preset/tibaddr.h"

#include <QGroupBox>
#include <QPointer>

class FilterOrderModel;
class QDoubleSpinBox;
class QComboBox;
class QPushButton;

namespace Zan {
class DPreset;
}
namespace ZanGui {
class UiPresetConnector;
}

// Edits one IIR crossover between two outputs: its frequency, characteristic and order (the upper edge of
// the lower output's crossover-fir record), each behind its lock, and the overlap compensation of its
// xover-lock record.
class CrossoverControl : public QGroupBox
{
    Q_OBJECT

public:
    CrossoverControl(Zan::DPreset *preset, int n, QWidget *parent = nullptr);
    ~CrossoverControl() override;

    // Rebinds to the current output map and refreshes everything.
    void reload();
    void updateTitle();
    int relatedInputType() const;
    // The output stored at output-map[i] (0 lower, 1 upper); 0 where the preset lacks it.
    int outPos(int i) const;
    // Relative to /device.
    Zan::TIAddr lowerOutputAddr() const;
    Zan::TIBAddr characteristicAddresses() const;

    QDoubleSpinBox *frequencyBox() const { return m_frequency; }
    QComboBox *characteristicBox() const { return m_characteristic; }
    QComboBox *orderBox() const { return m_order; }
    QDoubleSpinBox *overlapRatioBox() const { return m_overlapRatio; }
    QPushButton *frequencyLockButton() const { return m_frequencyLock; }
    QPushButton *characteristicLockButton() const { return m_characteristicLock; }
    QPushButton *orderLockButton() const { return m_orderLock; }
    QPushButton *overlapActiveButton() const { return m_overlapActive; }

private:
    void onValueChanged(const Zan::TIAddr &addr);
    void updateConnectedOutput();

    QPointer<Zan::DPreset> m_preset;
    Zan::TIAddr m_lockAddr;
    QPointer<ZanGui::UiPresetConnector> m_connector;
    FilterOrderModel *m_orderModel;

    QDoubleSpinBox *m_frequency;
    QComboBox *m_characteristic;
    QComboBox *m_order;
    QDoubleSpinBox *m_overlapRatio;
    QPushButton *m_frequencyLock;
    QPushButton *m_characteristicLock;
    QPushButton *m_orderLock;
    QPushButton *m_overlapActive;
};
