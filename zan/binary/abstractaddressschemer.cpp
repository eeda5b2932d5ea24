#include "zan/binary/abstractaddressschemer.h"

namespace Zan {

AbstractAddressSchemer::~AbstractAddressSchemer() = default;

quint32 AbstractAddressSchemer::posInputBiquadBlock(quint8) const
{
    return 0;
}

quint32 AbstractAddressSchemer::posInputLimiterBlock(quint8) const
{
    return 0;
}

quint32 AbstractAddressSchemer::posInputName(quint8) const
{
    return 0;
}

quint32 AbstractAddressSchemer::posInputFirBlock(quint8) const
{
    return 0;
}

} // namespace Zan
