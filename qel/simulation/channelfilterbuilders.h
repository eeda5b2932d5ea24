#pragma once

#include "zan/common/userinputtype.h"

#include <memory>
#include <vector>

namespace Zan {
class DPreset;
class TIAddr;
class TreeItem;
struct BandLimiter;
} // namespace Zan

namespace Qel {

class ChannelFilterStack;

// How the acoustic model sees the channels of a DSP preset. The builders only read the preset; a
// missing item they read directly throws Zan::ChildNotFoundError, an input type out of range
// Zan::TreeItemDataOutOfRange (the system build catches both).

// The stack of a channel item (an output or an input): EQs, crossover filters, FIR, delay, gain,
// polarity, and for an amplified output ("maxv") the device's gain structure; for an input the device's
// input gain of its kind and the solo rule. withFilters false keeps only gain, delay, polarity, gain
// structure, input gain and mute. userInput resolves the "User" input types.
std::unique_ptr<ChannelFilterStack> buildFilterFromChannelItem(const Zan::DPreset *preset, const Zan::TIAddr &channel,
                                                               bool withFilters, Zan::UserInputType userInput);

// A logical channel of the logical-channel amplifier: filters from the channel preset's item, gain
// structure and mute from the global preset's output.
std::unique_ptr<ChannelFilterStack> buildFilterFromOutItemAmp2(const Zan::DPreset *channelPreset,
                                                               const Zan::TIAddr &channel,
                                                               const Zan::DPreset *globalPreset,
                                                               const Zan::TIAddr &output);
// The same from the channel item's stack made before (buildChannelFilterStack with filters): outputs
// playing one channel share its filters.
std::unique_ptr<ChannelFilterStack> buildFilterFromOutItemAmp2(const ChannelFilterStack &channelStack,
                                                               const Zan::DPreset *globalPreset,
                                                               const Zan::TIAddr &output);

// One record per "band-peaklimiter" child of the channel item, in order.
std::vector<Zan::BandLimiter> buildLimitersFromChannelItem(const Zan::DPreset *preset, const Zan::TIAddr &channel);

// The part the two stack builders share: filters, delay, gain and polarity of one item, the filters
// designed at sampleRateHz on a stack of the standard grid.
std::unique_ptr<ChannelFilterStack> buildChannelFilterStack(const Zan::TreeItem *item, bool withFilters,
                                                            double sampleRateHz);

} // namespace Qel
