#pragma once

#include "app/designer/plots/storedrangeplot.h"

// The group-delay plot in ms; the user's range is kept in the project.
class GroupDelayPlot : public StoredRangePlot
{
    Q_OBJECT

public:
    // settings may be null: the range is then neither read nor stored.
    explicit GroupDelayPlot(Qel::ProjectSettings *settings, QWidget *parent = nullptr);
};
