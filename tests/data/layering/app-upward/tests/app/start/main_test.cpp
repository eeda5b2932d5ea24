#include "app/start/main.h"
#include "support/harness.h"
