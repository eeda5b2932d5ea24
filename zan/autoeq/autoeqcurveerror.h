#pragma once

#include "zan/common/exception.h"

namespace Zan {

// A model curve the auto-EQ search cannot fit: no values, or a grid without a bin spacing.
class AutoEqCurveError : public Exception
{
public:
    explicit AutoEqCurveError(const QString &message);
};

} // namespace Zan
