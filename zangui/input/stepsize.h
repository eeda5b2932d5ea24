#pragma once

#include <utility>
#include <vector>

namespace ZanGui {

// Rows of (upper bound, single step), ascending by bound.
using StepTable = std::vector<std::pair<double, double>>;

// The step of the first row whose bound is greater than the value; a bound belongs to the next row.
double stepForValue(const StepTable &table, double value);

// Single steps of filter quality values.
extern const StepTable DefaultQualitySteps;

} // namespace ZanGui
