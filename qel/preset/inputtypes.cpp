/*
 * Maps input types to the physical inputs behind them, and holds their display names.
 * effectiveItype replaces a "User" type by what the device setting selects, and expandItype splits
 * a sum into its two inputs. For a supported setting they can be applied in either order:
 * InputUserSum with Aes ends as InputAes1 and InputAes2 both ways.
 */
#include "qel/preset/inputtypes.h"

#include "zan/common/logging.h"

#include <algorithm>
#include <array>

namespace Qel {

QVector<Zan::Inputtype> expandItype(Zan::Inputtype type)
{
    using namespace Zan;
    // InputOff is listed with an empty result; without the entry it would be returned as an input
    // of its own.
    static const QMap<Inputtype, QVector<Inputtype>> sums = {
        {InputUserSum, {InputUser1, InputUser2}},          {InputAnalogSum, {InputAnalog1, InputAnalog2}},
        {InputAesSum, {InputAes1, InputAes2}},             {InputUltimoSum12, {InputUltimo1, InputUltimo2}},
        {InputUltimoSum34, {InputUltimo3, InputUltimo4}},  {InputUserSum34, {InputUser3, InputUser4}},
        {InputAnalogSum34, {InputAnalog3, InputAnalog4}},  {InputAesSum34, {InputAes3, InputAes4}},
        {InputOff, {}},
    };
    // A type not in the map is a single input and comes back as a list of just itself.
    return sums.value(type, {type});
}

Zan::Inputtype effectiveItype(Zan::Inputtype type, Zan::UserInputType setting)
{
    using namespace Zan;
    // The "User" types in one order, and what each setting makes of them in the same order.
    static const std::array<Inputtype, 6> users = {InputUser1, InputUser2, InputUserSum,
                                                   InputUser3, InputUser4, InputUserSum34};
    // Each row must keep the order of users, because the position found there is used as the index
    // here.
    static const QMap<UserInputType, std::array<Inputtype, 6>> selected = {
        {UserInputType::Analog,
         {InputAnalog1, InputAnalog2, InputAnalogSum, InputAnalog3, InputAnalog4, InputAnalogSum34}},
        {UserInputType::Aes, {InputAes1, InputAes2, InputAesSum, InputAes3, InputAes4, InputAesSum34}},
        {UserInputType::Dante,
         {InputUltimo1, InputUltimo2, InputUltimoSum12, InputUltimo3, InputUltimo4, InputUltimoSum34}},
    };
    const auto user = std::find(users.begin(), users.end(), type);
    // Types that already name a concrete input, and InputOff, do not depend on the setting.
    if (user == users.end())
        return type;
    const auto it = selected.constFind(setting);
    // A setting without a row turns the user input off rather than leaving a "User" type for the
    // caller to handle.
    if (it == selected.constEnd()) {
        qCWarning(lcPreset) << "Unsupported userinput" << static_cast<int>(setting);
        return InputOff;
    }
    // InputUser3 is at position 3, so the Aes row gives InputAes3; a sum stays a sum,
    // InputUserSum34 becoming InputAesSum34.
    return (*it)[std::distance(users.begin(), user)];
}

// The "User" types appear as device settings and the Ultimo types as Dante. Iterating the map
// follows the order of the keys, not the order written here.
const QMap<Zan::Inputtype, QString> NameForHwInput = {
    {Zan::InputUser1, QStringLiteral("Device Setting 1")},
    {Zan::InputUser2, QStringLiteral("Device Setting 2")},
    {Zan::InputUserSum, QStringLiteral("Device Setting 1+2")},
    {Zan::InputUser3, QStringLiteral("Device Setting 3")},
    {Zan::InputUser4, QStringLiteral("Device Setting 4")},
    {Zan::InputUserSum34, QStringLiteral("Device Setting 3+4")},
    {Zan::InputAnalog1, QStringLiteral("Analog 1")},
    {Zan::InputAnalog2, QStringLiteral("Analog 2")},
    {Zan::InputAnalogSum, QStringLiteral("Analog 1+2")},
    {Zan::InputAnalog3, QStringLiteral("Analog 3")},
    {Zan::InputAnalog4, QStringLiteral("Analog 4")},
    {Zan::InputAnalogSum34, QStringLiteral("Analog 3+4")},
    {Zan::InputAnalogDrc, QStringLiteral("Analog DRC")},
    {Zan::InputAes1, QStringLiteral("AES 1")},
    {Zan::InputAes2, QStringLiteral("AES 2")},
    {Zan::InputAesSum, QStringLiteral("AES 1+2")},
    {Zan::InputAes3, QStringLiteral("AES 3")},
    {Zan::InputAes4, QStringLiteral("AES 4")},
    {Zan::InputAesSum34, QStringLiteral("AES 3+4")},
    {Zan::InputUltimo1, QStringLiteral("Dante 1")},
    {Zan::InputUltimo2, QStringLiteral("Dante 2")},
    {Zan::InputUltimo3, QStringLiteral("Dante 3")},
    {Zan::InputUltimo4, QStringLiteral("Dante 4")},
    {Zan::InputUltimoSum12, QStringLiteral("Dante 1+2")},
    {Zan::InputUltimoSum34, QStringLiteral("Dante 3+4")},
    {Zan::InputOff, QStringLiteral("Off")},
};

// The same six types in the same order as users in effectiveItype, that is, those whose meaning
// depends on the device setting.
const QVector<Zan::Inputtype> UserInputs{Zan::InputUser1, Zan::InputUser2, Zan::InputUserSum,
                                         Zan::InputUser3, Zan::InputUser4, Zan::InputUserSum34};

} // namespace Qel
