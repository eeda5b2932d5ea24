#pragma once

// The address parser that TIAddr and TIBAddr share.

#include "zan/preset/tiaddr.h"

#include <QString>

namespace Zan {
namespace Detail {

// Parses "tag" or "tag[index]" pieces separated by "/" (no leading slash); with allowWildcard,
// "[*]" gives the index -1. Throws TreeItemAddressError naming the text, with parseErrorReason
// for a malformed piece and "index out of range" for an index that does not fit an int.
TIAddr parseAddressSteps(const QString &text, bool allowWildcard, const QString &parseErrorReason);

} // namespace Detail
} // namespace Zan
