/*
 * Checks the rules that tie input types to output types and the connection test built on them. The
 * two type lookups are opposite directions of one relation, so each table row tests both for the
 * same type. The second test then asks areConnected about channels of real presets, including an
 * output that does not exist and a family whose inputs carry no type.
 */
#include "qel/preset/devinputtypes.h"

#include "qel/preset/developerpresets.h"

#include <gtest/gtest.h>

namespace {

using namespace Zan;

TEST(DevInputTypes, RequiredAndRequiringTypes)
{
    struct Case
    {
        Inputtype type;
        // The input types that an output of this type needs. A sum needs both its parts, and Off
        // needs none.
        QSet<Inputtype> required;
        // The output types that an input of this type serves: its own type and, for a part such as
        // User 1, also the sum containing it. Off and the sums serve only themselves.
        QSet<Inputtype> requiring;
    };
    const Case cases[] = {
        {InputUser1, {InputUser1}, {InputUser1, InputUserSum}},
        {InputUltimo3, {InputUltimo3}, {InputUltimo3, InputUltimoSum34}},
        {InputUser3, {InputUser3}, {InputUser3, InputUserSum34}},
        {InputAnalogDrc, {InputAnalogDrc}, {InputAnalogDrc}},
        {InputOff, {}, {InputOff}},
        {InputAesSum34, {InputAes3, InputAes4}, {InputAesSum34}},
        {InputAnalogSum, {InputAnalog1, InputAnalog2}, {InputAnalogSum}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Qel::Dev::inputItypesRequiredByOutputItype(c.type), c.required) << c.type;
        EXPECT_EQ(Qel::Dev::outputItypesRequiringInputItype(c.type), c.requiring) << c.type;
    }
}

TEST(DevInputTypes, InputsFeedOutputsThatNeedTheirType)
{
    const auto preset = DeveloperPresets::preset("dsp.fax", 2);
    DeveloperPresets::setRaw(preset.get(), "/device/input[0]/inputtype", InputAnalog1);
    DeveloperPresets::setRaw(preset.get(), "/device/output[0]/inputtype", InputAnalogSum);
    DeveloperPresets::setRaw(preset.get(), "/device/output[1]/inputtype", InputAnalog2);
    const TIAddr input = TIAddr::fromString("/device/input[0]");
    // Output 0 plays the analog sum, which needs Analog 1 and Analog 2, so the Analog 1 input
    // feeds it. Output 1 needs Analog 2 alone and gets nothing from this input.
    EXPECT_TRUE(Qel::Dev::areConnected(preset.get(), input, TIAddr::fromString("/device/output[0]")));
    EXPECT_FALSE(Qel::Dev::areConnected(preset.get(), input, TIAddr::fromString("/device/output[1]")));
    // The preset has two outputs, so index 2 does not exist; the answer is false rather than an
    // exception.
    EXPECT_FALSE(Qel::Dev::areConnected(preset.get(), input, TIAddr::fromString("/device/output[2]")));

    const auto untyped = DeveloperPresets::preset("dsp1.fax", 1);
    // Without input types there is nothing to compare, and the channels count as connected.
    EXPECT_TRUE(Qel::Dev::areConnected(untyped.get(), input, TIAddr::fromString("/device/output[0]")));
}

} // namespace
