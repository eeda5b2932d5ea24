#pragma once

// Whether a top view has drawn every area map it shows: none waiting, computed or being pictured. A
// picture taken meanwhile shows a progress figure, or a map of the moment before, as the run's timing has it.

#include "app/system/views/listenerareaplotitem.h"
#include "app/system/views/topviewwidget.h"
#include "qel/listeners/listenerareaobject.h"

namespace ViewsGallery {

inline bool mapsDrawn(const TopViewWidget &view)
{
    for (const auto &item : view.scenarioItems())
        if (const auto *area = dynamic_cast<const ListenerAreaPlotItem *>(item.get()))
            if (area->isWaiting() || !area->futureWatcher()->isFinished() || area->isPicturing())
                return false;
    return true;
}

} // namespace ViewsGallery
