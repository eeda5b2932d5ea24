#pragma once

namespace Zan {

// The grid's home may name its size.
constexpr unsigned StandardGridBins = 8193;

} // namespace Zan
