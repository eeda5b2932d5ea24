#pragma once

#include "zan/device/vendorid.h"

// The device type ids the program tells apart by name.
namespace Qel::Dti {

constexpr Zan::DeviceTypeId JovController{64};
constexpr Zan::DeviceTypeId JovModule65{65};
// Jov modules occupy this range, the Kt5 controller and the generic module included.
constexpr Zan::DeviceTypeId FirstJovModule{128};
constexpr Zan::DeviceTypeId LastJovModule{157};
constexpr Zan::DeviceTypeId Kt5{134};
constexpr Zan::DeviceTypeId GenericJovModule{135};
constexpr Zan::DeviceTypeId JovModule154{154};
constexpr Zan::DeviceTypeId KrelAmp{176};
constexpr Zan::DeviceTypeId Vyk257{257};
constexpr Zan::DeviceTypeId Tqro273{273};
constexpr Zan::DeviceTypeId Vyk1025{1025};

constexpr bool isInJovModuleRange(Zan::DeviceTypeId dti)
{
    return dti >= FirstJovModule && dti <= LastJovModule;
}

} // namespace Qel::Dti
