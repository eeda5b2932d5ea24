#pragma once

#include "zangui/style/globalstyleparams.h"

#include <QIcon>

namespace KrelCon {

// A named icon of the style in the colours of buttons; none before the style is set up.
inline QIcon themedIcon(const char *name)
{
    const ZanGui::GlobalStyleParams *style = ZanGui::GlobalStyleParams::instance();
    return style ? style->icon(QLatin1String(name), Zan::IconColourScheme::Button) : QIcon();
}

} // namespace KrelCon
