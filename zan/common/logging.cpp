#include "zan/common/logging.h"

namespace Zan {

// QtInfoMsg: debug messages are dropped unless the logging rules ask for them.
Q_LOGGING_CATEGORY(lcAutoEq, "corvana.autoeq", QtInfoMsg)
Q_LOGGING_CATEGORY(lcBinary, "corvana.binary", QtInfoMsg)
Q_LOGGING_CATEGORY(lcDevice, "corvana.device", QtInfoMsg)
Q_LOGGING_CATEGORY(lcDevices, "corvana.devices", QtInfoMsg)
Q_LOGGING_CATEGORY(lcFilters, "corvana.filters", QtInfoMsg)
Q_LOGGING_CATEGORY(lcFutures, "corvana.futures", QtInfoMsg)
Q_LOGGING_CATEGORY(lcLive, "corvana.live", QtInfoMsg)
Q_LOGGING_CATEGORY(lcMeasurement, "corvana.measurement", QtInfoMsg)
Q_LOGGING_CATEGORY(lcPreset, "corvana.preset", QtInfoMsg)
Q_LOGGING_CATEGORY(lcProtocol, "corvana.protocol", QtInfoMsg)
Q_LOGGING_CATEGORY(lcSql, "corvana.sql", QtInfoMsg)

} // namespace Zan
