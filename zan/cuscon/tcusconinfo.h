#pragma once

#include "zan/common/records.h"

#include <QByteArray>

namespace Zan {

// The 32-byte record by which a device names one stored controller: device count at 0, six
// reserved zero bytes, the id at 7 (23 bytes, zero-padded, not terminated when full) and a
// little-endian 16-bit trailer size at 30.
struct tCusConInfo : RawRecord<32>
{
    static constexpr int IdOffset = 7;
    static constexpr int IdSize = 23;

    // All bytes zero.
    tCusConInfo();

    quint8 nDevicesInvolved() const { return Rec::get<quint8, 0>(this); }
    void setNDevicesInvolved(quint8 count) { Rec::set<quint8, 0>(this, count); }
    // Up to the first zero byte, at most 23 bytes.
    QByteArray id() const;
    // Keeps at most 23 bytes and zero-fills the rest of the field.
    void setId(const QByteArray &id);
    quint16 trailerSize() const { return Rec::get<quint16, 30>(this); }
    void setTrailerSize(quint16 size) { Rec::set<quint16, 30>(this, size); }
};

static_assert(sizeof(tCusConInfo) == 32, "tCusConInfo must carry no padding");

} // namespace Zan
