/*
 * Checks == and != of CusConValue over a table of pairs built by small helpers for gain, mute and
 * EQ payloads. The helpers yield payloads that mean the same but are stored differently: with
 * other padding bytes, as another QVariant type or as another heap copy. One loop compares each
 * pair in both orders and negated, so equality has to follow the control type, the meaning of the
 * payload and the bypass flag.
 */
#include "zan/cuscon/cusconvalue.h"

#include "zan/cuscon/cusconeqvalue.h"

#include <QPair>

#include <cstddef>
#include <cstring>

#include <gtest/gtest.h>

using namespace Zan;

namespace {

using GainValue = QPair<bool, double>;

// A gain value whose padding bytes between the flag and the level hold the given byte, as values
// copied from different places do.
QVariant gain(bool muted, double dB, unsigned char padding = 0)
{
    QVariant v = QVariant::fromValue(GainValue(muted, dB));
    auto *bytes = static_cast<unsigned char *>(v.data());
    // The bool takes one byte and the double starts at its own alignment, so with eight-byte
    // alignment the seven bytes in between are filled. Two gains of 0.0 dB filled with 0x00 and
    // 0xA5 are equal as pairs but differ in a bytewise comparison.
    std::memset(bytes + sizeof(bool), padding, offsetof(GainValue, second) - sizeof(bool));
    return v;
}

CusConValue value(CusConCtlType type, const QVariant &payload, bool bypass = false)
{
    return CusConValue{type, payload, bypass};
}

CusConEqValue eq(double dB)
{
    // Each call allocates its own band list, so two results of eq(-3.0) hold equal bands in
    // separate lists and must be compared by content.
    auto bands = std::make_unique<CusConEqValue::Bands>();
    bands->push_back({BiquadParam{1000.0, EqBell, 0.7, dB}, true});
    return CusConEqValue(std::move(bands));
}

TEST(CusConValueEquality, ComparesWhatTheTypeHolds)
{
    // Wraps the enum itself, which gives the payload another QVariant type than the plain bool
    // true it is compared with.
    const auto mute = [](CusConMuteValue m) { return QVariant::fromValue(m); };
    struct Case {
        const char *what;
        CusConValue a;
        CusConValue b;
        bool equal;
    } cases[] = {
        {"gain, same level, different padding", value(CusConCtlType::Gain, gain(false, 0.0, 0x00)),
         value(CusConCtlType::Gain, gain(false, 0.0, 0xA5)), true},
        {"gain, other level", value(CusConCtlType::Gain, gain(false, 0.0)),
         value(CusConCtlType::Gain, gain(false, -0.5)), false},
        {"gain, other mute flag", value(CusConCtlType::Gain, gain(true, 0.0)),
         value(CusConCtlType::Gain, gain(false, 0.0)), false},
        {"gain against nothing", value(CusConCtlType::Gain, gain(false, 0.0)), value(CusConCtlType::Gain, {}),
         false},
        {"delay as int and as double", value(CusConCtlType::Delay, 100), value(CusConCtlType::Delay, 100.0), true},
        {"delay, other value", value(CusConCtlType::Delay, 100), value(CusConCtlType::Delay, 101), false},
        {"mute as bool and as state", value(CusConCtlType::Mute, true),
         value(CusConCtlType::Mute, mute(CusConMuteValue::Muted)), true},
        {"mute, partial against full", value(CusConCtlType::Mute, mute(CusConMuteValue::PartiallyMuted)),
         value(CusConCtlType::Mute, mute(CusConMuteValue::Muted)), false},
        {"eq, equal bands in separate copies", value(CusConCtlType::EqParametric, QVariant::fromValue(eq(-3.0))),
         value(CusConCtlType::EqParametric, QVariant::fromValue(eq(-3.0))), true},
        {"eq, other gain", value(CusConCtlType::EqParametric, QVariant::fromValue(eq(-3.0))),
         value(CusConCtlType::EqParametric, QVariant::fromValue(eq(-2.0))), false},
        {"bypass differs", value(CusConCtlType::Delay, 100, true), value(CusConCtlType::Delay, 100, false), false},
        {"type differs", value(CusConCtlType::Delay, 0), value(CusConCtlType::LevelMeter, 0), false},
        {"meters without value", value(CusConCtlType::LevelMeter, {}), value(CusConCtlType::LevelMeter, {}), true},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.a == c.b, c.equal) << c.what;
        // The payload types can differ between the two sides, so a conversion that works in one
        // direction must also work in the other.
        EXPECT_EQ(c.b == c.a, c.equal) << c.what << " (swapped)";
        EXPECT_EQ(c.a != c.b, !c.equal) << c.what;
    }
}

} // namespace
