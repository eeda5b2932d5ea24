#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace Zan {

// The 12-byte message that steers a version-1 block transfer: the device names the blocks it still
// wants (or still has to send) in a 64-bit mask, bit i for block i; the program acknowledges with the
// same record.
struct tBlockTxResponse
{
    static constexpr int Size = 12;
    static constexpr quint16 Magic = 0xFEDC;
    // Trailer of the acknowledgements the program sends; received trailers are not read.
    static constexpr quint16 AckTrailer = 0x8000;

    quint16 magic = Magic;
    quint64 blockMask = 0;
    quint16 trailer = AckTrailer;

    QByteArray toByteArray() const;
    // The record in the first 12 received bytes; fields beyond the end of shorter data read as 0.
    static tBlockTxResponse fromByteArray(const QByteArray &bytes);
};

} // namespace Zan
