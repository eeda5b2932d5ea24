#include "zan/common/dspenums.h"

#include <QDebug>

namespace Zan {

const std::array<const char *, 11> EqtypeTexts = {
    "Low Pass 6", "Low Pass 12", "High Pass 6", "High Pass 12", "Bell", "Low Shelf 6",
    "Low Shelf 12", "High Shelf 6", "High Shelf 12", "Allpass 6", "Allpass 12"};
const std::array<const char *, 2> FiltertypeTexts = {"Low Pass", "High Pass"};
const std::array<const char *, 4> CharacteristicTexts = {"Critical", "Bessel", "Butterworth", "Linkwitz-Riley"};
const std::array<const char *, 3> IrWindowingTexts = {"Off", "Automatic", "Manual"};
const std::array<const char *, 2> WindowTypeTexts = {"Tukey", "Planck"};
const std::array<const char *, 26> InputtypeTexts = {
    "User1",   "User2",   "UserSum",     "Analog1",     "Analog2", "AnalogSum", "AnalogDrc",
    "Aes1",    "Aes2",    "AesSum",      "Ultimo1",     "Ultimo2", "Ultimo3",   "Ultimo4",
    "UltimoSum12", "UltimoSum34", "Off", "User3",       "User4",   "UserSum34", "Analog3",
    "Analog4", "AnalogSum34", "Aes3",    "Aes4",        "AesSum34"};
const std::array<const char *, 12> SpeakerChannelCategoryTexts = {
    "undefined", "INFRA", "SUB", "LF", "LMF", "MF", "MHF", "HF", "FR", "SIDE", "REAR", "MON"};
const std::array<const char *, 4> OpModeTexts = {"SE", "BTL34", "BTL12", "BTL12_34"};

namespace {

template<std::size_t N>
QDebug printEnum(QDebug debug, const char *name, const std::array<const char *, N> &texts, int value)
{
    // at() throws std::out_of_range for a value outside the table, before anything is printed.
    const char *text = texts.at(static_cast<std::size_t>(value));
    QDebugStateSaver saver(debug);
    debug.nospace().noquote() << "E::" << name << '(' << text << ')';
    return debug;
}

} // namespace

QDebug operator<<(QDebug d, Eqtype v) { return printEnum(d, "Eqtype", EqtypeTexts, v); }
QDebug operator<<(QDebug d, Filtertype v) { return printEnum(d, "Filtertype", FiltertypeTexts, v); }
QDebug operator<<(QDebug d, Characteristic v) { return printEnum(d, "Characteristic", CharacteristicTexts, v); }
QDebug operator<<(QDebug d, IrWindowing v) { return printEnum(d, "IrWindowing", IrWindowingTexts, v); }
QDebug operator<<(QDebug d, WindowType v) { return printEnum(d, "WindowType", WindowTypeTexts, v); }
QDebug operator<<(QDebug d, Inputtype v) { return printEnum(d, "Inputtype", InputtypeTexts, v); }
QDebug operator<<(QDebug d, SpeakerChannelCategory v)
{
    return printEnum(d, "SpeakerChannelCategory", SpeakerChannelCategoryTexts, v);
}
QDebug operator<<(QDebug d, OpMode v) { return printEnum(d, "OpMode", OpModeTexts, v); }

} // namespace Zan
