/*
 * Edits the two linked halves of a global preset: the logical channels and, at each output, the
 * reference naming the channel it plays. Functions that change references first read them all into
 * a list and decide from that snapshot, so their own writes do not disturb the decisions. Whenever
 * channels are moved or removed, the references are rewritten in the same call, because they are
 * plain channel numbers.
 */
#include "qel/preset/channelconsistency.h"

#include "qel/preset/logicalchannels.h"
#include "qel/preset/xoverpresetids.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/tiaddr.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treeitemaddresshelper.h"
#include "zan/preset/treetags.h"
#include "zan/preset/treeaddresses.h"

#include <algorithm>

namespace Qel {
namespace Amp2 {

namespace {

using namespace Zan::Tags;
using Zan::TIAddr;

const TIAddr Device{DeviceTag};

TIAddr outputAddress(int k)
{
    return Zan::outputItemAddress(k);
}

void writeOutput(Zan::DPreset *preset, int k, const Zan::Tag &tag, const QVariant &value)
{
    preset->writeValue(outputAddress(k).child(tag), value, false);
}

bool containsAll(const QVector<int> &outputs, const QVector<int> &block)
{
    return std::all_of(block.begin(), block.end(), [&outputs](int o) { return outputs.contains(o); });
}

// The entries of sorted spare channels that are at most value.
int countUpTo(const QVector<int> &spare, int value)
{
    return int(std::count_if(spare.begin(), spare.end(), [value](int s) { return s <= value; }));
}

} // namespace

QVector<QVector<int>> allowedInrefsForNChannels(int nSpeakerChannels)
{
    switch (nSpeakerChannels) {
    case 1:
        return {{0}, {1}, {2}, {3}};
    case 2:
        return {{0, 1}, {2, 3}};
    case 3:
        return {{0, 1, 2}};
    case 4:
        return {{0, 1, 2, 3}};
    default:
        return {};
    }
}

// Take a two-way preset on a channel holding only output 1. Neither {0, 1} nor {2, 3} is filled
// already. If output 0 is free, {0, 1} is taken. If another channel has output 0, {2, 3} does not
// help even when free, since it leaves out output 1; the channel then loses output 1 and the
// result is false.
bool restoreChannelConsistency(Zan::DPreset *preset, const TIAddr &channel,
                               const Zan::XoverPresetInfoProvider::Info &info, bool muteAssigned)
{
    const int n = channel.last().second;
    const QVector<int> refs = readInputRefs(preset);
    const QVector<int> held = outputsOfChannel(refs, n);
    // Blocks naming outputs the preset lacks cannot be taken.
    QVector<QVector<int>> candidates;
    // A number of ways without blocks, such as 5, leaves no candidates, so the channel gives up
    // its outputs.
    for (const QVector<int> &block : allowedInrefsForNChannels(info.channelCategories.size())) {
        // Blocks are ascending, so the last entry is the highest output; this check also keeps
        // refs.at() below in range.
        if (block.last() < refs.size())
            candidates.append(block);
    }

    QVector<int> chosen;
    for (const QVector<int> &block : candidates) {
        if (containsAll(held, block)) {
            chosen = block;
            break;
        }
    }
    if (chosen.isEmpty()) {
        for (const QVector<int> &block : candidates) {
            const bool takeable = std::all_of(block.begin(), block.end(), [&](int o) {
                return refs.at(o) == FreeOutput || refs.at(o) == n;
            });
            // A channel that holds no outputs passes this test with any block, so it gets the
            // first takeable one.
            if (takeable && containsAll(block, held)) {
                chosen = block;
                break;
            }
        }
    }

    // The position in the block becomes the speaker component: for {2, 3}, output 2 gets component
    // 0 and output 3 gets component 1.
    for (int i = 0; i < chosen.size(); ++i) {
        writeOutput(preset, chosen.at(i), Zan::SpeakerComponentChannelIdTag, i);
        writeOutput(preset, chosen.at(i), Zan::InputRefTag, n);
        if (muteAssigned)
            writeOutput(preset, chosen.at(i), Zan::MuteTag, true);
    }
    // A channel that held all four outputs and now needs two keeps {0, 1} and frees 2 and 3 here.
    // Their mute state is left as it was.
    for (int o : held) {
        if (!chosen.contains(o)) {
            writeOutput(preset, o, Zan::SpeakerComponentChannelIdTag, 0);
            writeOutput(preset, o, Zan::InputRefTag, FreeOutput);
        }
    }
    return !chosen.isEmpty();
}

bool copySpeakerPresetAssociation(const Zan::DPreset *source, const TIAddr &sourceChannel, Zan::DPreset *target,
                                  const TIAddr &targetChannel, const Zan::XoverPresetInfoProvider &provider)
{
    const Zan::XoverPresetInfoProvider::Info info = infoForChannel(source, sourceChannel, provider);
    Zan::TreeItemAddressHelper::copyItems(source, sourceChannel, target, targetChannel,
                                          SpeakerPresetRefTag);
    return restoreChannelConsistency(target, targetChannel, info, false);
}

void copyEqs(const Zan::DPreset *source, const TIAddr &sourceChannel, Zan::DPreset *target, const TIAddr &targetChannel)
{
    Zan::TreeItemAddressHelper::copyItems(source, sourceChannel, target, targetChannel, EqTag);
    // The bypass value sits beside the EQ items under the channel, not below them, so it is copied
    // separately.
    copyChildValues(source, sourceChannel, target, targetChannel, {BypassEqTag});
}

void copyChildValues(const Zan::DPreset *source, const TIAddr &sourceAddress, Zan::DPreset *target,
                     const TIAddr &targetAddress, const Zan::TagList &tags)
{
    for (const Zan::Tag &tag : tags)
        target->writeValue(targetAddress.child(tag), source->readValue(sourceAddress.child(tag)), false);
}

void setChannelToNull(Zan::DPreset *preset, const TIAddr &channel)
{
    preset->itemForAddress(channel.parent())->resetChild(channel.last().first, channel.last().second);
    const int n = channel.last().second;
    // The references belong to the outputs, so resetting the channel does not free them.
    const QVector<int> refs = readInputRefs(preset);
    for (int k : outputsOfChannel(refs, n))
        writeOutput(preset, k, Zan::InputRefTag, FreeOutput);
}

QVector<int> completeAndOrderChannelsByOutput(Zan::DPreset *preset)
{
    const QVector<int> refs = readInputRefs(preset);
    const int m = refs.size();
    // One channel per output must exist before reordering, because the order built below names
    // exactly this many.
    preset->setNChildren(Device, InputTag, m);
    QVector<int> spare = unreferencedChannels(refs, m);

    QVector<int> order;
    // The first output to name a channel claims its place; a repeated or out-of-range reference
    // gets the highest spare channel as a filler. With references 2, 2, 0 and free, the spares are
    // 1 and 3 and the order becomes 2, 3, 0, 1. The spares cannot run out, as there is one for
    // each output that claims no channel.
    for (int v : refs) {
        if (v >= 0 && v < m && !order.contains(v)) {
            order.append(v);
        } else {
            order.append(spare.takeLast());
        }
    }
    preset->itemForAddress(Device)->reorderChildrenOfTag(InputTag, order);
    // Each valid reference follows its channel to the new position: 2, 2, 0 becomes 0, 0, 2.
    // Outputs sharing a channel go on sharing it, and free outputs stay free.
    for (int k = 0; k < m; ++k) {
        const int v = refs.at(k);
        if (v >= 0 && v < m)
            writeOutput(preset, k, Zan::InputRefTag, order.indexOf(v));
    }
    return order;
}

// With channels 0 to 4, references 0, 2, 2, 4 and channel 3 selected, only channel 1 is dropped.
// The references become 0, 1, 1, 3 and the selection moves to 2. An empty address means that
// nothing is selected and is returned as it came.
TIAddr stripUnusedChannels(Zan::DPreset *preset, TIAddr selected)
{
    const QVector<int> refs = readInputRefs(preset);
    QVector<int> spare = unreferencedChannels(refs, preset->nChildren(Device, InputTag));
    if (!selected.isEmpty()) {
        const int s = selected.last().second;
        spare.removeAll(s);
        selected = selected.sibling(s - countUpTo(spare, s));
    }
    if (spare.isEmpty())
        return selected;
    for (int k = 0; k < refs.size(); ++k) {
        const int v = refs.at(k);
        // A reference drops by the number of removed channels below it; a free output is no
        // channel number and must not be shifted.
        const int d = v == FreeOutput ? 0 : countUpTo(spare, v);
        if (d > 0)
            writeOutput(preset, k, Zan::InputRefTag, v - d);
    }
    // Removing from the highest number down keeps the remaining entries pointing at the intended
    // channels, as each removal moves the later ones up.
    for (auto it = spare.crbegin(); it != spare.crend(); ++it)
        Zan::TreeItemAddressHelper::removeAddr(preset, Zan::inputItemAddress(*it));
    return selected;
}

} // namespace Amp2
} // namespace Qel
