#pragma once

// The core library's logging categories, one per area. Debug output is off unless switched on, e.g.
//   QT_LOGGING_RULES="corvana.protocol.debug=true"      one area
//   QT_LOGGING_RULES="corvana.*.debug=true"             every area
// Warnings and worse are on by default.

#include <QLoggingCategory>

namespace Zan {

Q_DECLARE_LOGGING_CATEGORY(lcAutoEq)
Q_DECLARE_LOGGING_CATEGORY(lcBinary)
Q_DECLARE_LOGGING_CATEGORY(lcDevice)
Q_DECLARE_LOGGING_CATEGORY(lcDevices)
Q_DECLARE_LOGGING_CATEGORY(lcFilters)
Q_DECLARE_LOGGING_CATEGORY(lcFutures)
Q_DECLARE_LOGGING_CATEGORY(lcLive)
Q_DECLARE_LOGGING_CATEGORY(lcMeasurement)
Q_DECLARE_LOGGING_CATEGORY(lcPreset)
Q_DECLARE_LOGGING_CATEGORY(lcProtocol)
Q_DECLARE_LOGGING_CATEGORY(lcSql)

} // namespace Zan
