/*
 * Names device-type ids; beamtypes.cpp writes 257, 273 and 1025 out as numbers.
 */
#pragma once

namespace Qel::Dti {

constexpr Zan::DeviceTypeId KrelAmp = 176;
constexpr Zan::DeviceTypeId Vyk257 = 257;
constexpr Zan::DeviceTypeId Tqro273 = 273;
constexpr Zan::DeviceTypeId Vyk1025 = 1025;

} // namespace Qel::Dti
