#pragma once

#include <cstdint>

// Layout of a .spk file: a 256-byte header, then per channel the real parts and then the imaginary parts
// of n bins as little-endian 32-bit floats. Only the bin count, the sample rate and the channel count of
// the header carry meaning; other writers fill the rest of it freely.
namespace Zan::SpkFile {

constexpr int HeaderBytes = 256;
// The reader needs the header up to and including the channel count.
constexpr int MinimumHeaderBytes = 15;

constexpr int BinCountOffset = 0;     // signed 32-bit
constexpr int SampleRateOffset = 4;   // 64-bit float, Hz
constexpr int ChannelCountOffset = 14; // unsigned 8-bit

constexpr std::int32_t MaxBinCount = 10000000;
// The sample rate lies in [MinSampleRateHz, MaxSampleRateHz]: from a coarse subwoofer measurement's
// (bins up to 50 Hz; an MLSSA import of 16 bins 23.4 Hz apart has 703 Hz) to far above any converter's,
// so that every real measurement reads and a rate of 1 Hz or 4.9e-324 Hz (every bin below a hertz, the
// grid's step a denormal) does not.
constexpr double MinSampleRateHz = 100.0;
constexpr double MaxSampleRateHz = 10.0e6;
// A file holds at least one channel: one of none is no measurement.
constexpr int MinChannelCount = 1;

// Bytes of one channel block of n bins.
constexpr std::uint64_t channelBytes(std::uint64_t binCount)
{
    return 8 * binCount;
}

// Bytes of a whole file of n bins in c channels.
constexpr std::uint64_t fileBytes(std::uint64_t binCount, std::uint64_t channelCount)
{
    return HeaderBytes + channelCount * channelBytes(binCount);
}

} // namespace Zan::SpkFile
