#include "zan/cuscon/cusconvalue.h"

#include "zan/cuscon/cusconeqvalue.h"

#include <QPair>

namespace Zan {

namespace {

using GainValue = QPair<bool, double>;

// Mute values may also arrive as booleans (older files, direct edits).
CusConMuteValue muteOf(const QVariant &value)
{
    if (value.userType() == qMetaTypeId<CusConMuteValue>())
        return value.value<CusConMuteValue>();
    if (value.userType() == QMetaType::Bool)
        return value.toBool() ? CusConMuteValue::Muted : CusConMuteValue::NotMuted;
    return CusConMuteValue::NotMuted;
}

bool samePayload(CusConCtlType type, const QVariant &a, const QVariant &b)
{
    if (a.isValid() != b.isValid())
        return false;
    switch (type) {
    case CusConCtlType::Gain:
        return a.userType() == b.userType() && a.value<GainValue>() == b.value<GainValue>();
    case CusConCtlType::Delay:
        return a.toDouble() == b.toDouble();
    case CusConCtlType::Mute:
        return muteOf(a) == muteOf(b);
    case CusConCtlType::EqParametric:
        return a.userType() == b.userType() && a.value<CusConEqValue>() == b.value<CusConEqValue>();
    case CusConCtlType::LevelMeter:
    case CusConCtlType::NOTSET:
        break;
    }
    return a == b;
}

} // namespace

bool operator==(const CusConValue &a, const CusConValue &b)
{
    return a.type == b.type && a.isBypass == b.isBypass && samePayload(a.type, a.value, b.value);
}

} // namespace Zan
