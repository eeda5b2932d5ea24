/*
 * Sets eleven colours at k / 11 of the interval without blending between them, so over -30 to 3 dB
 * each colour covers 3 dB.
 */
#include "app/system/beam/hardstepcolormap.h"

#include <QColor>

HardStepColorMap::HardStepColorMap() : QwtLinearColorMap(QColor(0, 0, 170), QColor(255, 0, 0), QwtColorMap::RGB)
{
    setMode(QwtLinearColorMap::FixedColors);
    static const QColor stops[] = {{0, 0, 170},   {0, 0, 255},    {0, 85, 255},  {0, 170, 255},
                                   {0, 255, 255}, {85, 255, 170}, {170, 255, 85}, {255, 255, 0},
                                   {255, 170, 0}, {255, 85, 0},   {255, 0, 0}};
    for (int k = 0; k < 11; ++k)
        addColorStop(k / 11.0, stops[k]);
}
