/*
 * Builds monitoring packets byte by byte and checks what the decoder reads from them. A packet has
 * four lead bytes, a kind and size pair for each extension block, the block bodies, one float for
 * each input and output level, and with kind 4 a further 12 bytes per output. Whether a packet is
 * valid depends on its marker and on whether all announced parts fit. The getters then read the
 * block of their kind, or answer a fixed default when it is missing or too short. Numbers are
 * little-endian.
 */
#include "zan/protocol/monitoringdata.h"

#include <QtEndian>

#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

using Zan::MonitoringData;
using Status = Zan::tSystemStatusExtensionHeader;

namespace {

// Copies the bits instead of converting the value: 0.5f is 0x3F000000 and gives the bytes 00 00 00
// 3F.
QByteArray f32(float v)
{
    QByteArray b(4, '\0');
    quint32 raw;
    std::memcpy(&raw, &v, 4);
    qToLittleEndian<quint32>(raw, b.data());
    return b;
}

QByteArray u32(quint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian<quint32>(v, b.data());
    return b;
}

QByteArray u16(quint16 v)
{
    QByteArray b(2, '\0');
    qToLittleEndian<quint16>(v, b.data());
    return b;
}

// Marker 1, the level counts, one descriptor per block, the blocks, the levels and a tail.
QByteArray packet(int nIn, int nOut, const std::vector<std::pair<int, QByteArray>> &blocks,
                  const QByteArray &levelsAndTail)
{
    QByteArray p;
    // Counts and block sizes take one byte each, so a test can't use more than 255 of either.
    p.append(char(1)).append(char(nIn)).append(char(nOut)).append(char(blocks.size()));
    // All descriptors come before the first body, so a body's place follows from the sizes of
    // those ahead of it.
    for (const auto &b : blocks)
        p.append(char(b.first)).append(char(b.second.size()));
    for (const auto &b : blocks)
        p.append(b.second);
    return p + levelsAndTail;
}

// Sixteen bytes: two temperatures with two filler bytes, then the peak, thermo and power limiter
// factors.
QByteArray speakerSummary()
{
    return QByteArray::fromHex("2D3A0000") + f32(0.5f) + f32(0.25f) + f32(0.75f);
}

// Four status bytes, six 16-bit values, four temperatures, the CPU load at offset 20 and eleven
// zeros make 32 bytes, just the least that a kind-7 block needs to be used.
QByteArray systemStatus(quint32 status)
{
    return u32(status) + u16(1200) + u16(1300) + u16(48) + u16(24) + u16(12) + u16(5)
        + QByteArray::fromHex("1EFF0A80") + QByteArray::fromHex("5F") + QByteArray(11, '\0');
}

} // namespace

