#pragma once

// The kinds of custom-controller controls and the states of a mute control; one byte each where
// devices store them.

#include <QMetaType>
#include <QtGlobal>

class QDebug;

namespace Zan {

enum class CusConCtlType : quint8 {
    Gain = 0,
    Delay = 1,
    Mute = 2,
    LevelMeter = 3,
    EqParametric = 4,
    NOTSET = 255,
};

enum class CusConMuteValue : quint8 {
    NotMuted = 0,
    Muted = 1,
    PartiallyMuted = 2,
    NoState = 3,
};

// "CusConCtlType::Gain"; unknown values print their number.
QDebug operator<<(QDebug debug, CusConCtlType type);
QDebug operator<<(QDebug debug, CusConMuteValue value);

} // namespace Zan

Q_DECLARE_METATYPE(Zan::CusConCtlType)
Q_DECLARE_METATYPE(Zan::CusConMuteValue)
