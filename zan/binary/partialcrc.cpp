/*
 * Feeds a byte range to Boost's CRC and returns the 16-bit result.
 */
#include "zan/binary/partialcrc.h"

#include <boost/crc.hpp>

namespace Zan {

quint16 partialCrc(const char *data, qint64 length)
{
    boost::crc_optimal<16, 0x1021, 0xFFFF, 0, false, false> crc;
    // A negative length would become a huge size_t.
    if (length > 0)
        crc.process_bytes(data, std::size_t(length));
    return quint16(crc.checksum());
}

} // namespace Zan