TEST(MonitoringDataTest, SpeakerSummaryPacketLayout)
{
    const QByteArray p = packet(1, 2, {{2, speakerSummary()}}, f32(1.0f) + f32(0.5f) + f32(0.125f));
    ASSERT_EQ(p.size(), 34);
    EXPECT_EQ(p.left(6), QByteArray::fromHex("010102010210"));
    const MonitoringData m(p);
    EXPECT_TRUE(m.isValid());
    // Four lead bytes and one descriptor of two put the block at 6; its 16 bytes put the levels at
    // 22, and three floats end at 34.
    EXPECT_EQ(m.extensionStart(), 6);
    EXPECT_EQ(m.levelStart(), 22);
    EXPECT_EQ(m.levelEnd(), 34);
    EXPECT_TRUE(m.hasExtension(2));
    EXPECT_EQ(m.minPeakLimiterFactor(), 0.5f); // packet offset 10
    EXPECT_EQ(m.minThermoLimiterFactor(), 0.25f);
    EXPECT_EQ(m.minPowerLimiterFactor(), 0.75f);
    EXPECT_EQ(m.thermoTemp(), 0x2D);
    EXPECT_EQ(m.powerSupplyTemp(), 0x3A);
    EXPECT_EQ(m.inputLevels(), QVector<float>({1.0f}));
    EXPECT_EQ(m.outputLevels(), QVector<float>({0.5f, 0.125f}));
    EXPECT_EQ(m.inputBlockSize(), 4);
    EXPECT_EQ(m.outputBlockSize(), 8);
    EXPECT_EQ(m.extensionBlocksSize(), 0);
    // Absent kinds answer their defaults.
    EXPECT_EQ(m.cpuWorkload(), 0);
    // Temperatures are signed bytes from -128 to 127, so -1000 can't be mistaken for a reading.
    EXPECT_EQ(m.temperature_degC(0), -1000);
    // A present block gives 0, 1 or 2; 3 is the answer when there is no usable block.
    EXPECT_EQ(m.signalState(0), 3);
    EXPECT_EQ(m.signalStatePerHwi(0), 3);
    EXPECT_EQ(m.effHwiPerInput(0), 16);
    EXPECT_FALSE(m.isOmcAboveThreshold(0));

    // Only the marker byte changes. That alone makes the packet invalid, and the intact block
    // behind it is no longer offered.
    QByteArray zeroMarker = p;
    zeroMarker[0] = 0;
    const MonitoringData z(zeroMarker);
    EXPECT_FALSE(z.isValid());
    EXPECT_FALSE(z.hasExtension(2));
    EXPECT_EQ(z.minPeakLimiterFactor(), -1.0f);
    EXPECT_EQ(z.levelEnd(), -1);
}

TEST(MonitoringDataTest, ShortPacketsAreInvalid)
{
    const MonitoringData three(QByteArray::fromHex("010203"));
    EXPECT_FALSE(three.isValid());
    EXPECT_EQ(three.extensionStart(), -1);
    EXPECT_EQ(three.levelStart(), -1);
    EXPECT_EQ(three.levelEnd(), -1);
    EXPECT_TRUE(three.inputLevels().isEmpty());
    EXPECT_TRUE(three.outputLevels().isEmpty());

    // Descriptors announced but missing; levels announced but missing.
    EXPECT_FALSE(MonitoringData(QByteArray::fromHex("0100000302")).isValid());
    // The packet is 4 + 2 + 4 + 16 = 26 bytes with nothing to spare, so each shorter cut has to be
    // invalid.
    const QByteArray full = packet(2, 2, {{1, QByteArray(4, 'x')}}, QByteArray(16, '\0'));
    EXPECT_TRUE(MonitoringData(full).isValid());
    for (int cut = 0; cut < full.size(); ++cut) {
        const MonitoringData m(full.left(cut));
        EXPECT_FALSE(m.isValid()) << cut;
        // The results don't matter here; the calls show that the getters return on a cut packet
        // too.
        m.inputLevels();
        m.outputLevels();
        m.cpuWorkload();
        m.mem2Utilistion();
        m.signalSummaryExtensionBlock(0);
    }
}

