#pragma once

#include <csignal>

#include <sys/resource.h>

// While in scope, files this process writes cannot grow beyond the given size: a write past it fails
// the way it does on a full disk, also for root. SIGXFSZ, which would end the process, is ignored.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
        : m_previousHandler(std::signal(SIGXFSZ, SIG_IGN))
    {
        if (getrlimit(RLIMIT_FSIZE, &m_saved) != 0)
            return;
        rlimit small = m_saved;
        small.rlim_cur = bytes;
        m_active = setrlimit(RLIMIT_FSIZE, &small) == 0;
    }

    ~FileSizeLimit()
    {
        if (m_active)
            setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_previousHandler);
    }

    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

    // False when the limit could not be set; a test then shows nothing and should stop.
    bool isActive() const { return m_active; }

private:
    void (*m_previousHandler)(int);
    rlimit m_saved{};
    bool m_active = false;
};
