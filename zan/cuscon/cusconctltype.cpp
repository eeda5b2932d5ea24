/*
 * Prints control types and mute states to a debug stream. Each operator looks up the value's name
 * and passes it, with the number as a fallback, to one shared print function.
 */
#include "zan/cuscon/cusconctltype.h"

#include <QDebug>

namespace Zan {

namespace {

const char *ctlTypeName(CusConCtlType type)
{
    switch (type) {
    case CusConCtlType::Gain: return "Gain";
    case CusConCtlType::Delay: return "Delay";
    case CusConCtlType::Mute: return "Mute";
    case CusConCtlType::LevelMeter: return "LevelMeter";
    case CusConCtlType::EqParametric: return "EqParametric";
    case CusConCtlType::NOTSET: return "NOTSET";
    }
    // Reached by a byte that matches no enumerator, such as 7; null makes print() write
    // "CusConCtlType::7".
    return nullptr;
}

const char *muteValueName(CusConMuteValue value)
{
    switch (value) {
    case CusConMuteValue::NotMuted: return "NotMuted";
    case CusConMuteValue::Muted: return "Muted";
    case CusConMuteValue::PartiallyMuted: return "PartiallyMuted";
    case CusConMuteValue::NoState: return "NoState";
    }
    return nullptr;
}

QDebug print(QDebug debug, const char *typeName, const char *name, int value)
{
    // Restores the caller's stream settings on return, so nospace() does not affect what is
    // streamed afterwards.
    QDebugStateSaver saver(debug);
    debug.nospace() << typeName << "::";
    if (name)
        debug << name;
    else
        debug << value;
    return debug;
}

} // namespace

QDebug operator<<(QDebug debug, CusConCtlType type)
{
    return print(debug, "CusConCtlType", ctlTypeName(type), int(type));
}

QDebug operator<<(QDebug debug, CusConMuteValue value)
{
    return print(debug, "CusConMuteValue", muteValueName(value), int(value));
}

} // namespace Zan
