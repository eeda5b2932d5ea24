#include "qel/sync/deviceresourcestate.h"

#include "support/logcapture.h"
#include "support/testdevice.h"
#include "zan/common/lebytes.h"
#include "zan/preset/tiaddr.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <array>

namespace {

// A tag-5 record with the eight sets in record order: inputs controllable, gain, delay, biquad;
// then the same for the outputs.
QByteArray resourceRecord(const std::array<quint64, 8> &sets, int length = 66)
{
    QByteArray r(66, '\0');
    r[0] = 5;
    r[1] = char(length);
    for (int i = 0; i < 8; ++i) {
        Zan::LeBytes::writeU32(r, 2 + 8 * i, quint32(sets[size_t(i)]));
        Zan::LeBytes::writeU32(r, 6 + 8 * i, quint32(sets[size_t(i)] >> 32));
    }
    return r.left(length);
}

Zan::TIAddr input(int i)
{
    return Zan::TIAddr{Zan::DeviceTag, Zan::InputTag, i};
}
Zan::TIAddr output(int i)
{
    return Zan::TIAddr{Zan::DeviceTag, Zan::OutputTag, i};
}

} // namespace

TEST(DeviceResourceState, EachTestReadsItsOwnSetOfItsSide)
{
    TestDevice device;
    // One distinct bit per set, so that a swapped offset shows.
    device.extension = Zan::DeviceDataExtension({QByteArray::fromHex("0104000a") // an input record first
                                                 + resourceRecord({1u << 0, 1u << 1, 1u << 2, 1u << 3, 1ull << 40,
                                                                   1u << 5, 1u << 6, 1ull << 63})});
    Qel::DeviceResourceState state(&device);
    struct Case
    {
        const char *name;
        std::function<bool(const Zan::TIAddr &)> test;
        int inputBit;
        int outputBit;
    };
    const std::vector<Case> cases = {
        {"controllable", [&](const Zan::TIAddr &a) { return state.isControllable(a); }, 0, 40},
        {"gain overflow", [&](const Zan::TIAddr &a) { return state.hasGainOverflow(a); }, 1, 5},
        {"delay overflow", [&](const Zan::TIAddr &a) { return state.hasDelayOverflow(a); }, 2, 6},
        {"biquad conflict", [&](const Zan::TIAddr &a) { return state.hasBiquadConflict(a); }, 3, 63},
    };
    for (const Case &c : cases) {
        for (int i = 0; i < 64; ++i) {
            EXPECT_EQ(c.test(input(i)), i == c.inputBit) << c.name << " input " << i;
            EXPECT_EQ(c.test(output(i)), i == c.outputBit) << c.name << " output " << i;
        }
        // No bit exists past 63: false, never a shift of 64 or more.
        EXPECT_FALSE(c.test(output(64))) << c.name;
        EXPECT_FALSE(c.test(input(200))) << c.name;
    }
}

TEST(DeviceResourceState, FollowsDeviceDataAndSignalsOnlyChanges)
{
    TestDevice device;
    LogCapture log;
    Qel::DeviceResourceState state(&device);
    EXPECT_TRUE(log.has(QtWarningMsg, {"has no resource dde"}));
    EXPECT_FALSE(state.isControllable(output(0)));
    QSignalSpy changed(&state, &Qel::DeviceResourceState::changed);

    device.extension = Zan::DeviceDataExtension({resourceRecord({0, 0, 0, 0, 0, 1, 0, 0})});
    emit device.deviceDataChanged(&device);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(state.hasGainOverflow(output(0)));
    EXPECT_FALSE(state.hasGainOverflow(input(0)));

    emit device.deviceDataChanged(&device); // same record again
    EXPECT_EQ(changed.count(), 1);

    // A later record wins; a record cut short leaves the missing sets zero.
    device.extension = Zan::DeviceDataExtension({resourceRecord({0, 0, 0, 0, 0, 1, 0, 0}) +
                                                 resourceRecord({7, 0, 0, 0, 0, 1, 0, 0}, 34)});
    emit device.deviceDataChanged(&device);
    EXPECT_EQ(changed.count(), 2);
    EXPECT_TRUE(state.isControllable(input(2)));
    EXPECT_FALSE(state.hasGainOverflow(output(0)));

    // Losing the record keeps the flags.
    device.extension = Zan::DeviceDataExtension({QByteArray::fromHex("0104000a")});
    emit device.deviceDataChanged(&device);
    EXPECT_EQ(changed.count(), 2);
    EXPECT_TRUE(state.isControllable(input(2)));
}
