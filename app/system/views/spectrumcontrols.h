#pragma once

#include "zan/measurement/din.h"
#include "zangui/widgets/plotcontrol.h"

#include <optional>

class QComboBox;

// The band selector on the spectrum's canvas: "3 octaves" to "1/24 octave", "1/12 octave" at first.
class SpectrumControls : public ZanGui::PlotControl
{
    Q_OBJECT

public:
    explicit SpectrumControls(QWidget *canvas);
    ~SpectrumControls() override;

    // None for a negative entry.
    std::optional<Zan::Din::BandType> currentBandType() const;
    void setBandSpectraEnabled(bool enabled);
    QComboBox *bandTypeBox() const { return m_box; }

signals:
    void bandTypeSelected(std::optional<Zan::Din::BandType> bandType);

private:
    void onBandSelectorChanged();

    QComboBox *m_box;
};
