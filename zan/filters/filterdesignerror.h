#pragma once

#include "zan/common/exception.h"

namespace Zan {

// A biquad or IIR filter that cannot be designed from the parameters given: an unknown EQ type,
// filter type or characteristic, or an order the characteristic has no design for.
class FilterDesignError : public Exception
{
public:
    explicit FilterDesignError(const QString &message);
};

} // namespace Zan
