#pragma once

#include "zan/cuscon/cusconctltype.h"

#include <QtGlobal>

namespace Zan {

struct CusConValue;

// The header of one control value in a device's value stream: type, flags (bit 0: bypassed) and
// the length in bytes of the value that follows. As a 32-bit word the fourth byte is zero; on the
// wire only the first three bytes are sent.
struct tCusConCtlValueHeader
{
    static constexpr quint8 FlagBypass = 0x01;
    // The longest EQ whose length fits the one-byte length field (21 x 12 = 252 bytes).
    static constexpr int MaxEqBands = 21;

    CusConCtlType type = CusConCtlType::NOTSET;
    quint8 flags = 0;
    quint8 length = 0;

    bool isBypass() const { return flags & FlagBypass; }
    quint32 toWord() const { return quint32(type) | quint32(flags) << 8 | quint32(length) << 16; }

    // Type and length of the value, flags zero. An EQ of more than MaxEqBands bands throws
    // IllegalCusConValue: its length would wrap the length byte and corrupt the stream.
    static tCusConCtlValueHeader defaultFromCusConValue(const CusConValue &value);
};

} // namespace Zan
