#pragma once

namespace Qel::Dti {

// The id a list of counts happens to hold.
constexpr Zan::DeviceTypeId Tqro273 = 273;

} // namespace Qel::Dti
