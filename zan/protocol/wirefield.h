#pragma once

#include "zan/common/lebytes.h"

#include <QByteArray>
#include <QtEndian>

namespace Zan {

// A little-endian field of a received message, or 0 when the message ends before it. Header
// classes wrap whatever a device sent, so their readers must tolerate short arrays.
template <typename T>
T readWireFieldOrZero(const QByteArray &bytes, int offset)
{
    if (!LeBytes::fits(bytes.size(), offset, sizeof(T)))
        return 0;
    return qFromLittleEndian<T>(bytes.constData() + offset);
}

} // namespace Zan
