#pragma once

// Which differences between two presets matter to a system design: identity and compatibility over
// fixed address lists chosen by preset type, and taking over the EQ and level settings of one preset
// into another. Stateless; GUI thread (presets belong to it).

#include <QString>

namespace Zan {
class DPreset;
class TIAddr;
} // namespace Zan

namespace Qel::Kep {

// False when either preset is missing or their preset type ids differ; otherwise whether both agree
// at the identity addresses of their type.
bool isIdenticalWithRespectToKep(const Zan::DPreset *a, const Zan::DPreset *b);
// As above over the compatibility addresses; for types without such addresses equal type ids are
// enough.
bool isCompatibleWithRespectToKep(const Zan::DPreset *a, const Zan::DPreset *b);
// Makes dst take over the EQ bands and the gains, mutes and delays of src in one bracketed change;
// true when dst changed. A missing preset changes nothing.
bool copyRelevantChanges(const Zan::DPreset *src, Zan::DPreset *dst);
// The base preset's name, "*" appended when the preset's values are not its base preset's defaults;
// "NO BASE PRESET" without a base preset, "UNAVAILABLE" without a preset. Never throws: a preset that
// does not fit its base counts as changed.
QString audioDescription(const Zan::DPreset *preset);
// The channel's display name: with logical channels "3/4: name", else the input or output name.
QString fullChannelName(const Zan::DPreset *preset, const Zan::TIAddr &channel);

} // namespace Qel::Kep
