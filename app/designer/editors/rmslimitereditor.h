#pragma once

#include "app/designer/editors/limitergroupeditor.h"

class QDoubleSpinBox;

// The group of one RMS limiter: threshold (shown as an RMS voltage), time constant, release rate, the
// side-chain band cutoff.
class RmsLimiterEditor : public LimiterGroupEditor
{
    Q_OBJECT

public:
    explicit RmsLimiterEditor(QWidget *parent = nullptr);

    QDoubleSpinBox *timeconstantBox() const { return m_timeconstant; }
    QDoubleSpinBox *releaserateBox() const { return m_releaserate; }

protected:
    void bindKindRows(const Zan::TIAddr &limiter, Zan::PresetTypeId presetTypeId) override;
    QList<QWidget *> rangedBoxes() const override;

private:
    QDoubleSpinBox *m_timeconstant;
    QDoubleSpinBox *m_releaserate;
    QWidget *m_releaserateLabel;
};
