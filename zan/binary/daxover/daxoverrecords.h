#pragma once

// The records of crossover preset images (packed, little-endian; fields through Zan::Rec accessors).

#include "zan/common/records.h"

namespace Zan {

// Catalogue identity of the speaker a crossover preset belongs to.
struct tSpeakerMeta : RawRecord<408>
{
    static constexpr int ProductLineId = 4;
    static constexpr int ProductLineName = 20;
    static constexpr int SpeakerComponentId = 44;
    static constexpr int SpeakerComponentName = 60;
    static constexpr int PresetId = 84;
    static constexpr int PresetDisplayName = 100;
    static constexpr int Description = 124;
    static constexpr int IdLength = 16;
    static constexpr int NameLength = 24;
    static constexpr int DescriptionLength = 281;
};
// Byte 0: the speaker channel category code.
struct tSpeakerChannelMeta : RawRecord<4> {};

static_assert(sizeof(tSpeakerMeta) == 408 && sizeof(tSpeakerChannelMeta) == 4, "records must carry no padding");

// Changes only the bits of mask in a 16-bit little-endian status word.
template <int Offset, typename R>
void setBits16(R *record, quint16 mask, quint16 value)
{
    const quint16 old = Rec::get<quint16, Offset>(record);
    Rec::set<quint16, Offset>(record, quint16((old & ~mask) | (value & mask)));
}

} // namespace Zan

namespace DAXoverBin {

struct tDevice : Zan::RawRecord<40> {};
struct tOutput : Zan::RawRecord<52> {};
struct tBandPeaklimiter : Zan::RawRecord<12> {};
struct tBandRmslimiter : Zan::RawRecord<12> {};

static_assert(sizeof(tDevice) == 40 && sizeof(tOutput) == 52 && sizeof(tBandPeaklimiter) == 12
                  && sizeof(tBandRmslimiter) == 12,
              "records must carry no padding");

} // namespace DAXoverBin