TEST(MonitoringDataTest, SignalSummaryNeedsPerOutputBlocks)
{
    const QByteArray kind4 = QByteArray::fromHex("05" "04") + QByteArray(6, '\0');
    const QByteArray levels = f32(0.1f) + f32(0.2f) + f32(0.3f);
    // Two blocks of 12 bytes, one per output: two gain factors, a flags byte and three filler
    // bytes.
    const QByteArray tail = f32(0.5f) + f32(0.9f) + QByteArray::fromHex("07AAAAAA") + f32(1.0f) + f32(0.98f)
        + QByteArray::fromHex("01BBBBBB");
    EXPECT_FALSE(MonitoringData(packet(1, 2, {{4, kind4}}, levels)).isValid());
    // One byte short of the 24 needed, which makes the whole packet invalid, not just its last
    // block.
    EXPECT_FALSE(MonitoringData(packet(1, 2, {{4, kind4}}, levels + tail.left(23))).isValid());
    const MonitoringData m(packet(1, 2, {{4, kind4}}, levels + tail));
    ASSERT_TRUE(m.isValid());
    EXPECT_EQ(m.extensionBlocksSize(), 24);
    const Zan::tSignalSummaryExtensionBlock b0 = m.signalSummaryExtensionBlock(0);
    EXPECT_EQ(b0.gainFactorA, 0.5f);
    EXPECT_EQ(b0.gainFactorB, 0.9f);
    EXPECT_EQ(b0.flags, 7);
    EXPECT_EQ(m.signalSummaryExtensionBlock(1).gainFactorB, 0.98f);
    EXPECT_EQ(m.signalSummaryExtensionBlock(2).gainFactorA, 1.0f); // outside: default
    EXPECT_EQ(m.signalSummaryExtensionBlock(-1).flags, 0);

    // byte 0 signal bits 0b0101, byte 1 state-2 bits 0b0100: state 2 wins over the signal bit.
    EXPECT_EQ(m.signalState(0), 1);
    EXPECT_EQ(m.signalState(1), 0);
    EXPECT_EQ(m.signalState(2), 2);
    EXPECT_EQ(m.signalState(3), 0);
    EXPECT_EQ(m.signalState(8), 0);
    EXPECT_EQ(m.signalState(-1), 0);

    // Without outputs no further blocks are needed, so the packet is valid. The one-byte block is
    // too short to hold states, and the answer is 3 although its bits are set.
    const MonitoringData small(packet(1, 0, {{4, QByteArray::fromHex("FF")}}, f32(0.0f)));
    EXPECT_TRUE(small.isValid());
    EXPECT_TRUE(small.hasExtension(4));
    EXPECT_EQ(small.signalState(0), 3);
}

TEST(MonitoringDataTest, SystemStatusAndLoad)
{
    // The enumerators are bit positions, not masks, hence the shifts.
    const quint32 status = (1U << Status::Lock1) | (1U << Status::Muted) | (1U << Status::ProtectionTemp3)
        | (1U << Status::WarningVoltage3);
    const MonitoringData m(packet(0, 0, {{1, QByteArray::fromHex("11223344")}, {7, systemStatus(status)}}, {}));
    ASSERT_TRUE(m.isValid());
    EXPECT_EQ(m.cpuWorkload(), 0x5F); // kind 7 wins over kind 1
    EXPECT_EQ(m.mem1Utilistion(), 0x22);
    EXPECT_EQ(m.mem2Utilistion(), 0x33);
    EXPECT_EQ(m.fanSpeed_rpm(0), 1200);
    EXPECT_EQ(m.fanSpeed_rpm(1), 1300);
    EXPECT_EQ(m.voltage(0), 48);
    EXPECT_EQ(m.voltage(3), 5);
    EXPECT_EQ(m.temperature_degC(0), 30);
    // The bytes are read as signed: FF is -1 and 80 is -128.
    EXPECT_EQ(m.temperature_degC(1), -1);
    EXPECT_EQ(m.temperature_degC(2), 10);
    EXPECT_EQ(m.temperature_degC(3), -128);
    EXPECT_EQ(m.temperature_degC(-1), -1000);
    EXPECT_EQ(m.temperature_degC(16), -1000);
    EXPECT_EQ(m.fanSpeed_rpm(14), 0);
    EXPECT_FALSE(m.systemStatusFlag(Status::Lock0));
    EXPECT_TRUE(m.systemStatusFlag(Status::Lock1));
    EXPECT_FALSE(m.systemStatusFlag(Status::Connected));
    EXPECT_TRUE(m.systemStatusFlag(Status::Muted));
    EXPECT_TRUE(m.systemStatusFlag(Status::ProtectionTemp3));
    EXPECT_TRUE(m.systemStatusFlag(Status::WarningVoltage3));
    EXPECT_FALSE(m.systemStatusFlag(Status::WarningFan0));

    // A kind-7 block below 32 bytes is present but unused; the CPU load falls back to kind 1.
    const MonitoringData small(packet(0, 0, {{1, QByteArray::fromHex("11223344")}, {7, QByteArray(16, '\x7F')}}, {}));
    ASSERT_TRUE(small.isValid());
    EXPECT_TRUE(small.hasExtension(7));
    EXPECT_EQ(small.temperature_degC(0), -1000);
    EXPECT_EQ(small.fanSpeed_rpm(0), 0);
    EXPECT_EQ(small.voltage(0), 0);
    EXPECT_FALSE(small.systemStatusFlag(Status::Lock0));
    EXPECT_EQ(small.cpuWorkload(), 0x11);

    // A kind-1 block needs four bytes. With three, none is used, not even the first, which would
    // hold the CPU load.
    const MonitoringData shortLoad(packet(0, 0, {{1, QByteArray::fromHex("112233")}}, {}));
    EXPECT_EQ(shortLoad.cpuWorkload(), 0);
    EXPECT_EQ(shortLoad.mem1Utilistion(), 0);
}

