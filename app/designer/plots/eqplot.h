#pragma once

#include "app/designer/plots/storedrangeplot.h"

#include <QPixmap>

// The amplitude plot: levels in dB on the left, the gain of filter curves on a right axis that spans as
// many dB as the left one, centred on 0 dB. The user's range is kept in the project.
class EqPlot : public StoredRangePlot
{
    Q_OBJECT

public:
    // settings may be null: the range is then neither read nor stored.
    explicit EqPlot(Qel::ProjectSettings *settings, QWidget *parent = nullptr);

    void setAxisLimits(double lo, double hi) override;
    // The curve's legend icon on the plot's background, 16 x 16, for the curve list.
    QPixmap pixmapForCurveId(const Qel::FullCurveId &id) const;
};
