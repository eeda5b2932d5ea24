/*
 * Table-driven tests of free helper functions that hold no state between calls. One builds a
 * default equaliser, two turn values and addresses into display text, one picks a device's name or
 * its id, and one lists the channels a device offers. Device tests fill a local TestDevice with
 * blank data and set just the field the helper reads, then compare the result exactly.
 */
#include "qel/cuscon/cusconhelpers.h"

#include "support/deviceids.h"
#include "zan/cuscon/cusconeqvalue.h"
#include "zan/cuscon/cusconvalue.h"
#include "zan/preset/tiaddr.h"

#include "support/testdevice.h"

#include <gtest/gtest.h>

using namespace Qel::Cus;
using Zan::CusConCtlType;
using Zan::CusConValue;

namespace {

// Bands run from 100 Hz to 10 kHz in equal ratios, then round to two significant digits. With four
// bands the step is the cube root of 100, so 464.2 becomes 460 and 2154.4 becomes 2200. A single
// band sits at the geometric middle, 1000 Hz.
TEST(CusConDefaultEq, LogSpacedBandsWithTwoDigits)
{
    struct Case {
        int n;
        std::vector<double> freqs;
    };
    const Case cases[] = {
        {1, {1000}},
        {2, {100, 10000}},
        {3, {100, 1000, 10000}},
        {4, {100, 460, 2200, 10000}},
        {5, {100, 320, 1000, 3200, 10000}},
    };
    for (const Case &c : cases) {
        const Zan::CusConEqValue eq = buildDefaultEq(c.n);
        // Stops the test on a wrong count, since the loop below indexes the bands up to c.n.
        ASSERT_EQ(eq.nBands(), c.n);
        for (int i = 0; i < c.n; ++i) {
            const auto &band = eq.bands->at(std::size_t(i));
            EXPECT_EQ(band.first.freq, c.freqs[std::size_t(i)]) << c.n << " " << i;
            EXPECT_EQ(band.first.type, Zan::EqBell);
            EXPECT_EQ(band.first.q, 0.7);
            EXPECT_EQ(band.first.gain, 0.0);
            EXPECT_TRUE(band.second);
        }
    }
    // Zero bands still yield a container, empty rather than null.
    const Zan::CusConEqValue none = buildDefaultEq(0);
    ASSERT_NE(none.bands, nullptr);
    EXPECT_EQ(none.nBands(), 0);
}

TEST(CusConValueText, PerKind)
{
    // A gain travels as a pair of mute flag and dB level, in that order; bypass is kept outside
    // the variant.
    auto gain = [](bool mute, double dB, bool bypass = false) {
        return CusConValue{CusConCtlType::Gain, QVariant::fromValue(qMakePair(mute, dB)), bypass};
    };
    auto mute = [](Zan::CusConMuteValue m) {
        return CusConValue{CusConCtlType::Mute, QVariant::fromValue(m), false};
    };
    auto eq = Zan::CusConEqValue::buildZeroEq(2);
    struct Case {
        CusConValue value;
        QString text;
    };
    // Bypass wraps the text the value would have anyway, and a muted gain still shows its level. A
    // partial mute reads as on, a mute without state as off, and a plain bool is accepted in place
    // of the enum. Delay counts samples at 192 kHz, so 480 is 2.5 ms.
    const Case cases[] = {
        {gain(true, -6.5), "Mute (-6.5 dB)"},
        {gain(true, -6.5, true), "Bypass [Mute (-6.5 dB)]"},
        {gain(false, 2), "2.0 dB"},
        {CusConValue{CusConCtlType::Delay, QVariant(480.0), false}, "480 smp (192 kHz)"},
        {mute(Zan::CusConMuteValue::Muted), "Mute On"},
        {mute(Zan::CusConMuteValue::NotMuted), "Mute Off"},
        {mute(Zan::CusConMuteValue::PartiallyMuted), "Mute On"},
        {mute(Zan::CusConMuteValue::NoState), "Mute Off"},
        {CusConValue{CusConCtlType::Mute, QVariant(true), false}, "Mute On"},
        {CusConValue{CusConCtlType::LevelMeter, QVariant(), false}, "?"},
        {CusConValue{CusConCtlType::EqParametric, QVariant::fromValue(eq), false},
         "Bell off: 1000 Hz, 0.0 dB, Q 0.58\nBell off: 1000 Hz, 0.0 dB, Q 0.58"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(cusConValueToDisplayString(c.value), c.text);
}

TEST(CusConDeviceTexts, NameOrId)
{
    // Without a device the id is shown in lower-case hex, padded to eight digits.
    EXPECT_EQ(deviceNameOrId(nullptr, Zan::DeviceUniqueId(0x1A2B)), QStringLiteral("ID 0x00001a2b (not found)"));
    TestDevice device;
    device.data = Zan::DeviceData(Zan::tDeviceData{});
    device.data.setName(QStringLiteral("Left"));
    EXPECT_EQ(deviceNameOrId(&device, Zan::DeviceUniqueId(0x1A2B)), QStringLiteral("Left"));
}

TEST(CusConChannels, PerDeviceType)
{
    struct Case {
        Zan::DeviceTypeId type;
        int nOutputs; // -1: no device
    };
    const Case cases[] = {{Zan::DeviceTypeId(154), 4}, {Zan::DeviceTypeId(176), 0}, {Zan::DeviceTypeId(130), 6}, {Zan::DeviceTypeId(155), 6}, {Zan::DeviceTypeId(134), 0}, {Zan::DeviceTypeId(257), 0}};
    for (const Case &c : cases) {
        TestDevice device;
        device.data = Zan::DeviceData(Zan::tDeviceData{});
        device.data.data().typeId = c.type;
        const QList<Zan::TIAddr> channels = channelsSupportedByDevice(&device, CusConCtlType::Gain);
        // Four inputs plus the type's outputs: type 130 gives 10 channels, ending at output[5].
        ASSERT_EQ(channels.size(), 4 + c.nOutputs) << c.type;
        EXPECT_EQ(channels[3], Zan::TIAddr::fromString(QStringLiteral("/device/input[3]")));
        if (c.nOutputs > 0) {
            EXPECT_EQ(channels.last(), Zan::TIAddr::fromString(QStringLiteral("/device/output[%1]").arg(c.nOutputs - 1)));
        }
        // The list is the same for an equaliser as for a gain.
        EXPECT_EQ(channelsSupportedByDevice(&device, CusConCtlType::EqParametric), channels);
    }
    EXPECT_TRUE(channelsSupportedByDevice(nullptr, CusConCtlType::Gain).isEmpty());
}

TEST(CusConAddressText, ChannelsAndOthers)
{
    // Null: the address's own text.
    const std::pair<const char *, const char *> cases[] = {
        {"/device/output[0]", "Output 1"},
        {"/device/input[3]", "Input 4"},
        {"/device/input[3]/eq[1]", nullptr},
        {"/device/peaklimiter[0]", nullptr},
        {"/device", nullptr},
    };
    // Indices count from 0 in addresses but from 1 in the text. A path below a channel, such as an
    // input's eq, doesn't count as that channel.
    for (const auto &c : cases) {
        const Zan::TIAddr address = Zan::TIAddr::fromString(QString::fromLatin1(c.first));
        EXPECT_EQ(addrToDisplayString(address), c.second ? QString::fromLatin1(c.second) : address.toString()) << c.first;
    }
}

} // namespace
