#pragma once

// The windows' logging category (zan/common/logging.h says how to switch categories on).

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcApp)
