#pragma once

// Whether a spectrum shows every curve it computes: none waiting out its update delay or computing. A
// curve waiting still shows what it had, and its finish replots on the next turn of the loop, so a picture
// taken meanwhile frames the frequency axis on the curves of the moment before.

#include "app/system/views/listenercurve.h"
#include "app/system/views/spectrum.h"

namespace ViewsGallery {

inline bool curvesSettled(const Spectrum &spectrum)
{
    for (const ListenerCurve *curve : spectrum.curves())
        if (curve->isWaiting() || curve->state() == AbstractSpectrumCurveUpdater::Computing)
            return false;
    return true;
}

} // namespace ViewsGallery
