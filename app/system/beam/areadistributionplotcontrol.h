/*
 * Declares the overlay through which the distribution plot learns what to show: the getters read
 * the boxes at the time of the call, and the two signals tell when to read them again.
 */
#pragma once

#include "zan/measurement/din.h"
#include "zangui/widgets/plotcontrol.h"

class AudienceInSightOfSpeakerModel;
class QComboBox;

namespace Qel {
class ListenerAreaObject;
}

// The distribution plot's overlay: one area in sight, or "All Areas" with the band to show them in.
class AreaDistributionPlotControl : public ZanGui::PlotControl
{
    Q_OBJECT

public:
    AreaDistributionPlotControl(AudienceInSightOfSpeakerModel *model, QWidget *parent);

    // Null for "All Areas".
    Qel::ListenerAreaObject *currentArea() const;
    Zan::Din::BandType currentBandType() const;
    int currentBandIndex() const;
    // The index counts in the series of the current band type and need not be the chosen band.
    double midbandFrequency(int index) const;
    // True while row 0 of the area box is current, the same test that shows the band selectors.
    bool isSingleBandMode() const;
    QComboBox *areaBox() const { return m_areaBox; }
    QComboBox *bandTypeBox() const { return m_bandTypeBox; }
    QComboBox *bandBox() const { return m_bandBox; }

signals:
    void areaChanged(Qel::ListenerAreaObject *area);
    void bandChanged(Zan::Din::BandType type, int index);

public slots:
    void onListenerAreaIndexChanged(int index);
    void updateBandSelectorVisibility();
    void updateBandSelector();
    void changeBand(int index);

private:
    QComboBox *m_areaBox;
    QComboBox *m_bandTypeBox;
    QComboBox *m_bandBox;
    // Exact midband of the last valid band choice, or -1 until the constructor has filled the band
    // box.
    double m_midbandFreq = -1.0;
};
