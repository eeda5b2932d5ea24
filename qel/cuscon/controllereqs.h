#pragma once

#include "zan/cuscon/cusconeqvalue.h"

#include <QVector>

#include <memory>
#include <vector>

namespace Zan {
class Device;
class SerialFilter;
class TIAddr;
struct CusConCtlDefinition;
} // namespace Zan

namespace Qel::Cus {

class Manager;

// EQ bands that these controls put on the device's channel; a channel connected twice counts twice.
int nCusConEqsOnDeviceChannelInDefs(const std::vector<Zan::CusConCtlDefinition> &controls, const Zan::Device *device,
                                    const Zan::TIAddr &address);
// The same over every controller the manager knows on the device.
int nCusConEqsOnDeviceChannel(const Manager *manager, const Zan::Device *device, const Zan::TIAddr &address);
// The bands acting on the channel with their values on the device; bands of a bypassed controller or
// control come inactive. Controllers whose values on the device are not loaded yet are left out.
QVector<Zan::CusConEqValue::Band> cusConEqsOnDeviceChannel(const Manager *manager, const Zan::Device *device,
                                                           const Zan::TIAddr &address);
// The active bands as one filter on the standard grid; null without any band.
std::unique_ptr<Zan::SerialFilter> buildCusConFilterForDeviceChannel(const Manager *manager, const Zan::Device *device,
                                                                     const Zan::TIAddr &address);

} // namespace Qel::Cus
