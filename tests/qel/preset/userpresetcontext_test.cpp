#include "qel/preset/userpresetcontext.h"

#include "support/testrepository.h"
#include "zan/preset/dpreset.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

TEST(UserPresetContextBase, AnswersTheBasePresetAddress)
{
    Qel::UserPresetContext context;
    const Zan::TIAddr address{QStringLiteral("context"), QStringLiteral("base-preset")};
    EXPECT_TRUE(context.hasAddress(address));
    EXPECT_FALSE(context.hasAddress(Zan::TIAddr{QStringLiteral("context"), QStringLiteral("other")}));
    const QVariant none = context.readValue(address);
    EXPECT_TRUE(none.canConvert<Zan::DPreset *>());
    EXPECT_EQ(none.value<Zan::DPreset *>(), nullptr);

    std::unique_ptr<Zan::DPreset> base = emptyPreset(6500);
    Zan::DPreset *raw = base.get();
    QSignalSpy changed(&context, &Zan::PresetContext::valueChanged);
    context.setBasePreset(std::move(base));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(context.readValue(address).value<Zan::DPreset *>(), raw);
    EXPECT_FALSE(context.readValue(Zan::TIAddr{QStringLiteral("context"), QStringLiteral("other")}).isValid());
}
