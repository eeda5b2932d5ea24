#include "app/logging.h"

// QtInfoMsg: debug messages are dropped unless the logging rules ask for them.
Q_LOGGING_CATEGORY(lcApp, "corvana.app", QtInfoMsg)
