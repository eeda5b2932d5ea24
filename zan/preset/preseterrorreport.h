#pragma once

#include "zan/preset/tiaddr.h"

#include <QList>

namespace Zan {

// One finding about a preset: what is wrong and the addresses concerned.
struct PresetErrorReport
{
    // The value of an item is not legal for its description.
    static constexpr qint32 IllegalValue = 0;
    // The kinds below come from the rules of derived preset descriptions.
    // A value contradicts other values of the preset or of its context.
    static constexpr qint32 Inconsistency = 1;
    // The structure of the preset does not fit the amplifier of its context.
    static constexpr qint32 AmplifierMismatch = 2;
    // A value lies outside its recommended range.
    static constexpr qint32 SoftRangeViolation = 3;
    // A value refers to a measurement or an output that does not exist.
    static constexpr qint32 DanglingReference = 4;

    qint32 kind = IllegalValue;
    QList<TIAddr> addresses;

    friend bool operator==(const PresetErrorReport &a, const PresetErrorReport &b)
    {
        return a.kind == b.kind && a.addresses == b.addresses;
    }
    friend bool operator!=(const PresetErrorReport &a, const PresetErrorReport &b) { return !(a == b); }
};

} // namespace Zan
