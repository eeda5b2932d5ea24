#pragma once

#include <QtGlobal>

namespace Zan {

// CRC-16/CCITT-FALSE (polynomial 0x1021, start 0xFFFF, no reflection, no final XOR) over length bytes;
// the checksum devices verify over the leading part of an image. 0xFFFF for length 0.
quint16 partialCrc(const char *data, qint64 length);

} // namespace Zan
