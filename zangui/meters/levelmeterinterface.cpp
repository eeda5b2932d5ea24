/*
 * Hands a meter the global style's colours, in the muted or the normal set. Both sets use the same
 * middle position, so muting changes the colours but not where they meet.
 */
#include "zangui/meters/levelmeterinterface.h"

#include "zangui/style/globalstyleparams.h"

namespace ZanGui {

void setLevelMeterDefaultScheme(LevelMeterInterface *meter, bool muted)
{
    const GlobalStyleParams *style = GlobalStyleParams::instance();
    if (muted)
        meter->setColorScheme(style->meterLevelMuteLow(), style->meterLevelMuteMid(), style->meterLevelMuteLimit(),
                              style->meterLevelColourSection());
    else
        meter->setColorScheme(style->meterLevelLow(), style->meterLevelMid(), style->meterLevelLimit(),
                              style->meterLevelColourSection());
}

} // namespace ZanGui
