#pragma once

#include <QtGlobal>

namespace Zan {

// Where an image lies in memory and how its stored addresses map to offsets: address A denotes image
// offset A minus the header's self-address. Kept as integers so that a damaged address is rejected
// before any pointer to it is formed.
struct PointerCorrection
{
    char *begin = nullptr;
    qint64 length = 0;
    quint32 selfAddress = 0;

    // The image offset of an address; negative when it lies before the image.
    qint64 offsetOf(quint32 address) const { return qint64(address) - qint64(selfAddress); }
    // Whether [offset, offset + size) lies inside the image, without overflow for any argument.
    bool fits(qint64 offset, qint64 size) const
    {
        return offset >= 0 && size >= 0 && offset <= length && size <= length - offset;
    }
};

} // namespace Zan
