#pragma once

#include "zan/live/livecommand.h"
#include "zan/preset/treeitem.h"

namespace Zan {
class DPreset;
class TIAddr;
} // namespace Zan

namespace Qel {

// The live commands of one edit. An empty group means the edit cannot be told to the device
// (the builders logged why): the caller transfers the whole preset instead.
struct LiveModeCmdGroup
{
    Zan::LiveCmdGroup cmds;
    // Two or more commands, or a text value: the group travels in a message of its own.
    bool sendAlone = false;
};

// A value edit. A parameter of an EQ band brings the band's other parameters, since the device
// computes the band's filter from all of them: type, frequency, quality and gain first, then the
// rest in tree order. Every command but the last carries the delay-recomputation option (more of
// the band follows); the last carries delayRecompute.
LiveModeCmdGroup buildLiveModeCmdGroupV(const Zan::TIAddr &addr, const Zan::DPreset *preset, bool delayRecompute);

// A child added to or removed from parent; child is its one-step address below parent.
// Removal: value 0 at the child. Addition: value 1 at the child, then the new band's values as
// above, the last without the option.
Zan::LiveCmdGroup buildLiveModeCmdGroupS(const Zan::TIAddr &parent, Zan::ChangeType change, const Zan::TIAddr &child,
                                         const Zan::DPreset *preset);

} // namespace Qel
