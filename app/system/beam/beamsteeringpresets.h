#pragma once

// The beam-steering dialog's rules that need no widget: the optimiser settings of each quality, the
// contrast slider's default, and the dialog state an object's filter state stands for.

#include "qel/beam/momtypes.h"

// The settings of a quality other than Custom for the contrast slider value (0 ... 4).
Qel::Mom::OptimizerParams qualityPresetParams(Qel::Mom::Quality quality, int contrast);

// What the contrast slider shows for a quality: its value (current when the rule keeps it), whether it
// can be moved, and whether a later run of the rule must keep the value.
struct ContrastRule
{
    int value = 0;
    bool enabled = false;
    bool setExplicitly = false;
};
// silent: a Silence area or a muted virtual area.
ContrastRule contrastRule(Qel::Mom::Quality quality, bool silent, bool setExplicitly, int current);

// The dialog's state for a system's effective filter state: Off for 0, OutOfSync for 2, 3 and 100 on,
// else InSync (the values of BeamsteeringDialog::State).
int dialogStateForFilterState(int filterState);
