#pragma once

#include <vector>

namespace Zan {
class SamplingMetaData;
}

namespace Qel {

// The angular frequencies i * step of the grid's bins, i = 0 .. n - 1.
std::vector<double> gridOmegas(const Zan::SamplingMetaData &sampling);

} // namespace Qel
