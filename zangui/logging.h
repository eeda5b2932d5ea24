#pragma once

// The widget kit's logging categories (zan/common/logging.h says how to switch categories on).

#include <QLoggingCategory>

namespace ZanGui {

Q_DECLARE_LOGGING_CATEGORY(lcWidgets)
Q_DECLARE_LOGGING_CATEGORY(lcPresetLibrary)

} // namespace ZanGui
