#include "qel/errors.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

TEST(QelErrors, MessageForms)
{
    const struct
    {
        std::function<Zan::Exception()> make;
        const char *expected;
    } cases[] = {
        {[] { return Qel::InconsistentPresetLibErrorMissingPreset(QStringLiteral("a.b/c/std")); },
         "Inconsistent preset lib: Preset a.b/c/std is missing"},
        {[] { return Qel::InconsistentPresetLibErrorWrongSignature(QStringLiteral("acme.ddd")); },
         "Inconsistent preset lib: DDD signature mismatch for acme.ddd"},
        {[] { return Qel::TooManyPresetsError(); }, "Number of presets exceeds number of reserved banks on device."},
        {[] { return Qel::PresetVerificationError(QStringLiteral("no outputs")); }, "PresetVerificationError: no outputs"},
        {[] { return Qel::Pup::UserPresetError(QStringLiteral("UP has 3 filters, 4 expected")); },
         "UP has 3 filters, 4 expected"},
        {[] { return Qel::ScenarioDataInconsistency(QStringLiteral("%1 twice")); },
         "Found inconsistent project data: %1 twice"},
        {[] { return Qel::NameExists(QStringLiteral("Front")); }, "Illegal preset name \"Front\": Name already exists."},
        {[] { return Qel::ConflictsPreinstalledException(); }, "Attempted upload conflicts with pre-installed presets"},
        {[] { return Qel::IndexReadFailed(QStringLiteral("not JSON")); }, "Failed to read index: not JSON."},
    };
    for (const auto &c : cases)
        EXPECT_STREQ(c.make().what(), c.expected);
}

// Callers catch by family: every library inconsistency as one, a taken name as an illegal name.
TEST(QelErrors, Families)
{
    EXPECT_THROW(throw Qel::TooManyPresetsError(), Qel::InconsistentPresetLibError);
    EXPECT_THROW(throw Qel::InconsistentPresetLibErrorWrongSignature(QStringLiteral("x")), Qel::InconsistentPresetLibError);
    EXPECT_THROW(throw Qel::NameExists(QStringLiteral("x")), Zan::IllegalPresetName);
    EXPECT_EQ(Qel::PresetVerificationError(QStringLiteral("detail")).detail(), QStringLiteral("detail"));
    // Across a future the kind is gone, the text stays.
    const std::unique_ptr<Zan::Exception> copy(Qel::IndexReadFailed(QStringLiteral("x")).clone());
    EXPECT_EQ(typeid(*copy), typeid(Zan::Exception));
    EXPECT_STREQ(copy->what(), "Failed to read index: x.");
}
