#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace Zan {

// The flag word at the start of a version-2 answer's message data (not the header's status word);
// what each bit means depends on the answer type.
struct tV2Flags
{
    quint32 bits = 0;

    quint8 firstByte() const { return quint8(bits & 0xFF); }
    // Little-endian from up to the first 4 bytes; bytes missing count as 0.
    static tV2Flags fromBytes(const QByteArray &bytes)
    {
        tV2Flags f;
        for (int i = 0; i < 4 && i < bytes.size(); ++i)
            f.bits |= quint32(quint8(bytes.at(i))) << (8 * i);
        return f;
    }
};

} // namespace Zan
