#pragma once

#include "support/waitfor.h"

#include <QFuture>
#include <QList>

#include <gtest/gtest.h>

#include <atomic>
#include <ostream>
#include <string>

// A result type that counts its live copies: once every chain that carried it has ended and the test has
// let go of its futures, none may be left.
struct Tracked
{
    static std::atomic<int> live;

    Tracked() { ++live; }
    explicit Tracked(int v) : value(v) { ++live; }
    Tracked(const Tracked &other) : value(other.value) { ++live; }
    Tracked &operator=(const Tracked &) = default;
    ~Tracked() { --live; }

    int value = 0;
};

template <typename T>
bool finishes(const QFuture<T> &future, int timeoutMs = 30000)
{
    return waitFor([&] { return future.isFinished(); }, timeoutMs);
}

// Runs the event loop for a few turns: enough for every continuation already due to run, and for the
// objects they gave up to be deleted.
inline void turnEventLoop()
{
    for (int i = 0; i < 5; ++i)
        QTest::qWait(1);
}

// A row of a table-driven test: its name names the test and stands for the row in failure messages.
struct NamedCase
{
    const char *name;
};

inline std::ostream &operator<<(std::ostream &os, const NamedCase &c)
{
    return os << c.name;
}

template <typename Case>
std::string caseName(const ::testing::TestParamInfo<Case> &info)
{
    return info.param.name;
}
