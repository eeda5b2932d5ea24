#pragma once

#include "zan/measurement/din.h"
#include "zangui/widgets/plotcontrol.h"

class QComboBox;

// The band of the beam-steering side view's map: a band type and a band of that type. A type change
// keeps the band whose exact midband is the last one not above the one chosen before.
class BeamsteeringSideViewPlotControl : public ZanGui::PlotControl
{
    Q_OBJECT

public:
    // The 1/12-octave band of nominal 2 kHz.
    static constexpr int DefaultBandType = Zan::Din::Octave1_12;
    static constexpr int DefaultBandIndex = 77;

    explicit BeamsteeringSideViewPlotControl(QWidget *parent = nullptr);

    Zan::Din::BandType currentBandType() const;
    int currentBandIndex() const;
    double midbandFrequency(int index) const;
    QComboBox *bandTypeBox() const { return m_bandTypeBox; }
    QComboBox *bandSelectorBox() const { return m_bandSelectorBox; }

signals:
    void bandSelectionChanged();

public slots:
    void updateBandSelector();
    void onBandSelected(int index);
    void updateMidbandFreq();

private:
    QComboBox *m_bandSelectorBox;
    QComboBox *m_bandTypeBox;
    double m_midbandFreq = -1.0;
};
