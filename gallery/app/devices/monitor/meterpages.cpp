// The meter panel of a 4-component device with levels, limiters and temperatures of its own per component.

#include "app/devices/monitor/devicemeterwidget.h"
#include "gallery/app/frozenmeters.h"
#include "gallery/app/gallery.h"

#include "zan/protocol/monitoringdata.h"

#include "support/monitoringpacket.h"

// Feeds one hand-made monitoring packet per component to a bare meter panel, without a window, a
// syncer or a device around it, and saves the result.
CORVANA_GALLERY_PAGES("monitor")
{
    DeviceMeterWidget meters;
    meters.setNComponentsVisible(4);
    // Stops the clocks before the levels are set, so that none has fallen by the time of the
    // paint.
    GalleryMeters::freeze(&meters);
    const struct
    {
        float output;
        quint8 thermo;
        quint8 psu;
        float factor;
    } components[] = {{0.5f, 40, 20, 1.0f}, {0.25f, 128, 60, 0.7f}, {0.9f, 230, 200, 0.3f}, {0.05f, 0, 0, 1.0f}};
    // The row number is also the component number. Component 2, for instance, shows output 0.9
    // with 230, 200 and factor 0.3, the most strained of the four.
    for (int c = 0; c < 4; ++c)
        meters.displayMonitoringData(nullptr,
                                     Zan::MonitoringData(speakerMonitoringPacket({0.7f}, {components[c].output}, true,
                                                                                 components[c].thermo, components[c].psu,
                                                                                 components[c].factor)),
                                     c);
    gallery.save(&meters, QStringLiteral("meters-4-components"), QSize(520, 460));
}
