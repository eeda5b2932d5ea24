#pragma once

#include "app/designer/plots/plotgroupplot.h"

class StoredAxisRange;

namespace Qel {
class ProjectSettings;
}
namespace ZanGui {
class AxisAdjuster;
}

// The group-delay plot in ms; the user's range is kept in the project.
class GroupDelayPlot : public PlotGroupPlot
{
    Q_OBJECT

public:
    // settings may be null: the range is then neither read nor stored.
    explicit GroupDelayPlot(Qel::ProjectSettings *settings, QWidget *parent = nullptr);

    void setAxisLimits(double lo, double hi);
    void reloadSettings();

    ZanGui::AxisAdjuster *axisAdjuster() const { return m_adjuster; }
    StoredAxisRange *storedRange() const { return m_range; }

private:
    ZanGui::AxisAdjuster *m_adjuster;
    StoredAxisRange *m_range;
};
