/*
 * Checks that Qel::effectiveItype turns a user input type into the analog, AES or Ultimo type that
 * the setting selects, and returns every other type unchanged. A setting it does not know gives
 * InputOff and a warning, which LogCapture makes visible to the tests.
 */
#include "qel/preset/inputtypes.h"
#include "support/logcapture.h"

#include <gtest/gtest.h>

namespace {

using namespace Zan;

TEST(EffectiveItype, UserTypesFollowTheSettingOthersStay)
{
    struct Case
    {
        Inputtype type;
        int setting;
        Inputtype expected;
    };
    const Case cases[] = {
        {InputUser1, 1, InputAnalog1},       {InputUser2, 1, InputAnalog2},
        {InputUserSum, 1, InputAnalogSum},   {InputUser3, 1, InputAnalog3},
        {InputUser4, 1, InputAnalog4},       {InputUserSum34, 1, InputAnalogSum34},
        {InputUser1, 2, InputAes1},          {InputUser2, 2, InputAes2},
        {InputUserSum, 2, InputAesSum},      {InputUser3, 2, InputAes3},
        {InputUser4, 2, InputAes4},          {InputUserSum34, 2, InputAesSum34},
        {InputUser1, 3, InputUltimo1},       {InputUser2, 3, InputUltimo2},
        {InputUserSum, 3, InputUltimoSum12}, {InputUser3, 3, InputUltimo3},
        {InputUser4, 3, InputUltimo4},       {InputUserSum34, 3, InputUltimoSum34},
        // Hardware types and Off are what they are, whatever the setting says.
        {InputAnalog1, 2, InputAnalog1},     {InputAesSum34, 3, InputAesSum34},
        {InputUltimo2, 0, InputUltimo2},     {InputOff, 1, InputOff},
        {InputAnalogDrc, 7, InputAnalogDrc},
    };
    for (const Case &c : cases) {
        LogCapture log;
        // The cast lets a row use settings outside the known 1 to 3, such as 0 or 7, to show that
        // a hardware type does not depend on the setting.
        EXPECT_EQ(Qel::effectiveItype(c.type, static_cast<UserInputType>(c.setting)), c.expected)
            << c.type << " under " << c.setting;
        // Such an odd setting must not cause a warning either, as long as the type does not need
        // it.
        EXPECT_EQ(log.count(), 0) << log.text().toStdString();
    }
}

TEST(EffectiveItype, UserTypeUnderAnUnknownSettingIsOff)
{
    // 0 and 4 lie directly beside the known settings 1 to 3.
    for (int setting : {0, 4, 255}) {
        LogCapture log;
        EXPECT_EQ(Qel::effectiveItype(InputUser2, static_cast<UserInputType>(setting)), InputOff);
        EXPECT_TRUE(log.has(QtWarningMsg, {"Unsupported userinput", QByteArray::number(setting).constData()}))
            << log.text().toStdString();
    }
}

} // namespace
