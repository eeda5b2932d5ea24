#pragma once

#include "zan/preset/tiaddr.h"

#include <variant>

namespace Zan {
class DPreset;
}

// How an add-channel wizard picks the speaker preset of a logical channel.
namespace Qel::SpPrSel {

// A new channel with default settings.
struct ModeDefault
{
};

// The speaker preset (and routing) of an existing channel is changed.
struct ModeReplace
{
    Zan::TIAddr channel;
};

// A new channel that starts with the settings of a channel of another preset; the preset must outlive the
// wizard. The address is held by value, so a caller's temporary is safe.
struct ModePrototype
{
    const Zan::DPreset *preset = nullptr;
    Zan::TIAddr channel;
};

using Mode = std::variant<ModeDefault, ModeReplace, ModePrototype>;

} // namespace Qel::SpPrSel
