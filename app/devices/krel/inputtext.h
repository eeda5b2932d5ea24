#pragma once

#include "zan/common/dspenums.h"

#include <QString>

namespace KrelCon {

// What the footer says of the channel's input: "A1", "D1 (→ A1)", "N1+2 (→ D1+2 → A1+2)", "Select Input",
// "? (0x06)" for a type without a text of its own. The fallbacks name what the device plays when a
// digital or network input loses its signal.
QString inputText(Zan::Inputtype type, bool fallbackToAnalog, bool fallbackToAes);

} // namespace KrelCon
