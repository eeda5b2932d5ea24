#pragma once

#include "zan/preset/tiaddr.h"

#include <QList>

namespace Zan {

// One finding about a preset: what is wrong and the addresses concerned.
struct PresetErrorReport
{
    // The value of an item is not legal for its description; further kinds come from derived
    // preset descriptions.
    static constexpr qint32 IllegalValue = 0;

    qint32 kind = IllegalValue;
    QList<TIAddr> addresses;

    friend bool operator==(const PresetErrorReport &a, const PresetErrorReport &b)
    {
        return a.kind == b.kind && a.addresses == b.addresses;
    }
    friend bool operator!=(const PresetErrorReport &a, const PresetErrorReport &b) { return !(a == b); }
};

} // namespace Zan
