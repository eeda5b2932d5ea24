#include "zan/cuscondef/tcusconinfowithname.h"

#include <algorithm>
#include <cstring>

namespace Zan {

tCusConInfoWithName::tCusConInfoWithName()
    : RawRecord<64>{}
{
}

tCusConInfoWithName::tCusConInfoWithName(const tCusConInfo &info, const QByteArray &name)
    : RawRecord<64>{}
{
    std::memcpy(bytes, info.bytes, tCusConInfo::Size);
    setName(name);
}

tCusConInfoWithName tCusConInfoWithName::fromBytes(const char *data)
{
    tCusConInfoWithName record;
    std::memcpy(record.bytes, data, Size);
    return record;
}

tCusConInfo tCusConInfoWithName::info() const
{
    tCusConInfo info;
    std::memcpy(info.bytes, bytes, tCusConInfo::Size);
    return info;
}

QByteArray tCusConInfoWithName::name() const
{
    const char *field = reinterpret_cast<const char *>(bytes + NameOffset);
    return QByteArray(field, int(qstrnlen(field, NameSize)));
}

void tCusConInfoWithName::setName(const QByteArray &name)
{
    std::memset(bytes + NameOffset, 0, NameSize);
    std::memcpy(bytes + NameOffset, name.constData(), std::size_t(std::min(name.size(), NameSize)));
}

QByteArray tCusConInfoWithName::toByteArray() const
{
    return QByteArray(reinterpret_cast<const char *>(bytes), Size);
}

} // namespace Zan
