#pragma once

#include <QString>

namespace Zan {
class PresetListSyncer;
}

namespace Qel {

// What a device plays, for a one-line status: "?" without a syncer; unnamedText without an active
// preset or for one the list names with nothing; else the active preset's name, "*" when it was edited since its recall, and
// " (based on %1)" with the base preset's name when it is not its own base.
QString deviceAudioDescription(const Zan::PresetListSyncer *syncer, const QString &unnamedText);

} // namespace Qel
