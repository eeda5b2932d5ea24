// The meter panel of a 4-component device with levels, limiters and temperatures of its own per component.

#include "app/devices/monitor/devicemeterwidget.h"
#include "gallery/app/gallery.h"

#include "zan/protocol/monitoringdata.h"

#include <QtEndian>

#include <cstring>

namespace {

QByteArray f32(float v)
{
    QByteArray b(4, '\0');
    quint32 raw;
    std::memcpy(&raw, &v, 4);
    qToLittleEndian<quint32>(raw, b.data());
    return b;
}

// One input and one output level and the speaker summary (temperatures, limiter factors).
Zan::MonitoringData packet(float input, float output, quint8 thermo, quint8 psu, float peakFactor)
{
    const QByteArray summary =
        QByteArray(1, char(thermo)) + QByteArray(1, char(psu)) + QByteArray(2, '\0') + f32(peakFactor) + f32(1) + f32(1);
    QByteArray p;
    p.append(char(1)).append(char(1)).append(char(1)).append(char(1)).append(char(2)).append(char(summary.size()));
    return Zan::MonitoringData(p + summary + f32(input) + f32(output));
}

} // namespace

CORVANA_GALLERY_PAGES("monitor")
{
    DeviceMeterWidget meters;
    meters.setNComponentsVisible(4);
    const struct
    {
        float output;
        quint8 thermo;
        quint8 psu;
        float factor;
    } components[] = {{0.5f, 40, 20, 1.0f}, {0.25f, 128, 60, 0.7f}, {0.9f, 230, 200, 0.3f}, {0.05f, 0, 0, 1.0f}};
    for (int c = 0; c < 4; ++c)
        meters.displayMonitoringData(nullptr, packet(0.7f, components[c].output, components[c].thermo,
                                                     components[c].psu, components[c].factor),
                                     c);
    gallery.save(&meters, QStringLiteral("meters-4-components"), QSize(520, 460));
}
