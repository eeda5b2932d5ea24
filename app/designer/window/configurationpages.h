#pragma once

#include "app/designer/window/designerpages.h"

// The designer's own pages behind the window's seam: Inputs, Speakers, Crossover, EQ / Gain and Limiter,
// the project's preset list and the "Preset Status" box.
DesignerPages *makeConfigurationPages(PresetManager *manager, ProjectManagementUI *projects, QWidget *parent);
