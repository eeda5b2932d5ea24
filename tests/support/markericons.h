#pragma once

#include "zangui/style/zanpalette.h"

#include <QColor>
#include <QIcon>
#include <QPixmap>

// Numbered badges for the EQ markers, as the style set-up provides them.
inline void ensureMarkerIcons()
{
    ZanGui::ZanPalette &palette = ZanGui::ZanPalette::instance();
    if (!palette.icons.isEmpty())
        return;
    for (int i = 0; i < 8; ++i) {
        QPixmap badge(14, 14);
        badge.fill(QColor::fromHsv(i * 40, 200, 230));
        palette.icons.append(QIcon(badge));
    }
}
