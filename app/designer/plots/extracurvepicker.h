#pragma once

#include "qel/signalflow/curveid.h"
#include "zan/response/samplingmetadata.h"

#include <QGroupBox>
#include <QPair>
#include <QVector>

#include <complex>

class CurveSource;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QPushButton;

namespace Qel {
class MeasurementListModel;
}
namespace Zan {
class TIAddr;
}

// One more response laid over the plots: a measurement of the project's extra list (or one imported into
// it), raised or lowered by a gain and, if asked, shaped by the current input's master and room EQs.
class ExtraCurvePicker : public QGroupBox
{
    Q_OBJECT

public:
    // The id the plot group shows the extra curve under.
    static const Qel::FullCurveId curveId;

    // Neither is owned; both must outlive the picker.
    ExtraCurvePicker(Qel::MeasurementListModel *measurements, CurveSource *curves, QWidget *parent = nullptr);

    // The narrow form, for a column with little room: the add button below the selector's end instead of
    // beside it, which makes the picker as narrow as its settings.
    void setNarrow(bool narrow);
    bool isNarrow() const { return m_narrow; }

    bool isExtraCurveChecked() const;
    // Read afresh from the measurement and the preset; empty while switched off.
    QPair<QVector<std::complex<float>>, Zan::SamplingMetaData> currentCurve() const;
    void setCurrentInput(int input);

    QCheckBox *checkBox() const { return m_check; }
    QComboBox *curveSelector() const { return m_selector; }
    QPushButton *newButton() const { return m_new; }
    QDoubleSpinBox *offsetGainBox() const { return m_offsetGain; }
    QCheckBox *applyMasterEqBox() const { return m_masterEq; }
    QCheckBox *applyRoomEqBox() const { return m_roomEq; }

public slots:
    void importCurve();
    void onCurvePicked(int index);
    void onPresetValueChanged(const Zan::TIAddr &address);

signals:
    void curveChanged();

private:
    Qel::MeasurementListModel *m_measurements;
    CurveSource *m_curves;
    int m_currentInput = 0;
    bool m_narrow = false;
    QCheckBox *m_check;
    QComboBox *m_selector;
    QPushButton *m_new;
    QDoubleSpinBox *m_offsetGain;
    QCheckBox *m_masterEq;
    QCheckBox *m_roomEq;
};
