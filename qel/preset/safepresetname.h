#pragma once

#include <QString>

namespace Qel {

// The name with every character other than word characters, round and square brackets and blanks
// replaced by "_"; "(unnamed)" for an empty name.
QString makeSafePresetName(const QString &name);

} // namespace Qel
