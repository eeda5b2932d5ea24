#pragma once

// The widget kit's logging category (zan/common/logging.h says how to switch categories on).

#include <QLoggingCategory>

namespace ZanGui {

Q_DECLARE_LOGGING_CATEGORY(lcWidgets)

} // namespace ZanGui
