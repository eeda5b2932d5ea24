#include "zan/cuscon/tcusconinfo.h"

#include <algorithm>
#include <cstring>

namespace Zan {

tCusConInfo::tCusConInfo()
    : RawRecord<32>{}
{
}

QByteArray tCusConInfo::id() const
{
    const char *field = reinterpret_cast<const char *>(bytes + IdOffset);
    return QByteArray(field, int(qstrnlen(field, IdSize)));
}

void tCusConInfo::setId(const QByteArray &id)
{
    std::memset(bytes + IdOffset, 0, IdSize);
    std::memcpy(bytes + IdOffset, id.constData(), std::size_t(std::min(id.size(), IdSize)));
}

} // namespace Zan
