/*
 * Checks how a user preset context answers addresses under its base preset tag. The address of the
 * base preset itself is known even when none is set, while addresses below it depend on the preset
 * currently held.
 */
#include "qel/preset/userpresetcontext.h"

#include "support/testrepository.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/treetags.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

TEST(UserPresetContextBase, AnswersTheBasePresetAddress)
{
    Qel::UserPresetContext context;
    const Zan::TIAddr address{Zan::ContextTag, Zan::BasePresetTag};
    EXPECT_TRUE(context.hasAddress(address));
    EXPECT_FALSE(context.hasAddress(Zan::TIAddr{Zan::ContextTag, Zan::OtherTag}));
    // Before a base preset is set, the value is a null pointer of the right type and not an
    // invalid QVariant.
    const QVariant none = context.readValue(address);
    EXPECT_TRUE(none.canConvert<Zan::DPreset *>());
    EXPECT_EQ(none.value<Zan::DPreset *>(), nullptr);

    std::unique_ptr<Zan::DPreset> base = emptyPreset(6500);
    // The pointer is kept because the move below hands ownership to the context and empties the
    // unique_ptr.
    Zan::DPreset *raw = base.get();
    QSignalSpy changed(&context, &Zan::PresetContext::valueChanged);
    context.setBasePreset(std::move(base));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(context.readValue(address).value<Zan::DPreset *>(), raw);
    EXPECT_FALSE(context.readValue(Zan::TIAddr{Zan::ContextTag, Zan::OtherTag}).isValid());
}

// Below "base-preset" the context answers with the base preset's own items, and only while it has one.
TEST(UserPresetContextBase, AnswersTheBasePresetsItemsBelowIt)
{
    Qel::UserPresetContext context;
    const Zan::TIAddr name = Zan::TIAddr::fromString(QStringLiteral("/context/base-preset/device/name"));
    // This item is not written below, so its address stays unknown even with a base preset set.
    const Zan::TIAddr missing = Zan::TIAddr::fromString(QStringLiteral("/context/base-preset/device/nr"));
    EXPECT_FALSE(context.hasAddress(name));
    EXPECT_FALSE(context.readValue(name).isValid());

    std::unique_ptr<Zan::DPreset> base = emptyPreset(6500);
    // Written at the preset's own root, "/device/name"; the context serves it under the
    // "/context/base-preset" prefix.
    base->writeValue(Zan::TIAddr::fromString(QStringLiteral("/device/name")), QStringLiteral("Factory 3"), true);
    context.setBasePreset(std::move(base));
    EXPECT_TRUE(context.hasAddress(name));
    EXPECT_EQ(context.readValue(name).toString(), QStringLiteral("Factory 3"));
    EXPECT_FALSE(context.hasAddress(missing));
}
