#pragma once

// The address parser that TIAddr and TIBAddr share.

#include "zan/preset/tiaddr.h"

#include <QString>

namespace Zan {
namespace Detail {

// The most steps an address takes. The deepest item of a device's tree lies some six steps below its
// root; an address from a file with thousands of steps names nothing, and is refused before it is
// split.
constexpr int MaxAddressSteps = 64;

// Parses "tag" or "tag[index]" pieces separated by "/" (no leading slash); with allowWildcard,
// "[*]" gives the index -1. Throws TreeItemAddressError naming the text (its start, for a long one),
// with parseErrorReason for a malformed piece, "index out of range" for an index that does not fit an
// int and a reason naming MaxAddressSteps for more steps, which it counts before it splits: linear
// in the text's length.
TIAddr parseAddressSteps(const QString &text, bool allowWildcard, const QString &parseErrorReason);

} // namespace Detail
} // namespace Zan
