#pragma once

#include "zan/cuscon/cusconctltype.h"

#include <QVariant>
#include <QVector>

namespace Zan {

// The value of one control. What value holds depends on type: Gain a QPair<bool, double> (muted,
// gain in dB), Delay the delay in samples at 192 kHz, Mute a CusConMuteValue, EqParametric a
// CusConEqValue, LevelMeter nothing.
struct CusConValue
{
    CusConCtlType type = CusConCtlType::NOTSET;
    QVariant value;
    bool isBypass = false;
};

// The values of a whole controller, one per control in the order of the definition's controls.
struct CusConValues
{
    bool isBypass = false;
    QVector<CusConValue> ctlValues;
};

// Equal type, bypass and payload, compared by what the type holds. QVariant's own comparison of a
// gain pair falls back to comparing raw bytes (padding included) unless a comparator happens to be
// registered in the process, so it cannot decide whether two devices agree.
bool operator==(const CusConValue &a, const CusConValue &b);
inline bool operator!=(const CusConValue &a, const CusConValue &b)
{
    return !(a == b);
}

} // namespace Zan
