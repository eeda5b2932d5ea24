#pragma once

// The DSP parameter enumerations. Each value is the position of its text in the value list of the
// tree item kind named beside it, so a tree item's binary value converts to them without a table.

#include <QMetaType>

#include <array>

class QDebug;
class QString;

namespace Zan {

enum Eqtype : int { // "eqtype"
    EqLowPass6 = 0,
    EqLowPass12 = 1,
    EqHighPass6 = 2,
    EqHighPass12 = 3,
    EqBell = 4,
    EqLowShelf6 = 5,
    EqLowShelf12 = 6,
    EqHighShelf6 = 7,
    EqHighShelf12 = 8,
    EqAllpass6 = 9,
    EqAllpass12 = 10,
};

enum Filtertype : int { // "filtertype"
    FilterLowPass = 0,
    FilterHighPass = 1,
};

enum Characteristic : int { // "characteristic"
    CharCritical = 0,
    CharBessel = 1,
    CharButterworth = 2,
    CharLinkwitzRiley = 3,
};

enum IrWindowing : int { // "ir-windowing"
    IrWindowingOff = 0,
    IrWindowingAutomatic = 1,
    IrWindowingManual = 2,
};

enum WindowType : int { // "window-type"
    WindowTukey = 0,
    WindowPlanck = 1,
};

enum Inputtype : int { // "inputtype"
    InputUser1 = 0,
    InputUser2 = 1,
    InputUserSum = 2,
    InputAnalog1 = 3,
    InputAnalog2 = 4,
    InputAnalogSum = 5,
    InputAnalogDrc = 6,
    InputAes1 = 7,
    InputAes2 = 8,
    InputAesSum = 9,
    InputUltimo1 = 10,
    InputUltimo2 = 11,
    InputUltimo3 = 12,
    InputUltimo4 = 13,
    InputUltimoSum12 = 14,
    InputUltimoSum34 = 15,
    InputOff = 16,
    InputUser3 = 17,
    InputUser4 = 18,
    InputUserSum34 = 19,
    InputAnalog3 = 20,
    InputAnalog4 = 21,
    InputAnalogSum34 = 22,
    InputAes3 = 23,
    InputAes4 = 24,
    InputAesSum34 = 25,
};

enum SpeakerChannelCategory : int { // "speaker-channel-category"
    ChannelUndefined = 0,
    ChannelInfra = 1,
    ChannelSub = 2,
    ChannelLf = 3,
    ChannelLmf = 4,
    ChannelMf = 5,
    ChannelMhf = 6,
    ChannelHf = 7,
    ChannelFr = 8,
    ChannelSide = 9,
    ChannelRear = 10,
    ChannelMon = 11,
};

enum OpMode : int { // "op-mode"
    OpModeSE = 0,
    OpModeBTL34 = 1,
    OpModeBTL12 = 2,
    OpModeBTL12_34 = 3,
};

// The value texts, indexed by value. The same tables are the value lists of the item kinds.
extern const std::array<const char *, 11> EqtypeTexts;
extern const std::array<const char *, 2> FiltertypeTexts;
extern const std::array<const char *, 4> CharacteristicTexts;
extern const std::array<const char *, 3> IrWindowingTexts;
extern const std::array<const char *, 2> WindowTypeTexts;
extern const std::array<const char *, 26> InputtypeTexts;
extern const std::array<const char *, 12> SpeakerChannelCategoryTexts;
extern const std::array<const char *, 4> OpModeTexts;

// Debug printers: "E::Eqtype(Bell)". A value outside the table throws std::out_of_range.
QDebug operator<<(QDebug debug, Eqtype value);
QDebug operator<<(QDebug debug, Filtertype value);
QDebug operator<<(QDebug debug, Characteristic value);
QDebug operator<<(QDebug debug, IrWindowing value);
QDebug operator<<(QDebug debug, WindowType value);
QDebug operator<<(QDebug debug, Inputtype value);
QDebug operator<<(QDebug debug, SpeakerChannelCategory value);
QDebug operator<<(QDebug debug, OpMode value);

} // namespace Zan

// Band types travel in QVariants (menu actions, table cells).
Q_DECLARE_METATYPE(Zan::Eqtype)
