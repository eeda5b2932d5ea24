#pragma once

// The packed records of Jov images. Fields are reached only through the offset accessors of
// records.h; record pointers come only from bounds-checked lookups.

#include "zan/common/records.h"

namespace Zan {

// Part of the Jov layout and addressed from the device record; no Jov mapper fills it.
struct tPowerlimiter : RawRecord<8> {};
// One physical output: byte 0 output map (255 for none), byte 1 bit 0 phase inversion.
struct tHardwareoutput : RawRecord<4> {};
// The design parameters of an output's crossover FIR.
struct tCrossoverFir : RawRecord<16> {};

} // namespace Zan

namespace JovBin {

struct tDevice : Zan::RawRecord<52> {};
struct tInput : Zan::RawRecord<28> {};
struct tOutput : Zan::RawRecord<60> {};
struct tBandPeaklimiter : Zan::RawRecord<12> {};
struct tBandRmslimiter : Zan::RawRecord<12> {};

namespace Bits {

// One bit of the 16-bit little-endian word at Offset.
template <int Offset, typename R>
bool get16(const R *record, int bit)
{
    return (Zan::Rec::get<quint16, Offset>(record) >> bit) & 1U;
}

// Changes only the one bit of the word.
template <int Offset, typename R>
void set16(R *record, int bit, bool on)
{
    const quint16 mask = quint16(1U << bit);
    const quint16 old = Zan::Rec::get<quint16, Offset>(record);
    Zan::Rec::set<quint16, Offset>(record, quint16(on ? (old | mask) : (old & ~mask)));
}

// The field of width bits starting at shift in the 16-bit word at Offset.
template <int Offset, typename R>
quint16 getField16(const R *record, int shift, int width)
{
    return quint16((Zan::Rec::get<quint16, Offset>(record) >> shift) & ((1U << width) - 1U));
}

template <int Offset, typename R>
void setField16(R *record, int shift, int width, unsigned value)
{
    const quint16 mask = quint16(((1U << width) - 1U) << shift);
    const quint16 old = Zan::Rec::get<quint16, Offset>(record);
    Zan::Rec::set<quint16, Offset>(record, quint16((old & ~mask) | ((value << shift) & mask)));
}

} // namespace Bits
} // namespace JovBin
