#include "support/peakmemory.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

namespace PeakMemory {

namespace {

// A "VmRSS:" or "VmHWM:" line of /proc/self/status, in KiB; -1 when absent.
long statusKiB(const char *field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::size_t n = std::strlen(field);
    while (std::getline(status, line)) {
        if (line.compare(0, n, field) == 0)
            return std::stol(line.substr(n));
    }
    return -1;
}

// What malloc has handed out and not been given back, in KiB: freed memory the allocator keeps for
// later does not count, as it would in the resident set.
long heapInUseKiB()
{
    const struct mallinfo2 info = mallinfo2();
    return long((info.uordblks + info.hblkhd) / 1024);
}

} // namespace

std::optional<long> growthKiB(const std::function<void()> &work)
{
    const std::optional<Growth> measured = growth(work);
    return measured ? std::optional<long>(measured->peakKiB) : std::nullopt;
}

std::optional<Growth> growth(const std::function<void()> &work)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // The sanitizers' allocators keep freed memory in quarantine and shadow every byte: their figures
    // are not the program's.
    (void)work;
    return std::nullopt;
#endif
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
    (void)work;
    return std::nullopt;
#endif
#endif
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return std::nullopt;
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) {
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        return std::nullopt;
    }
    if (child == 0) {
        close(pipeEnds[0]);
        Growth measured{-1, -1};
        // Free memory the parent's heap still holds would take the work's allocations unseen: it goes
        // back to the system first. "5" then resets the peak to the present resident set, so that the
        // parent's earlier peaks do not count.
        malloc_trim(0);
        std::ofstream reset("/proc/self/clear_refs");
        reset << "5" << std::flush;
        if (reset.good()) {
            const long before = statusKiB("VmRSS:");
            const long heapBefore = heapInUseKiB();
            try {
                work();
            } catch (...) {
            }
            const long held = heapInUseKiB() - heapBefore + before;
            const long peak = statusKiB("VmHWM:");
            if (before >= 0 && peak >= 0 && held >= 0)
                measured = Growth{peak - before, held - before};
        }
        const ssize_t written = write(pipeEnds[1], &measured, sizeof measured);
        _exit(written == sizeof measured ? 0 : 1);
    }
    close(pipeEnds[1]);
    Growth measured{-1, -1};
    const ssize_t got = read(pipeEnds[0], &measured, sizeof measured);
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (got != sizeof measured || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || measured.peakKiB < 0)
        return std::nullopt;
    return measured;
}

} // namespace PeakMemory
