#pragma once

#include "zan/common/records.h"
#include "zan/cuscon/tcusconinfo.h"

#include <QByteArray>

namespace Zan {

// One entry of a device's controller list: the 32-byte tCusConInfo followed by the display name
// (32 bytes, Latin-1, zero-padded, not terminated when full).
struct tCusConInfoWithName : RawRecord<64>
{
    static constexpr int NameOffset = 32;
    static constexpr int NameSize = 32;

    // All bytes zero.
    tCusConInfoWithName();
    tCusConInfoWithName(const tCusConInfo &info, const QByteArray &name);
    // The first 64 bytes of data; the caller checks that they are there.
    static tCusConInfoWithName fromBytes(const char *data);

    tCusConInfo info() const;
    // Up to the first zero byte, at most 32 bytes.
    QByteArray name() const;
    // Keeps at most 32 bytes and zero-fills the rest of the field.
    void setName(const QByteArray &name);
    QByteArray toByteArray() const;
};

static_assert(sizeof(tCusConInfoWithName) == 64, "tCusConInfoWithName must carry no padding");

} // namespace Zan
