#pragma once

// Moved to tests/support, where the tests of other folders reach it too.
#include "support/quickexchanger.h"
