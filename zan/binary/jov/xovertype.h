#pragma once

namespace Jov {

// "xover-type" of the developer presets: the position of its text in the item's value list.
enum XoverType : int {
    XoverOff = 0,
    XoverFirWithoutSpeakerCompensation = 1,
    XoverFirWithSpeakerCompensation = 2,
    XoverIir = 3,
    XoverCustom = 4,
};

} // namespace Jov
