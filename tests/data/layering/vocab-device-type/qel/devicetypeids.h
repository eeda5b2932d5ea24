/*
 * Names two device-type ids; beamdsp.cpp also uses 176 as a plain count.
 */
#pragma once

namespace Qel::Dti {

constexpr Zan::DeviceTypeId KrelAmp = 176;
constexpr Zan::DeviceTypeId Tqro273 = 273;

} // namespace Qel::Dti
