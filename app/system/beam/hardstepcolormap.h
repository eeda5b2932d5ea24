#pragma once

#include <qwt_color_map.h>

// Eleven equal bands of fixed colours from dark blue to red: each level takes the colour of the
// highest stop at or below it.
class HardStepColorMap : public QwtLinearColorMap
{
public:
    HardStepColorMap();
};
