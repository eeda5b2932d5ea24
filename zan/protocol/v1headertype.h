#pragma once

#include "zan/device/deviceuniqueid.h"

#include <QByteArray>
#include <QtGlobal>

namespace Zan {

// What a datagram received from a version-1 device is.
enum HeaderType {
    HeaderTypeCommand = 0,
    HeaderTypeResponse = 1,
    HeaderTypeBlockTxResponse = 2,
    HeaderTypeBlockData = 3,
    HeaderTypeBasic = 4,
    HeaderTypeUnknown = 5,
};

HeaderType determineCommandHeaderType(const QByteArray &data);

// CRC-16/CCITT-FALSE, the check word of a version-1 command header.
quint16 v1HeaderCrc(const char *bytes, int length);

DeviceUniqueId buildUniqueId(quint32 high, quint32 low);

} // namespace Zan
