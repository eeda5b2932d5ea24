#pragma once

namespace Zan {

// A delay in seconds.
struct DelayTime
{
    double seconds = 0.0;
};

} // namespace Zan
