#pragma once

// Keeps the logical channels of a global preset and their outputs consistent: a speaker preset of k
// ways takes k outputs forming one of the output blocks the amplifier supports; channels follow
// their outputs' order, and channels no output plays can be dropped.

#include "zan/device/xoverpresetinfoprovider.h"
#include "zan/preset/treetags.h"

#include <QStringList>
#include <QVector>

namespace Zan {
class DPreset;
class TIAddr;
} // namespace Zan

namespace Qel {
namespace Amp2 {

// The output blocks a speaker preset of that many ways may take, in order of preference.
QVector<QVector<int>> allowedInrefsForNChannels(int nSpeakerChannels);

// Puts the channel on the first block it already fills, else on the first block that is free or
// its own (and nothing of it outside), else on nothing; outputs it leaves become free. Blocks
// naming outputs the preset lacks are passed over. True when the channel got outputs.
bool restoreChannelConsistency(Zan::DPreset *preset, const Zan::TIAddr &channel,
                               const Zan::XoverPresetInfoProvider::Info &info, bool muteAssigned);
// Gives the target channel the source channel's speaker preset and outputs to match.
bool copySpeakerPresetAssociation(const Zan::DPreset *source, const Zan::TIAddr &sourceChannel, Zan::DPreset *target,
                                  const Zan::TIAddr &targetChannel, const Zan::XoverPresetInfoProvider &provider);
void copyEqs(const Zan::DPreset *source, const Zan::TIAddr &sourceChannel, Zan::DPreset *target,
             const Zan::TIAddr &targetChannel);
// Writes the source's values of the child tags to the target, through the target's rules.
void copyChildValues(const Zan::DPreset *source, const Zan::TIAddr &sourceAddress, Zan::DPreset *target,
                     const Zan::TIAddr &targetAddress, const Zan::TagList &tags);
// Resets the channel to its defaults and frees its outputs.
void setChannelToNull(Zan::DPreset *preset, const Zan::TIAddr &channel);
// One channel per output, channel i the one output i plays; returns the old channel numbers in
// their new order.
QVector<int> completeAndOrderChannelsByOutput(Zan::DPreset *preset);
// Removes the channels no output plays (except the selected one); returns the selected channel's
// new address.
Zan::TIAddr stripUnusedChannels(Zan::DPreset *preset, Zan::TIAddr selected);

} // namespace Amp2
} // namespace Qel
