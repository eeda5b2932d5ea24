#include "zan/binary/tqro/outputblock.h"

namespace TqroBin {

void OutputBlock::init(const AddressSchemer &schemer, quint8 o)
{
    Zan::Rec::set<quint32, 8>(m_record, schemer.posOutputFilterBlock(o));
    Zan::Rec::set<quint32, 12>(m_record, schemer.posOutputBandPeaklimiterBlock(o));
    const int nPeak = schemer.nBandPeaklimiters();
    for (int j = 0; j < nPeak; ++j)
        bandPeaklimiter(j).init(schemer, quint8(o * nPeak + j)); // numbers are bytes in the format
    Zan::Rec::set<quint32, 16>(m_record, schemer.posOutputBandRmslimiterBlock(o));
    const int nRms = schemer.nBandRmslimiters();
    for (int j = 0; j < nRms; ++j)
        bandRmslimiter(j).init(schemer, quint8(o * nRms + j));
    setAddresses(schemer.posOutputFirBlock(o), schemer.posOutputBiquadBlock(o), schemer.outputFirLength(o));
}

} // namespace TqroBin
