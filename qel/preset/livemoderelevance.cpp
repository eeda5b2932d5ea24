/*
 * Decides from the address and the device whether an edit can go out as a live command, with one
 * test for values and one for structure. Both are pure queries that refuse whatever they do not
 * recognise.
 */
#include "qel/preset/livemoderelevance.h"

#include "qel/preset/dcruniversal.h"
#include "qel/preset/presettypeids.h"
#include "zan/device/devicedata.h"
#include "zan/preset/tiaddr.h"
#include "zan/preset/treetags.h"
#include "zan/protocol/v2livecmdlevel.h"

#include <algorithm>

namespace Qel {

bool isLiveModeRelevantV(const Zan::TIAddr &addr, const Zan::DeviceData &device)
{
    if (addr.isEmpty())
        return false;
    const auto &steps = addr.steps();
    // Steps from "device" on; the live-command address starts below it.
    auto first = steps.begin();
    if (first->first == Zan::DeviceTag)
        ++first;
    // An address of "device" alone ends here; all_of over no steps would otherwise answer true.
    if (first == steps.end())
        return false;
    const bool allHaveLevels = std::all_of(first, steps.end(), [](const auto &step) {
        return Zan::V2LiveCmd::levelByTag(step.first) != Zan::V2LiveCmd::NoLevel;
    });
    if (!allHaveLevels)
        return false;
    // Having levels is not enough for a stereo link; the device is asked as well.
    if (addr.last().first == Zan::StereoLinkTag)
        return DCRUniversal::hasLiveModeStereoLinkCmd(device);
    return true;
}

bool isLiveModeRelevantS(const Zan::TIAddr &, Zan::ChangeType change, const Zan::TIAddr &child,
                         const Zan::DeviceData &device)
{
    // The empty test must stay ahead of last(), which needs a step.
    return DCRUniversal::kepPresetIdByDeviceId(device.typeId()) == Pti::GlobalPreset
        && (change == Zan::ChangeType::Add || change == Zan::ChangeType::Remove) && !child.isEmpty()
        && child.last().first == Zan::EqTag;
}

} // namespace Qel
