#include "qel/logging.h"

namespace Qel {

// QtInfoMsg: debug messages are dropped unless the logging rules ask for them.
Q_LOGGING_CATEGORY(lcBeam, "corvana.beam", QtInfoMsg)
Q_LOGGING_CATEGORY(lcCusCon, "corvana.cuscon", QtInfoMsg)
Q_LOGGING_CATEGORY(lcFirmware, "corvana.firmware", QtInfoMsg)
Q_LOGGING_CATEGORY(lcListeners, "corvana.listeners", QtInfoMsg)
Q_LOGGING_CATEGORY(lcMapping, "corvana.mapping", QtInfoMsg)
Q_LOGGING_CATEGORY(lcProject, "corvana.project", QtInfoMsg)
Q_LOGGING_CATEGORY(lcPresetStore, "corvana.presetstore", QtInfoMsg)
Q_LOGGING_CATEGORY(lcSignalFlow, "corvana.signalflow", QtInfoMsg)
Q_LOGGING_CATEGORY(lcSync, "corvana.sync", QtInfoMsg)
Q_LOGGING_CATEGORY(lcScenario, "corvana.scenario", QtInfoMsg)
Q_LOGGING_CATEGORY(lcSimulation, "corvana.simulation", QtInfoMsg)
Q_LOGGING_CATEGORY(lcVirtualDevices, "corvana.virtualdevices", QtInfoMsg)
Q_LOGGING_CATEGORY(lcSpeakers, "corvana.speakers", QtInfoMsg)

} // namespace Qel
