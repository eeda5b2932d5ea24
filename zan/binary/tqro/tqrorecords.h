#pragma once

// The packed records of Tqro images. Fields are reached only through the offset accessors of
// records.h; record pointers come only from bounds-checked lookups.

#include "zan/binary/jov/jovrecords.h"
#include "zan/common/records.h"

namespace Zan {

// Which DSP component of which amplifier model a preset was made for.
struct tComponentSpecMini : RawRecord<72>
{
    static constexpr int MaxModelIds = 32;
};

static_assert(sizeof(tComponentSpecMini) == 72, "records must carry no padding");

} // namespace Zan

namespace TqroBin {

struct tDevice : Zan::RawRecord<56> {};
struct tInput : Zan::RawRecord<36> {};
struct tOutput : Zan::RawRecord<52> {};
struct tBandPeaklimiter : Zan::RawRecord<12> {};
struct tBandRmslimiter : Zan::RawRecord<12> {};

static_assert(sizeof(tDevice) == 56 && sizeof(tInput) == 36 && sizeof(tOutput) == 52 && sizeof(tBandPeaklimiter) == 12
                  && sizeof(tBandRmslimiter) == 12,
              "records must carry no padding");

} // namespace TqroBin
