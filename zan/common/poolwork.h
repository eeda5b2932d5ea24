#pragma once

#include <cstddef>
#include <functional>

namespace Zan {

// Calls item(0) ... item(count - 1), each once, taken in order by the calling thread and by the threads
// of the global pool that are free at the call, and returns once all have run. The caller works through
// the items itself and waits only for items already under way on another thread, never for a thread to
// come free: a pool task may call it, and on a pool of one thread (a one-processor machine) the caller
// runs them all. The first exception an item throws is thrown here once no item runs any more; no item
// is begun after it.
void runHereAndOnPool(std::size_t count, const std::function<void(std::size_t)> &item);

} // namespace Zan
