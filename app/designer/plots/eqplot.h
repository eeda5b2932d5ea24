#pragma once

#include "app/designer/plots/plotgroupplot.h"

#include <QPixmap>

class StoredAxisRange;

namespace Qel {
class ProjectSettings;
}
namespace ZanGui {
class AxisAdjuster;
}

// The amplitude plot: levels in dB on the left, the gain of filter curves on a right axis that spans as
// many dB as the left one, centred on 0 dB. The user's range is kept in the project.
class EqPlot : public PlotGroupPlot
{
    Q_OBJECT

public:
    // settings may be null: the range is then neither read nor stored.
    explicit EqPlot(Qel::ProjectSettings *settings, QWidget *parent = nullptr);

    void setAxisLimits(double lo, double hi);
    void reloadSettings();
    // The curve's legend icon on the plot's background, 16 x 16, for the curve list.
    QPixmap pixmapForCurveId(const Qel::FullCurveId &id) const;

    ZanGui::AxisAdjuster *axisAdjuster() const { return m_adjuster; }
    StoredAxisRange *storedRange() const { return m_range; }

private:
    ZanGui::AxisAdjuster *m_adjuster;
    StoredAxisRange *m_range;
};
