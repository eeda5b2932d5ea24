#pragma once

// A table in a form the check does not read: its rules would judge nothing.
namespace Zan {
inline constexpr Tag GainTag{"gain"};
} // namespace Zan
