#pragma once

#include "zan/common/dspenums.h"

namespace ZanGui {

// How a marker of the graphical EQ treats a band type. Pass and allpass markers sit at a fixed height
// and report a fixed gain; the other markers report the height they are dragged to.
struct EqTypeTraits
{
    bool fixedHeight;   // pass and allpass types
    double drawGainDb;  // the height of a fixed marker
    double reportGainDb; // the gain a fixed marker reports
    bool qualityDrag;   // control-drag changes the quality
};

// The traits of a type 0 to 10; other values get those of an allpass.
EqTypeTraits eqTypeTraits(int eqType);

} // namespace ZanGui