TEST(MonitoringDataTest, ThresholdForms)
{
    // The short form has two masks, the long one adds a third for the compressor output.
    const QByteArray shortForm = u32(0x1) + u32(0x2);
    const QByteArray longForm = u32(0x4) + u32(0x8) + u32(0x80000000);
    const MonitoringData shortOnly(packet(0, 0, {{3, shortForm}}, {}));
    EXPECT_TRUE(shortOnly.isOmcAboveThreshold(0));
    EXPECT_TRUE(shortOnly.isCompressorAboveThreshold(1));
    // The short form has no such mask, so the answer is false for any index.
    EXPECT_FALSE(shortOnly.isCompressorOutAboveThreshold(31));

    const MonitoringData both(packet(0, 0, {{3, shortForm}, {5, longForm}}, {}));
    ASSERT_TRUE(both.isValid());
    // Kind 5 replaces kind 3 and isn't merged with it: bit 0 is set only in the short form and
    // reads as false.
    EXPECT_FALSE(both.isOmcAboveThreshold(0));
    EXPECT_TRUE(both.isOmcAboveThreshold(2));
    EXPECT_FALSE(both.isCompressorAboveThreshold(1));
    EXPECT_TRUE(both.isCompressorAboveThreshold(3));
    EXPECT_TRUE(both.isCompressorOutAboveThreshold(31));
    // The masks have 32 bits, so index 32 has to be caught before shifting; a shift by the full
    // width is undefined in C++.
    EXPECT_FALSE(both.isCompressorOutAboveThreshold(32));
    EXPECT_FALSE(both.isOmcAboveThreshold(-1));
}

TEST(MonitoringDataTest, HardwareInputs)
{
    const QByteArray block = u32(0x3) + u32(0x2) + QByteArray::fromHex("0001020304050607") + QByteArray(4, '\0');
    const MonitoringData m(packet(0, 0, {{6, block}}, {}));
    ASSERT_TRUE(m.isValid());
    // The first mask has bits 0 and 1, the second only bit 1, and the second wins: input 0 gives
    // 1, input 1 gives 2 and input 2 gives 0.
    EXPECT_EQ(m.signalStatePerHwi(0), 1);
    EXPECT_EQ(m.signalStatePerHwi(1), 2);
    EXPECT_EQ(m.signalStatePerHwi(2), 0);
    EXPECT_EQ(m.effHwiPerInput(0), 0);
    EXPECT_EQ(m.effHwiPerInput(7), 7);
    // The block lists eight inputs. An index outside gets 16, the same answer as without a block.
    EXPECT_EQ(m.effHwiPerInput(8), 16);
    EXPECT_EQ(m.effHwiPerInput(-1), 16);
}

TEST(MonitoringDataTest, DuplicateKindKeepsSpaceAndReadsTheLaterBlock)
{
    const QByteArray first = QByteArray::fromHex("01000000");
    const QByteArray second = QByteArray::fromHex("09000000");
    const MonitoringData m(packet(1, 0, {{1, first}, {1, second}}, f32(0.5f)));
    ASSERT_TRUE(m.isValid());
    // Four lead bytes, two descriptors of two and both bodies of four make 16. If the first body
    // weren't counted, the level would be read from the second one.
    EXPECT_EQ(m.levelStart(), 16);
    EXPECT_EQ(m.cpuWorkload(), 9);
    EXPECT_EQ(m.inputLevels(), QVector<float>({0.5f}));
}
