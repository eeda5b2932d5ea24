/*
 * Looks up hardware feature bits in one constant table per family of device types, and words
 * preset library versions for display. Both feature functions go through flagOf, one returning a
 * translated record and the other the untranslated name.
 */
#include "qel/preset/hwfeatureflaginfo.h"

#include "qel/devicetypeids.h"
#include "qel/preset/dcruniversal.h"
#include "qel/preset/hwfeatureflaginfo_p.h"

#include <QObject>

#include <array>

namespace Qel {

namespace {

struct Flag
{
    // Kept untranslated, since the tables are compile-time constants; hwFeatureFlagInfo translates
    // it at each call.
    const char *name;
    bool locked;
    bool inputFeature;
};

constexpr std::array<Flag, 1> KrelFlags{{{QT_TR_NOOP("Dante"), true, true}}};
// The position in a table is the bit number: here bit 2 is Dante, locked and an input feature.
// Inserting an entry anywhere but at the end renumbers the bits after it.
constexpr std::array<Flag, 7> BsaFlags{{
    {QT_TR_NOOP("Analog"), false, true},
    {QT_TR_NOOP("AES"), false, true},
    {QT_TR_NOOP("Dante"), true, true},
    {QT_TR_NOOP("AES Out"), false, false},
    {QT_TR_NOOP("Analog|AES Switch"), false, false},
    {QT_TR_NOOP("ADC8to4Mode"), false, false},
    {QT_TR_NOOP("Analog 2"), false, true},
}};
constexpr std::array<Flag, 9> JovFlags{{
    {QT_TR_NOOP("Analog 2"), false, true},
    {QT_TR_NOOP("AES"), false, true},
    {QT_TR_NOOP("Dante"), true, true},
    {QT_TR_NOOP("SR Converter"), false, true},
    {QT_TR_NOOP("IntShiftReg"), false, false},
    {QT_TR_NOOP("ExtShiftReg"), false, false},
    {QT_TR_NOOP("Ext MCU"), false, false},
    {QT_TR_NOOP("Input Shift"), false, false},
    {QT_TR_NOOP("DSP v4"), true, false},
}};

template <std::size_t N>
const Flag *fromTable(const std::array<Flag, N> &table, int bit)
{
    // Negative bits and bits past the end of the table give null, which callers treat as a bit the
    // type does not have.
    return bit >= 0 && bit < int(N) ? &table[std::size_t(bit)] : nullptr;
}

const Flag *flagOf(Zan::DeviceTypeId dti, int bit)
{
    if (dti == Dti::KrelAmp)
        return fromTable(KrelFlags, bit);
    if (dti == Dti::Tqro273)
        return fromTable(BsaFlags, bit);
    if (DCRUniversal::usesJovHardwareFeatures(dti))
        return fromTable(JovFlags, bit);
    return nullptr;
}

} // namespace

HwFeatureFlagInfo hwFeatureFlagInfo(Zan::DeviceTypeId dti, int bit)
{
    const Flag *flag = flagOf(dti, bit);
    if (!flag)
        return {};
    return {QObject::tr(flag->name), true, flag->locked, flag->inputFeature};
}

const char *hwFeatureFlagSourceName(Zan::DeviceTypeId dti, int bit)
{
    const Flag *flag = flagOf(dti, bit);
    // Points to a string literal, so the result stays valid for the whole run and must not be
    // freed.
    return flag && flag->inputFeature ? flag->name : nullptr;
}

QString presetLibVersionString(std::optional<int> version)
{
    if (!version)
        return QStringLiteral("-");
    if (*version == 255)
        return QObject::tr("invalid");
    return QStringLiteral("v%1").arg(*version);
}

} // namespace Qel
