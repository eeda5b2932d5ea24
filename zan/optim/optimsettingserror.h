#pragma once

#include "zan/common/exception.h"

namespace Zan {

// Settings a minimiser cannot run with (no dimension, bound vectors too short, a population too
// small to draw distinct partners from, a check interval of zero), refused before the first draw.
class OptimSettingsError : public Exception
{
public:
    explicit OptimSettingsError(const QString &message);
};

} // namespace Zan
