#include "zan/common/logging.h"

#include "support/logcapture.h"

#include <gtest/gtest.h>

namespace {

using Category = const QLoggingCategory &(*)();

// QT_LOGGING_RULES or a rules file may switch debug output on for the whole run.
bool rulesGiven()
{
    return qEnvironmentVariableIsSet("QT_LOGGING_RULES") || qEnvironmentVariableIsSet("QT_LOGGING_CONF");
}

// Every category must be quiet by default and named corvana.*: the capture and the documented rules
// switch on only those.
TEST(LoggingCategories, DebugIsOffUnlessACaptureLives)
{
    const Category categories[] = {Zan::lcAutoEq, Zan::lcBinary,      Zan::lcDevice, Zan::lcDevices,  Zan::lcFilters,
                                   Zan::lcFutures, Zan::lcLive, Zan::lcMeasurement, Zan::lcPreset, Zan::lcProtocol,
                                   Zan::lcSql};
    for (const Category category : categories) {
        SCOPED_TRACE(category().categoryName());
        const bool before = category().isDebugEnabled();
        if (!rulesGiven()) {
            EXPECT_FALSE(before);
        }
        {
            LogCapture log;
            qCDebug(category) << "seen";
            EXPECT_EQ(log.messages(category(), {QtDebugMsg}), QStringList{QStringLiteral("seen")});
        }
        EXPECT_EQ(category().isDebugEnabled(), before);
    }
}

TEST(LogCapture, KeepsDebugOnUntilTheOutermostCaptureEnds)
{
    const bool before = Zan::lcProtocol().isDebugEnabled();
    {
        LogCapture outer;
        {
            LogCapture inner;
            qCDebug(Zan::lcProtocol) << "inner";
            EXPECT_EQ(inner.messages({QtDebugMsg}), QStringList{QStringLiteral("inner")});
        }
        qCDebug(Zan::lcProtocol) << "outer";
        qDebug() << "bare";
        EXPECT_EQ(outer.messages(Zan::lcProtocol(), {QtDebugMsg}), QStringList{QStringLiteral("outer")});
        EXPECT_EQ(outer.messages({QtDebugMsg}), (QStringList{QStringLiteral("outer"), QStringLiteral("bare")}));
    }
    EXPECT_EQ(Zan::lcProtocol().isDebugEnabled(), before);
}

// Categories made while a capture lives are switched too; those of others keep what the rules say.
TEST(LogCapture, SwitchesOnOnlyTheProgramsOwnCategories)
{
    LogCapture log;
    const QLoggingCategory own("corvana.test", QtInfoMsg);
    const QLoggingCategory foreign("elsewhere.test", QtInfoMsg);
    EXPECT_TRUE(own.isDebugEnabled());
    if (!rulesGiven()) {
        EXPECT_FALSE(foreign.isDebugEnabled());
    }
}

} // namespace
