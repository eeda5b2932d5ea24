#pragma once

#include "app/designer/plots/plotgroupplot.h"

class QTimer;

namespace Qel {
class ProjectSettings;
}
namespace ZanGui {
class AxisAdjuster;
}

// A plot whose left axis range the user types and the project keeps under two keys of its settings
// row: saved 90 ms after the last change (each change restarts the wait), read back by reloadSettings,
// which drops a pending save.
class StoredRangePlot : public PlotGroupPlot
{
    Q_OBJECT

public:
    struct Range
    {
        const char *loKey;
        const char *hiKey;
        double minimum; // of the adjuster's boxes
        double maximum;
        double step;
    };

    // settings may be null: the range is then neither read nor stored.
    StoredRangePlot(const QString &yTitle, bool hasGainAxis, Qel::ProjectSettings *settings, const Range &range,
                    QWidget *parent = nullptr);

    // The left axis; replots.
    virtual void setAxisLimits(double lo, double hi);
    void reloadSettings();

    ZanGui::AxisAdjuster *axisAdjuster() const { return m_adjuster; }

private:
    void save();

    Qel::ProjectSettings *m_settings;
    QString m_loKey;
    QString m_hiKey;
    ZanGui::AxisAdjuster *m_adjuster;
    QTimer *m_saveTimer;
};
