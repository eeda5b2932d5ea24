#pragma once

// Whether a developer preset fits the amplifier its context names: preset type, hardware outputs,
// number of real outputs and the amplifier values each output copies.

#include "zan/preset/preseterrorreport.h"

#include <QList>

namespace Zan {
class DPreset;
}

namespace Qel {

// Every report names /context/amplifier-characteristic first, then the preset address concerned.
// A preset type made for another device is the only report when it occurs. Empty without a
// characteristic in the context.
QList<Zan::PresetErrorReport> checkAmplifierCharacteristicConsistency(const Zan::DPreset *preset);

} // namespace Qel
