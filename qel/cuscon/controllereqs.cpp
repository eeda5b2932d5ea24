/*
 * Counts and collects the EQ bands that controllers put on one device channel, and builds a filter
 * from them. Counting works on the definitions alone, while collecting reads the values a syncer
 * reports for the device. Both walk the manager's controller ids for that device and pass over an
 * id without a syncer. The filter is built from the collected list, so what is left out there is
 * missing from it too.
 */
#include "qel/cuscon/controllereqs.h"

#include "qel/cuscon/devicesyncer.h"
#include "qel/cuscon/manager.h"
#include "qel/logging.h"
#include "zan/cuscondef/cusconctldefinition.h"
#include "zan/devices/device.h"
#include "zan/filters/biquadfilter.h"
#include "zan/response/samplingmetadata.h"
#include "zan/response/serialfilter.h"

#include <QDebug>

namespace Qel::Cus {

int nCusConEqsOnDeviceChannelInDefs(const std::vector<Zan::CusConCtlDefinition> &controls, const Zan::Device *device,
                                    const Zan::TIAddr &address)
{
    int n = 0;
    // The size comes from the default EQ, so no values are needed and bypass plays no part. A
    // control with 5 bands that is connected twice to the channel adds 2 * 5 = 10.
    for (const Zan::CusConCtlDefinition &control : controls)
        if (control.type == Zan::CusConCtlType::EqParametric)
            n += control.nConnectionsTo(device->uniqueId(), address) * control.defaultValueEq.nBands();
    return n;
}

int nCusConEqsOnDeviceChannel(const Manager *manager, const Zan::Device *device, const Zan::TIAddr &address)
{
    int n = 0;
    for (const QByteArray &id : manager->cusConIdsByDevice(device))
        if (const DeviceSyncer *syncer = manager->cusConById(id))
            n += nCusConEqsOnDeviceChannelInDefs(syncer->definition().controls, device, address);
    return n;
}

QVector<Zan::CusConEqValue::Band> cusConEqsOnDeviceChannel(const Manager *manager, const Zan::Device *device,
                                                           const Zan::TIAddr &address)
{
    QVector<Zan::CusConEqValue::Band> bands;
    for (const QByteArray &id : manager->cusConIdsByDevice(device)) {
        const DeviceSyncer *syncer = manager->cusConById(id);
        if (!syncer)
            continue;
        const Zan::CusConValues values = syncer->valuesOnDevice(device);
        if (values.ctlValues.isEmpty()) {
            // Only this controller is unknown yet; the others still count.
            qCDebug(lcCusCon).noquote() << "Values empty for" << syncer->definition().technicalName() << "skipping it";
            continue;
        }
        const auto &controls = syncer->definition().controls;
        // Controls and values are paired by position; stopping at the shorter list keeps both
        // lookups in range.
        for (std::size_t pos = 0; pos < controls.size() && int(pos) < values.ctlValues.size(); ++pos) {
            const Zan::CusConCtlDefinition &control = controls[pos];
            if (control.type != Zan::CusConCtlType::EqParametric)
                continue;
            const int n = control.nConnectionsTo(device->uniqueId(), address);
            const Zan::CusConValue &value = values.ctlValues.at(int(pos));
            const auto eq = value.value.value<Zan::CusConEqValue>();
            if (!eq.bands)
                continue;
            const bool bypassed = values.isBypass || value.isBypass;
            // One copy of the bands per connection, none for n = 0. Inactive bands are appended as
            // well, so the list still shows how many bands are taken up.
            for (int i = 0; i < n; ++i)
                for (const Zan::CusConEqValue::Band &band : *eq.bands)
                    bands.append({band.first, band.second && !bypassed});
        }
    }
    return bands;
}

std::unique_ptr<Zan::SerialFilter> buildCusConFilterForDeviceChannel(const Manager *manager, const Zan::Device *device,
                                                                     const Zan::TIAddr &address)
{
    const QVector<Zan::CusConEqValue::Band> bands = cusConEqsOnDeviceChannel(manager, device, address);
    // The test is on the bands, not on their active flags: with three inactive bands the result is
    // a filter to which nothing was added, not null.
    if (bands.isEmpty())
        return nullptr;
    auto filter = std::make_unique<Zan::SerialFilter>(Zan::StandardGrid);
    for (const Zan::CusConEqValue::Band &band : bands)
        if (band.second)
            filter->addFilter(std::make_shared<Zan::BiquadFilter>(band.first, Zan::StandardGrid));
    return filter;
}

} // namespace Qel::Cus
