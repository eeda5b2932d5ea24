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

} // namespace Zan
