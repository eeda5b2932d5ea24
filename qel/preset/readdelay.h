#pragma once

#include "zan/common/dspenums.h"
#include "zan/response/delaytime.h"

#include <QString>

namespace Zan {
class DPreset;
class TIAddr;
} // namespace Zan

namespace Qel {

// The delay stored at the address (a sample count) in the unit asked for, through the preset's sample
// rate (48000 Hz when it has none) and sound at 20 degrees Celsius for distances. Throws
// Zan::UnknownDelayUnit for a number that names no unit.
double readDelay(const Zan::DPreset *preset, const Zan::TIAddr &address, Zan::DelayUnit unit);

// "SUB", "HF", "FR" and the other short names of the categories; "category 0x" with the value in
// hexadecimal for a value outside the table.
QString speakerChannelCategoryNameShort(Zan::SpeakerChannelCategory category);

} // namespace Qel
