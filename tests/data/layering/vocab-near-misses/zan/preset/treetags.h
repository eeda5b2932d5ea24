#pragma once

#include <QString>

namespace Zan {
inline namespace Tags {

// The tags the near misses read like.
inline const QString NameTag = QStringLiteral("name");
inline const QString OutputTag = QStringLiteral("output");

} // namespace Tags
} // namespace Zan
