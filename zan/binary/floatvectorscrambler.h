#pragma once

#include <QVector>
#include <QtGlobal>

namespace Zan {

// FIR coefficients are stored in images XORed with a key stream from a linear congruential generator.
// The operation is its own inverse; writers and readers must share these constants.
namespace Scrambler {
constexpr quint32 Multiplier = 1664525u;
constexpr quint32 Addend = 1013904223u;
constexpr quint32 Seed = 0x2F6B91C3u;
} // namespace Scrambler

// key * Multiplier + Addend, modulo 2^32.
constexpr quint32 nextKey(quint32 key)
{
    return key * Scrambler::Multiplier + Scrambler::Addend;
}

// XORs the bit pattern of element k with the k-th successor of the seed; copies sharing the vector
// are left untouched.
void obfuscate(QVector<float> &values);
// The same transformation: undoes obfuscate.
void deobfuscate(QVector<float> &values);

} // namespace Zan
