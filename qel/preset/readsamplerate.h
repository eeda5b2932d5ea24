#pragma once

#include "zan/preset/presetfilters.h"

namespace Qel {

// The preset's sample rate in Hz, 48000 when it has none: the one reading of Zan::readSamplerate.
inline double readSamplerate(const Zan::DPreset *preset)
{
    return Zan::readSamplerate(preset);
}

} // namespace Qel
