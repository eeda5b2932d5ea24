#pragma once

#include <QString>

// The message of the Zan::Exception subclass E that f throws; empty when it throws none.
template <typename E, typename F>
QString failureOf(F &&f)
{
    try {
        f();
    } catch (const E &e) {
        return e.message();
    }
    return QString();
}
