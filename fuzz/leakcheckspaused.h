// Leak checks off for one scope: what is allocated inside is never reported (a no-op where there is no
// leak checker).
#pragma once

// The test suite also builds the targets without sanitizers (the program's own build); the leak
// checker's switch exists only with them.
#if defined(__SANITIZE_ADDRESS__)
#define CORVANA_HAS_LSAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#define CORVANA_HAS_LSAN 1
#endif
#endif
#ifdef CORVANA_HAS_LSAN
#include <sanitizer/lsan_interface.h>
#endif

struct LeakChecksPaused
{
#ifdef CORVANA_HAS_LSAN
    LeakChecksPaused() { __lsan_disable(); }
    ~LeakChecksPaused() { __lsan_enable(); }
#endif
};
