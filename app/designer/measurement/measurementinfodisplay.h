#pragma once

#include "zan/response/samplingmetadata.h"

#include <QFrame>

class QDoubleSpinBox;
class QLabel;

namespace Qel {
class MeasurementListModel;
}

namespace Zan {
class DPreset;
}

// What the measurement chosen for an output is (rate, bins, impulse start and centre), the voltage it
// was taken at, and one icon saying whether it can be used unchanged: a warning when its grid differs
// from the preset's or its impulse starts before the microphone's travel time.
class MeasurementInfoDisplay : public QFrame
{
    Q_OBJECT

public:
    enum MeasurementState { Block = 0, Warning = 1, Check = 2 };

    MeasurementInfoDisplay(Qel::MeasurementListModel *model, const Zan::DPreset *preset, QWidget *parent = nullptr);

    bool hasMeasurement() const { return m_id != 0; }
    QPixmap pixmapForState(MeasurementState state) const;
    // The state the icon shows.
    MeasurementState state() const { return m_state; }

public slots:
    void setMeasurementRow(int row);
    // The microphone distance as the sound's travel time, until the preset's stored distance changes.
    void setMeasurementDistance(double ms);
    void updateDistanceRelatedValues();

private:
    void onVoltageEdited(double volts);
    void onMeasurementVoltageChanged(int id, double volts);
    void setState(MeasurementState state, const QString &toolTip);
    void readStoredDistance();

    Qel::MeasurementListModel *m_model;
    const Zan::DPreset *m_preset;
    double m_distanceMs = 0;
    int m_id = 0;
    Zan::SamplingMetaData m_meta{Zan::StandardGrid};
    double m_centreMs = 0;
    double m_startMs = 0;
    bool m_updating = false;
    MeasurementState m_state = Block;
    QLabel *m_icon;
    QLabel *m_rate;
    QLabel *m_samples;
    QLabel *m_start;
    QLabel *m_centre;
    QDoubleSpinBox *m_voltage;
};
