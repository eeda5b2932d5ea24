#pragma once

#include <QRegularExpression>

namespace Jov {

// The preset-name rule of the Jov modules: one to 22 printable characters, the first and the last
// neither blank nor control character. Unanchored; callers anchor it where they need a full match.
extern const QRegularExpression PresetNameRegExp;

} // namespace Jov
