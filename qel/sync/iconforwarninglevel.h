#pragma once

#include "qel/store/kepenums.h"

#include <QIcon>

namespace Qel::Kep {

// "check32", "warning32" or "block32" of the table colour scheme for okay, warning and error; an empty
// icon for any other level. The three are built once, on the first call.
QIcon iconForWarningLevel(WarningLevel level);

} // namespace Qel::Kep
