/*
 * Gives two tag texts a constant each; globalcontext.cpp spells both out too.
 */
#pragma once

#include <QString>

namespace Zan {
inline namespace Tags {

inline const QString ContextTag = QStringLiteral("context");
inline const QString DeviceTypeIdTag = QStringLiteral("device-type-id");

} // namespace Tags
} // namespace Zan
