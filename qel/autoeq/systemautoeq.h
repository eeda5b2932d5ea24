
#include "qel/scenario/fieldkeys.h"
#pragma once

namespace Qel {

class AutoEqObject;
class LoudspeakerSystemObject;

// The subsystem the loudspeaker system names (its LsField::AutoEqId); null when it names none, or when
// the scenario has no auto-EQ model.
AutoEqObject *autoEqObject(const LoudspeakerSystemObject *system);

} // namespace Qel
