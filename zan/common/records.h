#pragma once

// The packed little-endian records of binary preset images. Each record is only its bytes: fields are
// read and written through the offset accessors below, whose offsets are checked against the record
// size at compile time. A record pointer is only ever obtained from a bounds-checked lookup, so every
// field access stays inside the image.

#include <QtEndian>
#include <QtGlobal>

namespace Zan {

template <int N>
struct RawRecord
{
    static constexpr int Size = N;
    quint8 bytes[N];
};

// The 60-byte header at the start of every image.
struct tFile : RawRecord<60> {};
// One group entry; no family fills it.
struct tGroupItem : RawRecord<8> {};
// One EQ section.
struct tBiquad : RawRecord<12> {};
// One crossover filter.
struct tFilter : RawRecord<8> {};
struct tLimiter : RawRecord<8> {};
// A limiter acting on a band shaped by its own biquads.
struct tBandLimiter : RawRecord<12> {};
struct tCompressor : RawRecord<7> {};

static_assert(sizeof(tFile) == 60 && sizeof(tGroupItem) == 8 && sizeof(tBiquad) == 12 && sizeof(tFilter) == 8
                  && sizeof(tLimiter) == 8 && sizeof(tBandLimiter) == 12 && sizeof(tCompressor) == 7,
              "records must carry no padding");

namespace Rec {

template <typename V, int Offset, typename R>
V get(const R *record)
{
    static_assert(Offset >= 0 && Offset + int(sizeof(V)) <= R::Size, "field outside its record");
    return qFromLittleEndian<V>(record->bytes + Offset);
}

template <typename V, int Offset, typename R>
void set(R *record, V value)
{
    static_assert(Offset >= 0 && Offset + int(sizeof(V)) <= R::Size, "field outside its record");
    qToLittleEndian<V>(value, record->bytes + Offset);
}

template <int Offset, typename R>
bool bit(const R *record, int bitIndex)
{
    return (get<quint8, Offset>(record) >> bitIndex) & 1U;
}

// Changes only the one bit.
template <int Offset, typename R>
void setBit(R *record, int bitIndex, bool on)
{
    const quint8 mask = quint8(1U << bitIndex);
    const quint8 old = get<quint8, Offset>(record);
    set<quint8, Offset>(record, quint8(on ? (old | mask) : (old & ~mask)));
}

} // namespace Rec
} // namespace Zan
