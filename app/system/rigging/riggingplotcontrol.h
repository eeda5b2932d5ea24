#pragma once

#include "zangui/widgets/plotcontrol.h"

class QComboBox;
class RiggingPlot;

// The perspective chooser on the rigging plot's canvas.
class RiggingPlotControl : public ZanGui::PlotControl
{
    Q_OBJECT

public:
    explicit RiggingPlotControl(RiggingPlot *plot);

    int currentPerspective() const;

private:
    QComboBox *m_perspectiveBox;
};
