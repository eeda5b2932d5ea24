/*
 * Checks the address tables that say which preset items are locks and which are soft-ranged. The
 * first tests expand the tables against real presets, where the result depends on how many outputs
 * and crossovers there are. The last one asks the tables directly, without a preset.
 */
#include "qel/preset/developerpresetdescription.h"
#include "qel/preset/developerpresets.h"
#include "support/testrepository.h"

#include <gtest/gtest.h>

namespace {

using Qel::DeveloperPresetDescription;
using Zan::TIAddr;

// Text form for comparing; the expanded addresses spell out each index, as in
// "/device[0]/delay-locked[0]".
QStringList texts(const QList<TIAddr> &addresses)
{
    QStringList result;
    for (const TIAddr &address : addresses)
        result << address.toString();
    return result;
}

TEST(XoverLockTables, OneOutputPresetHasOnlyTheDeviceWideLocks)
{
    // dsp2.fax has exactly six outputs, the others at least one.
    const QPair<const char *, int> families[] = {{"dsp.fax", 1}, {"dsp1.fax", 1}, {"dsp2.fax", 6}, {"dsp_amp_xover.fax", 1}};
    for (const auto &[family, outputs] : families) {
        const auto preset = DeveloperPresets::preset(QString::fromLatin1(family), outputs);
        EXPECT_EQ(texts(preset->compileAddrs(DeveloperPresetDescription::Locks)),
                  QStringList({"/device[0]/delay-locked[0]", "/device[0]/spl-locked[0]"}))
            << family;
    }
}

// Two device-wide locks plus three flags on three crossovers make 2 + 3 * 3 = 11. The list runs
// through the crossovers for one flag before the next flag: frequency at 2 to 4, order at 5 to 7,
// characteristic at 8 to 10.
TEST(XoverLockTables, FourOutputsWithThreeCrossoversGiveElevenLocksFlagByFlag)
{
    const auto preset = DeveloperPresets::preset(QStringLiteral("dsp.fax"), 4);
    DeveloperPresets::resizeRaw(preset.get(), QStringLiteral("/device"), QStringLiteral("xover-lock"), 3);
    const QStringList locks = texts(preset->compileAddrs(DeveloperPresetDescription::Locks));
    // An assertion that stops the test, since the at() calls below need these indexes to exist.
    ASSERT_EQ(locks.size(), 11);
    EXPECT_EQ(locks.mid(0, 2), QStringList({"/device[0]/delay-locked[0]", "/device[0]/spl-locked[0]"}));
    EXPECT_EQ(locks.at(2), QStringLiteral("/device[0]/xover-lock[0]/frequency-locked[0]"));
    EXPECT_EQ(locks.at(4), QStringLiteral("/device[0]/xover-lock[2]/frequency-locked[0]"));
    EXPECT_EQ(locks.at(5), QStringLiteral("/device[0]/xover-lock[0]/order-locked[0]"));
    EXPECT_EQ(locks.at(10), QStringLiteral("/device[0]/xover-lock[2]/characteristic-locked[0]"));
    EXPECT_EQ(preset->compileAddrs(DeveloperPresetDescription::SoftRangedItems).size(), 4);
}

// A preset family that lacks these items gives empty lists and no error.
TEST(XoverLockTables, FamiliesWithoutLockItemsMatchNothing)
{
    const auto userPreset = emptyPreset(6501);
    ASSERT_TRUE(userPreset);
    EXPECT_TRUE(userPreset->compileAddrs(DeveloperPresetDescription::Locks).isEmpty());
    EXPECT_TRUE(userPreset->compileAddrs(DeveloperPresetDescription::SoftRangedItems).isEmpty());
}

// Membership is decided by the address pattern alone, so lock 4 belongs whether or not a preset
// has that many. The parent entries, such as "/device/xover-lock[1]", do not belong.
TEST(XoverLockTables, Membership)
{
    struct Case
    {
        const char *address;
        bool inLocks;
        bool inSoftRanged;
    };
    const Case cases[] = {
        {"/device/xover-lock[1]/order-locked", true, false},
        {"/device/xover-lock[4]/frequency-locked", true, false},
        {"/device/delay-locked", true, false},
        {"/device/xover-lock[1]/overlap-active", false, false},
        {"/device/xover-lock[1]", false, false},
        {"/device/output[3]/crossover-fir/target-delay", false, true},
        {"/device/output[3]/crossover-fir/frequency", false, false},
        {"/device/output[3]/crossover-fir", false, false},
    };
    for (const Case &c : cases) {
        const TIAddr address = TIAddr::fromString(QString::fromLatin1(c.address));
        EXPECT_EQ(DeveloperPresetDescription::Locks.contains(address), c.inLocks) << c.address;
        EXPECT_EQ(DeveloperPresetDescription::SoftRangedItems.contains(address), c.inSoftRanged) << c.address;
    }
}

} // namespace
