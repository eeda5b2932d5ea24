#pragma once

#include "app/designer/editors/limitergroupeditor.h"

class QCheckBox;
class QDoubleSpinBox;

// The group of one peak limiter: threshold (shown as a peak voltage), lookahead, attack, release, hold
// time, the side-chain band cutoff.
class PeakLimiterEditor : public LimiterGroupEditor
{
    Q_OBJECT

public:
    explicit PeakLimiterEditor(QWidget *parent = nullptr);

    QCheckBox *lookaheadBox() const { return m_lookahead; }
    QDoubleSpinBox *attackBox() const { return m_attack; }
    QDoubleSpinBox *releaseBox() const { return m_release; }
    QDoubleSpinBox *holdTimeBox() const { return m_holdTime; }
    QDoubleSpinBox *eqFrequencyBox() const;

protected:
    void bindKindRows(const Zan::TIAddr &limiter, Zan::PresetTypeId presetTypeId) override;
    QList<QWidget *> rangedBoxes() const override;

private:
    QCheckBox *m_lookahead;
    QDoubleSpinBox *m_attack;
    QDoubleSpinBox *m_release;
    QDoubleSpinBox *m_holdTime;
    QWidget *m_lookaheadLabel;
    QWidget *m_attackLabel;
    QWidget *m_releaseLabel;
    QWidget *m_holdTimeLabel;
};
