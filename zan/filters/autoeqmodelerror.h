#pragma once

#include "zan/common/exception.h"

namespace Zan {

// A model curve that cannot be formed: a response the auto-EQ cannot refer to its 750-1500 Hz level
// (empty, on a grid that ends below 1500 Hz, or with bins so far apart that the reference band holds
// none), or a smoothing width that is not positive.
class AutoEqModelError : public Exception
{
public:
    explicit AutoEqModelError(const QString &message);
};

} // namespace Zan
