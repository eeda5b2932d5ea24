#pragma once

// The packed records of Vyk images. Fields are reached only through the offset accessors of
// records.h; record pointers come only from bounds-checked lookups.

#include "zan/common/records.h"

namespace Zan {

// One physical input of a Vyk amplifier: gain code, flags word, input type byte.
struct tHardwareInput : RawRecord<8> {};
// One steered beam; only descriptions with beam parameters lay these out.
struct tBeamParameter : RawRecord<12> {};

} // namespace Zan

namespace VykBin {

struct tDeviceSetup : Zan::RawRecord<36> {};
struct tInput : Zan::RawRecord<28> {};
struct tOutput : Zan::RawRecord<32> {};

namespace Flags {

// One bit of the 16-bit little-endian flags word at Offset.
template <int Offset, typename R>
bool get(const R *record, int bit)
{
    return (Zan::Rec::get<quint16, Offset>(record) >> bit) & 1U;
}

// Changes only the one bit of the word.
template <int Offset, typename R>
void set(R *record, int bit, bool on)
{
    const quint16 mask = quint16(1U << bit);
    const quint16 old = Zan::Rec::get<quint16, Offset>(record);
    Zan::Rec::set<quint16, Offset>(record, quint16(on ? (old | mask) : (old & ~mask)));
}

} // namespace Flags

// Bits of the input and output flags words.
enum FlagBit : int {
    BitInUse = 15,
    BitPhaseInversion = 14,
    BitMute = 13,
    BitPhantomPower = 12,
    BitIgnoredByPowerLimiter = 12,
    BitHighpass = 11,
    BitAttenuate = 10,
    BitPilotActive = 0,
};

} // namespace VykBin
