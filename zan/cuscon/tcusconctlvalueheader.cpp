#include "zan/cuscon/tcusconctlvalueheader.h"

#include "zan/common/exception.h"
#include "zan/cuscon/cusconeqvalue.h"
#include "zan/cuscon/cusconvalue.h"

namespace Zan {

namespace {

constexpr int BiquadBytes = 12;

int valueLength(const CusConValue &value)
{
    switch (value.type) {
    case CusConCtlType::Gain: return 3; // mute flag and 16-bit gain code
    case CusConCtlType::Delay: return 4;
    case CusConCtlType::Mute: return 1;
    case CusConCtlType::EqParametric: {
        const int nBands = value.value.value<CusConEqValue>().nBands();
        if (nBands > tCusConCtlValueHeader::MaxEqBands)
            throw IllegalCusConValue(QStringLiteral("EQ of %1 bands exceeds the %2 bands a value can carry")
                                         .arg(nBands)
                                         .arg(tCusConCtlValueHeader::MaxEqBands));
        return BiquadBytes * nBands;
    }
    default: return 0;
    }
}

} // namespace

tCusConCtlValueHeader tCusConCtlValueHeader::defaultFromCusConValue(const CusConValue &value)
{
    tCusConCtlValueHeader header;
    header.type = value.type;
    header.length = quint8(valueLength(value));
    return header;
}

} // namespace Zan
