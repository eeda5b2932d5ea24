#pragma once

#include <QString>
#include <QtGlobal>

namespace Zan {
class Tag;
}

namespace Zan::V2LiveCmd {

// One-byte number standing for one tree tag in a live-command address. 0: no level.
enum Level : quint8 {
    NoLevel = 0,
    FirstLevel = 1,
    LastLevel = 56,
};

// 0 when the tag (compared case-sensitively) has no level.
Level levelByTag(const QString &tag);
// Null for 0 and for levels above the table.
const Tag *tagByLevel(Level level);

} // namespace Zan::V2LiveCmd
