#pragma once

// The bridge from preset items to filters that the binary mappers and the response views share.

#include <memory>

namespace Zan {

class DPreset;
class IirFilter;
class TreeItem;

// The IIR filter of a crossover "filter" item, designed at sampleRateHz from its "filtertype",
// "frequency", "characteristic" and "order" children. A filter type outside the value list throws
// TreeItemDataOutOfRange; a design the filter code refuses throws FilterDesignError.
std::unique_ptr<IirFilter> buildFilterFromFilterItem(const TreeItem *filterItem, double sampleRateHz);

// The preset's sample rate in Hz from /device/samplerate (0 when the value does not convert);
// 48000 for a null preset or one without that item.
double readSamplerate(const DPreset *preset);

} // namespace Zan
