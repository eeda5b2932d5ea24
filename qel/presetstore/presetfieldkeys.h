#pragma once

// The keys of a scenario preset's row that code writes (see qel/scenario/fieldkeys.h).

#include "qel/store/fieldspec.h"

namespace Qel {

namespace PresetField {
// The preset as stored XML; spelled like the format's own name, so the vocabulary check is not given it.
inline constexpr auto Xml = FieldKey<QString>("xml");
} // namespace PresetField

} // namespace Qel
