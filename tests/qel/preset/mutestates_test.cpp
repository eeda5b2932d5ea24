/*
 * Checks what muteStatesForChannel says about the ways of a channel under mutes and solos, and how
 * the level of a channel is read from monitoring data. For the states, a preset maps outputs to
 * channels and ways, and the result holds one byte per way. For the levels, the packet tells which
 * input type each channel listens to, monitoringIdxsForHwi turns the type into positions in the
 * level list, and the values found there are combined and converted to dB.
 */
#include "qel/preset/mutestates.h"

#include "support/globalpresets.h"
#include "zan/protocol/monitoringdata.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/tiaddr.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace Qel::Amp2;
using namespace Zan::Tags;
using GlobalPresets::setChannel;
using GlobalPresets::setOutput;
using Zan::TIAddr;

TIAddr channel(int n)
{
    return TIAddr{DeviceTag, InputTag, n};
}

// The cast to char is needed because QByteArray holds characters, while the expected states read
// best as plain numbers.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray made;
    for (int v : values)
        made.append(char(v));
    return made;
}

TEST(MuteStates, SilenceByMuteAndSolo)
{
    // Channel 0 on outputs 0 and 1 (ways 0 and 1), channel 1 on outputs 2 and 3.
    const struct
    {
        const char *name;
        std::function<void(Zan::DPreset *)> set;
        int channel;
        // Not simply a summary of outputSilenced: a muted channel silences both ways and leaves
        // this false, while a single muted output sets it although no way counts as silenced.
        bool anySilenced;
        // Indexed by way and not by output: for channel 1, byte 0 stands for output 2.
        QByteArray outputSilenced;
        bool channelMuted;
        QByteArray outputMuted;
    } cases[] = {
        {"nothing muted", [](Zan::DPreset *) {}, 0, false, bytes({0, 0}), false, bytes({0, 0})},
        {"another channel soloed",
         [](Zan::DPreset *p) {
             // The solo on channel 0 silences both ways of channel 1. The mute on output 2
             // concerns way 0 of channel 1 and shows only in outputMuted, so the two causes stay
             // apart.
             setChannel(p, 0, SoloTag, true);
             setOutput(p, 2, MuteTag, true);
         },
         1, true, bytes({1, 1}), false, bytes({1, 0})},
        {"both outputs soloed is no partial solo",
         [](Zan::DPreset *p) {
             // With every output of the channel soloed nothing is left to silence. In the row
             // after this one, way 1 alone is soloed and way 0 falls silent.
             setOutput(p, 0, SoloTag, true);
             setOutput(p, 1, SoloTag, true);
         },
         0, false, bytes({0, 0}), false, bytes({0, 0})},
        {"one way of two soloed",
         [](Zan::DPreset *p) { setOutput(p, 1, SoloTag, true); }, 0, true, bytes({1, 0}), false, bytes({0, 0})},
        {"channel muted", [](Zan::DPreset *p) { setChannel(p, 0, MuteTag, true); }, 0, false, bytes({1, 1}), true,
         bytes({0, 0})},
        {"an output muted", [](Zan::DPreset *p) { setOutput(p, 1, MuteTag, true); }, 0, true, bytes({0, 0}), false,
         bytes({0, 1})},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto preset = GlobalPresets::make({0, 0, 1, 1}, {0, 1, 0, 1});
        c.set(preset.get());
        const MuteStates states = muteStatesForChannel(preset.get(), channel(c.channel));
        EXPECT_EQ(states.anySilenced, c.anySilenced);
        EXPECT_EQ(states.outputSilenced, c.outputSilenced);
        EXPECT_EQ(states.channelMuted, c.channelMuted);
        EXPECT_EQ(states.outputMuted, c.outputMuted);
    }
}

TEST(MuteStates, WaysWithoutOutputs)
{
    // The only output of channel 0 is on way 1, so way 0 exists without an output and is reported
    // as silenced and muted.
    const auto preset = GlobalPresets::make({0, 255, 255, 255}, {1, 0, 0, 0});
    const MuteStates only = muteStatesForChannel(preset.get(), channel(0));
    EXPECT_EQ(only.outputSilenced, bytes({1, 0}));
    EXPECT_EQ(only.outputMuted, bytes({1, 0}));
    // Way 1 is not muted, and one such way is enough.
    EXPECT_FALSE(only.areAllOutputsMuted());

    // No output at all gives empty lists, and then all outputs count as muted.
    const MuteStates none = muteStatesForChannel(preset.get(), channel(2));
    EXPECT_TRUE(none.outputSilenced.isEmpty());
    EXPECT_TRUE(none.areAllOutputsMuted());
}

TEST(MuteStates, InputsBehindATypeAndTheirLevel)
{
    using namespace Zan;
    const struct
    {
        Inputtype type;
        // The expected positions fit a list with analog inputs from 0, AES from 4 and Ultimo from
        // 8. Sums have two positions, Off and the user types none.
        QVector<int> positions;
    } cases[] = {
        {InputAes2, {5}},          {InputAesSum, {4, 5}}, {InputUltimoSum34, {10, 11}}, {InputAnalogSum34, {2, 3}},
        {InputOff, {}},            {InputUser1, {}},      {InputAnalog1, {0}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(monitoringIdxsForHwi(c.type), c.positions) << c.type;

    // The flag decides for the Ultimo input but not for the analog sum, which is present without
    // it.
    EXPECT_FALSE(isInputNull(InputUltimo3, true));
    EXPECT_TRUE(isInputNull(InputUltimo3, false));
    EXPECT_FALSE(isInputNull(InputAnalogSum34, false));
    for (int type : {0, 2, 6, 16, 17, 19, 26})
        EXPECT_TRUE(isInputNull(Inputtype(type), true)) << type;

    // Channel 0 listens to the AES sum, channel 1 to nothing, channel 2 to Ultimo 3.
    QByteArray block(20, '\0');
    // The input type of channel n stands at byte 8 + n of the block.
    block[8] = char(InputAesSum);
    block[9] = char(InputOff);
    block[10] = char(InputUltimo3);
    QByteArray packet = bytes({1, 0, 0, 1, 6, int(block.size())});
    packet += block;
    const MonitoringData data(packet);
    ASSERT_TRUE(data.isValid());

    QVector<float> levels(12, 0.0f);
    levels[4] = 0.5f;
    levels[5] = 0.5f;
    levels[10] = 0.1f;
    // The two AES levels are added before the conversion: 0.5 + 0.5 = 1, which is 0 dB.
    EXPECT_DOUBLE_EQ(monitoringLevel_dB(levels, data, channel(0)), 0.0);
    EXPECT_TRUE(std::isinf(monitoringLevel_dB(levels, data, channel(1))));
    // Together with the line before, this pins the result to minus infinity: a channel without
    // input has level 0.
    EXPECT_LT(monitoringLevel_dB(levels, data, channel(1)), 0.0);
    // 20 * log10(0.1) is -20. The tolerance is there because 0.1 has no exact float.
    EXPECT_NEAR(monitoringLevel_dB(levels, data, channel(2)), -20.0, 1e-5);
    // A packet with fewer levels than inputs: the missing ones are silent.
    EXPECT_TRUE(std::isinf(monitoringLevel_dB(QVector<float>(4, 1.0f), data, channel(2))));
    // Five levels end at position 4, so of the AES sum only the first half is there: 1 + 0 gives 0
    // dB.
    EXPECT_NEAR(monitoringLevel_dB(QVector<float>(5, 1.0f), data, channel(0)), 0.0, 1e-12);
}

} // namespace
