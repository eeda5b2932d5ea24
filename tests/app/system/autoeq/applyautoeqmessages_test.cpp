// The texts under the apply page's channel lists.

#include "app/system/autoeq/applyautoeqmessages.h"

#include "support/app/apptest.h"

namespace {

// Checks the two functions that word the texts under the channel lists; they take plain values, so
// no scenario or page is built.
class ApplyAutoEqMessagesTest : public AppTest
{
};

TEST_F(ApplyAutoEqMessagesTest, ProblemSpeakersAreQuotedInCaseSensitiveOrder)
{
    // Upper case sorts before lower case by character code, so "B" comes ahead of "a" although it
    // was passed second.
    EXPECT_EQ(applyAutoEqProblemSpeakersText({QStringLiteral("a"), QStringLiteral("B")}, true),
              QStringLiteral("The speakers \"B\", \"a\" do not possess an input FIR and thus cannot be EQed in this setting."));
    EXPECT_EQ(applyAutoEqProblemSpeakersText({QStringLiteral("Left")}, false),
              QStringLiteral("The speakers \"Left\" are not completely connected to a DSP and thus cannot be EQed."));
}

TEST_F(ApplyAutoEqMessagesTest, TheSelectionTextAlertsWhenFewerEqsAreOffered)
{
    const struct
    {
        int selected, offered, used;
        const char *text;
        bool alert;
    } cases[] = {
        {0, 20, 5, "No channel selected", false},
        {2, 6, 8, "Some of the selected channels offer only 6 parametric EQs, but 8 are used.", true},
        {1, 8, 8, "All selected channels offer at least 8 parametric EQs.", false},
        {3, 10, 0, "All selected channels offer at least 10 parametric EQs.", false},
    };
    for (const auto &c : cases) {
        // Starts as the opposite of the expected value, so the check fails unless the function
        // writes the flag in the quiet cases too.
        bool alert = !c.alert;
        EXPECT_EQ(applyAutoEqChannelSelectionText(c.selected, c.offered, c.used, &alert), QString::fromUtf8(c.text));
        EXPECT_EQ(alert, c.alert) << c.text;
    }
}

} // namespace
