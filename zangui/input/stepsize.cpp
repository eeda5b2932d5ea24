/*
 * Looks up a spin box step by value range; a quality of 1 is past the first bound and steps by
 * 0.1.
 */
#include "zangui/input/stepsize.h"

#include <limits>

namespace ZanGui {

const StepTable DefaultQualitySteps = {
    {1, 0.05}, {2, 0.1}, {5, 0.2}, {10, 0.5}, {20, 1}, {50, 2}, {100, 5}, {200, 10}, {500, 20},
    {std::numeric_limits<double>::max(), 50},
};

double stepForValue(const StepTable &table, double value)
{
    for (const auto &[bound, step] : table) {
        if (bound > value)
            return step;
    }
    // Reached by a value no bound exceeds, or an empty table.
    return table.empty() ? 1.0 : table.back().second;
}

} // namespace ZanGui
