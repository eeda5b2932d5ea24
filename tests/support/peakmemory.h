#pragma once

// The peak memory a piece of work takes, measured in a child process of its own: the test's earlier
// allocations neither hide nor add to it. Linux and glibc only (fork, /proc/self/status, clear_refs,
// mallinfo2); in sanitizer builds nothing is measured.

#include <functional>
#include <optional>

namespace PeakMemory {

struct Growth
{
    long peakKiB = 0; // the highest the resident set rose above where it stood when the work began
    long heldKiB = 0; // how much more the heap holds when the work has returned (what its results hold,
                      // when the work keeps them, e.g. in a variable it captured)
};

// The growth of the work; nullopt when the child could not be run or measured (the caller then
// skips). Exceptions from the work are caught in the child: its peak counts either way.
std::optional<Growth> growth(const std::function<void()> &work);
// Its peak alone.
std::optional<long> growthKiB(const std::function<void()> &work);

} // namespace PeakMemory
