/*
 * Gives three tag texts a constant each; the inline namespace makes Zan::GainTag work without
 * Tags.
 */
#pragma once

#include <QString>

namespace Zan {
inline namespace Tags {

inline const QString DeviceTag = QStringLiteral("device");
inline const QString GainTag = QStringLiteral("gain");
inline const QString NameTag = QStringLiteral("name");

} // namespace Tags
} // namespace Zan
