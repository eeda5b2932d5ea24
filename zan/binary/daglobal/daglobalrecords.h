#pragma once

// The records of global preset images (packed, little-endian; fields through Zan::Rec accessors).

#include "zan/common/records.h"

namespace Zan {

// One power amplifier: its id text (32 bytes) and operating mode code.
struct tAmp : RawRecord<36>
{
    static constexpr int IdLength = 32;
};
// The crossover preset an input plays, named by three 16-byte ids.
struct tSpeakerPresetRef : RawRecord<52>
{
    static constexpr int IdLength = 16;
};

static_assert(sizeof(tAmp) == 36 && sizeof(tSpeakerPresetRef) == 52, "records must carry no padding");

} // namespace Zan

namespace DAGlobalBin {

struct tDevice : Zan::RawRecord<40> {};
struct tInput : Zan::RawRecord<36> {};
struct tOutput : Zan::RawRecord<20> {};

static_assert(sizeof(tDevice) == 40 && sizeof(tInput) == 36 && sizeof(tOutput) == 20, "records must carry no padding");

} // namespace DAGlobalBin
