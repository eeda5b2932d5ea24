#pragma once

// The higher library's logging categories, one per area; the areas it shares with zan (presets) use
// zan's (zan/common/logging.h, which says how to switch them on).

#include <QLoggingCategory>

namespace Qel {

Q_DECLARE_LOGGING_CATEGORY(lcBeam)
Q_DECLARE_LOGGING_CATEGORY(lcCusCon)
Q_DECLARE_LOGGING_CATEGORY(lcFirmware)
Q_DECLARE_LOGGING_CATEGORY(lcListeners)
Q_DECLARE_LOGGING_CATEGORY(lcMapping)
Q_DECLARE_LOGGING_CATEGORY(lcProject)
Q_DECLARE_LOGGING_CATEGORY(lcPresetStore)
Q_DECLARE_LOGGING_CATEGORY(lcSignalFlow)
Q_DECLARE_LOGGING_CATEGORY(lcSync)
Q_DECLARE_LOGGING_CATEGORY(lcScenario)
Q_DECLARE_LOGGING_CATEGORY(lcSimulation)
Q_DECLARE_LOGGING_CATEGORY(lcVirtualDevices)
Q_DECLARE_LOGGING_CATEGORY(lcSpeakers)

} // namespace Qel
