#pragma once

// A meter falls with the time between its level and its paint, which differs from run to run: pictures
// of levels show them as they were set.

#include "zangui/meters/levelmeter.h"

#include <QWidget>

namespace GalleryMeters {

inline void freeze(QWidget *widget)
{
    for (ZanGui::LevelMeter *meter : widget->findChildren<ZanGui::LevelMeter *>())
        meter->setClock([] { return qint64(0); });
}

} // namespace GalleryMeters
