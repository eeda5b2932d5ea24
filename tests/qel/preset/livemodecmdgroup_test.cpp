/*
 * Checks which live commands an edit of the preset produces: buildLiveModeCmdGroupV for a changed
 * value and buildLiveModeCmdGroupS for an added or removed child. The helpers reduce a group to
 * its addresses and its option flags, so that content, order and flags can be compared as plain
 * text. An edit without a command must give an empty group and a warning.
 */
#include "qel/preset/livemodecmdgroup.h"

#include "support/logcapture.h"
#include "support/testrepository.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/treetags.h"

#include <gtest/gtest.h>

#include <memory>

using Zan::TIAddr;

namespace {

TIAddr addr(const char *text)
{
    return TIAddr::fromString(QString::fromLatin1(text));
}

// The addresses are read back from the messages themselves, so they show what the device would be
// told and not what the caller asked for.
QStringList addressesOf(const Zan::LiveCmdGroup &group)
{
    QStringList texts;
    for (const Zan::LiveCmd &cmd : group)
        texts.append(Zan::addressFromMsg(cmd.first).toString());
    return texts;
}

// Joins one number per command into a string: "11110" means that all five commands but the last
// carry flag 1.
QString optionsOf(const Zan::LiveCmdGroup &group)
{
    QString bits;
    for (const Zan::LiveCmd &cmd : group)
        bits += QString::number(cmd.first.optionFlags);
    return bits;
}

// The order matters: the lists are compared element by element, and the last parameter, active, is
// the one whose flag may differ.
const QStringList BandOfInput1Eq2 = {
    "/device[0]/input[1]/eq[2]/eqtype[0]", "/device[0]/input[1]/eq[2]/frequency[0]",
    "/device[0]/input[1]/eq[2]/quality[0]", "/device[0]/input[1]/eq[2]/gain[0]",
    "/device[0]/input[1]/eq[2]/active[0]",
};

class LiveModeCmdGroupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestRepository::initResources();
        preset = std::make_unique<Zan::DPreset>(repo.descriptionOfFile("dsp_amp_global.fax"));
        // Two inputs and three EQs on input 1 make eq[2] the last band that exists, while eq[7] in
        // a later test does not.
        preset->setNChildren(addr("/device"), Zan::InputTag, 2);
        preset->setNChildren(addr("/device/input[1]"), Zan::EqTag, 3);
    }

    TestRepository repo;
    std::unique_ptr<Zan::DPreset> preset;
};

} // namespace

TEST_F(LiveModeCmdGroupTest, AnEqParameterBringsItsWholeBand)
{
    // The edited frequency is only one of five parameters, yet the whole band is sent either way.
    // delayRecompute only decides whether the last command carries the flag too.
    for (const bool delayRecompute : {false, true}) {
        SCOPED_TRACE(delayRecompute);
        const Qel::LiveModeCmdGroup group =
            Qel::buildLiveModeCmdGroupV(addr("/device/input[1]/eq[2]/frequency"), preset.get(), delayRecompute);
        EXPECT_EQ(addressesOf(group.cmds), BandOfInput1Eq2);
        // The device may wait with the filter until the band's last parameter.
        EXPECT_EQ(optionsOf(group.cmds), delayRecompute ? QString("11111") : QString("11110"));
        EXPECT_TRUE(group.sendAlone);
    }
}

TEST_F(LiveModeCmdGroupTest, OtherValuesTravelAloneOnlyAsText)
{
    // A mute has no band to bring along: one command, flagged as asked, which may share a
    // transmission. The name below is text and has to be sent alone.
    const Qel::LiveModeCmdGroup mute = Qel::buildLiveModeCmdGroupV(addr("/device/input[1]/mute"), preset.get(), true);
    ASSERT_EQ(mute.cmds.size(), 1);
    EXPECT_EQ(optionsOf(mute.cmds), QString("1"));
    EXPECT_FALSE(mute.sendAlone);

    const Qel::LiveModeCmdGroup name = Qel::buildLiveModeCmdGroupV(addr("/device/input[1]/name"), preset.get(), false);
    ASSERT_EQ(name.cmds.size(), 1);
    EXPECT_TRUE(name.cmds.first().first.carriesString());
    EXPECT_TRUE(name.sendAlone);
}

TEST_F(LiveModeCmdGroupTest, AnEditWithoutCommandGivesAnEmptyGroup)
{
    // Two different reasons for no command: a value that has none, and an EQ that is not in the
    // preset, which holds only eq[0] to eq[2].
    for (const char *address : {"/device/input[1]/speaker-preset-ref", "/device/input[1]/eq[7]/gain"}) {
        SCOPED_TRACE(address);
        LogCapture log;
        const Qel::LiveModeCmdGroup group = Qel::buildLiveModeCmdGroupV(addr(address), preset.get(), false);
        EXPECT_TRUE(group.cmds.isEmpty());
        EXPECT_TRUE(log.has(QtWarningMsg, {"No live cmd for", "/device[0]/input[1]/"})) << log.text().toStdString();
    }
}

TEST_F(LiveModeCmdGroupTest, StructureChanges)
{
    const Zan::LiveCmdGroup removal =
        Qel::buildLiveModeCmdGroupS(addr("/device/input[1]"), Zan::ChangeType::Remove, TIAddr{Zan::EqTag, 2}, preset.get());
    // A removal needs no parameters, so the structure command is all there is.
    ASSERT_EQ(removal.size(), 1);
    EXPECT_EQ(removal.first().first.toByteArray().toHex(' '),
              QByteArray("00 00 03 02 01 01 00 00 00 00 00 00 00 00 00 00"));

    const Zan::LiveCmdGroup addition =
        Qel::buildLiveModeCmdGroupS(addr("/device/input[1]"), Zan::ChangeType::Add, TIAddr{Zan::EqTag, 2}, preset.get());
    // A new band starts with the structure command, followed by its five values, so that the band
    // exists before it is filled.
    EXPECT_EQ(addressesOf(addition), QStringList("/device[0]/input[1]/eq[2]") + BandOfInput1Eq2);
    ASSERT_FALSE(addition.isEmpty());
    // Differs from the removal only in the thirteenth byte, 01 in place of 00.
    EXPECT_EQ(addition.first().first.toByteArray().toHex(' '),
              QByteArray("00 00 03 02 01 01 00 00 00 00 00 00 01 00 00 00"));
    // The leading 0 belongs to the structure command. The rest is the same 11110 as for an edited
    // band without delayed recomputation.
    EXPECT_EQ(optionsOf(addition), QString("011110"));

    LogCapture log;
    EXPECT_TRUE(
        Qel::buildLiveModeCmdGroupS(addr("/device/input[1]"), Zan::ChangeType::Other, TIAddr{Zan::EqTag, 2}, preset.get())
            .isEmpty());
    EXPECT_TRUE(
        Qel::buildLiveModeCmdGroupS(addr("/device/input[1]"), Zan::ChangeType::Remove, TIAddr{Zan::EqTag, -1}, preset.get())
            .isEmpty());
    // Both refusals, the unsupported kind of change and the index -1, have to leave their own
    // warning.
    EXPECT_EQ(log.messages({QtWarningMsg}).filter("No live cmd for structure change").size(), 2);
}
