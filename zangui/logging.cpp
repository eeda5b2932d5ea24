#include "zangui/logging.h"

namespace ZanGui {

// QtInfoMsg: debug messages are dropped unless the logging rules ask for them.
Q_LOGGING_CATEGORY(lcWidgets, "corvana.widgets", QtInfoMsg)
Q_LOGGING_CATEGORY(lcPresetLibrary, "corvana.presetlibrary", QtInfoMsg)

} // namespace ZanGui
