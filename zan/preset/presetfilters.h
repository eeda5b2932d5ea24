#pragma once

// The bridge from preset items to filters and back that the binary mappers, the signal-flow
// simulation, the response views and the designer's editors share.

#include "zan/filters/firfilter.h"

#include <memory>

namespace Zan {

class BiquadFilter;
class DPreset;
class Filter;
class IirFilter;
class SamplingMetaData;
class TreeItem;
struct CrossoverConfig;

// The IIR filter of a crossover "filter" item, designed at sampleRateHz from its "filtertype",
// "frequency", "characteristic" and "order" children. Values that no design exists for (a filter
// type outside 0..1, a characteristic outside 0..3, a negative order, a Bessel order above 10, an
// odd Linkwitz-Riley order, a frequency not strictly between 0 and half the rate, a rate that is
// not finite and positive) throw TreeItemDataOutOfRange naming the offending tag.
std::unique_ptr<IirFilter> buildFilterFromFilterItem(const TreeItem *filterItem, double sampleRateHz);

// The cut-off of a "crossover-fir" item at edge 0 (its high pass) or 1 (its low pass), from the
// "characteristic", "order" and "frequency" children at that position, checked as above; null for
// order 0, an edge that does not filter.
std::unique_ptr<IirFilter> buildCrossoverEdgeFromItem(const TreeItem *crossoverFirItem, int edge, double sampleRateHz);

// The biquad of an "eq" item from its "eqtype", "frequency", "quality" and "gain", designed at
// sampleRateHz on StandardGridBins bins. Throws TreeItemDataOutOfRange as above for the type, the
// frequency and the rate.
std::unique_ptr<BiquadFilter> buildFilterFromEqItem(const TreeItem *eqItem, double sampleRateHz);

// The filter of an "eq" item (a biquad) or a "filter" item (an IIR filter); a unity pass on the
// same grid when the item's "active" child is false. Another tag throws TreeItemError.
std::unique_ptr<Filter> buildFilterFromItem(const TreeItem *item, double sampleRateHz);

// The FIR of a coefficient item, whose float vector holds the taps last tap first; a one-tap
// pass-through when the vector is empty.
std::unique_ptr<FirFilter> buildFirFilterFromCoeffsItem(const TreeItem *coeffsItem, const SamplingMetaData &grid,
                                                        FirFilter::PhaseCharacteristic phase);

// Writes the filter's taps, last tap first, as the float vector of a coefficient item. No filter,
// or a single tap of exactly 1 (the pass-through), writes an empty vector; any other single tap is
// kept, so that a gain or polarity survives storing and reading back.
void setItemCoeffsFromFirFilter(const FirFilter *filter, TreeItem *coeffsItem);

// Writes the band's "eqtype", "frequency", "gain" and "quality" into an "eq" item and makes it active.
void writeBiquadFilterToItem(const BiquadFilter &filter, TreeItem *eqItem);

// Writes "frequency", "filtertype", "characteristic" and "order" into a "filter" item and makes it active.
void writeIirFilterToItem(const IirFilter &filter, TreeItem *filterItem);

// The "ir-windowing" child at position of a "crossover-fir" item: 0 Off, 1 Automatic, 2 Manual.
// Any other value throws TreeItemDataOutOfRange naming "ir-windowing".
int irWindowingOfItem(const TreeItem *crossoverFirItem, int position);

// The FIR design settings of a "crossover-fir" item. "target-delay" is in ms. Off windowing clears
// applyIrWindow; Manual gives the tapered window of the two "window-type" and "window-parameter"
// values. A tap count outside 1..16384 throws TreeItemDataOutOfRange naming "taps".
CrossoverConfig crossoverConfigFromItem(const TreeItem *crossoverFirItem);

// The preset's sample rate in Hz from /device/samplerate; 48000 for a null preset, one without
// that item, or a value that is not a finite positive number (the last with a warning).
double readSamplerate(const DPreset *preset);

} // namespace Zan
