#pragma once

#include <QByteArray>
#include <QtGlobal>

// The message data of a version answer: firmware, current and required bootloader version as
// little-endian words at offsets 2, 6 and 10.
inline QByteArray versionRecord(quint32 firmware, quint32 currentBl, quint32 requiredBl)
{
    QByteArray d(18, '\0');
    for (int i = 0; i < 4; ++i) {
        d[2 + i] = char(firmware >> (8 * i));
        d[6 + i] = char(currentBl >> (8 * i));
        d[10 + i] = char(requiredBl >> (8 * i));
    }
    return d;
}
