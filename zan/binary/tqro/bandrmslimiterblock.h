#pragma once

#include "zan/binary/tqro/addressschemer.h"
#include "zan/binary/tqro/bandlimiterrecordblock.h"

namespace TqroBin {

// Accessor of one band RMS limiter record and its biquads.
class BandRmslimiterBlock : public BandLimiterRecordBlock<tBandRmslimiter>
{
public:
    using BandLimiterRecordBlock::BandLimiterRecordBlock;

    quint16 timeconstant() const { return Zan::Rec::get<quint16, 4>(m_record); }
    void setTimeconstant(quint16 code) { Zan::Rec::set<quint16, 4>(m_record, code); }
    quint16 releaseRate() const { return Zan::Rec::get<quint16, 6>(m_record); }
    void setReleaseRate(quint16 code) { Zan::Rec::set<quint16, 6>(m_record, code); }

    // k is the record's number in the image-wide list of band RMS limiters.
    void init(const AddressSchemer &schemer, quint8 k)
    {
        setBiquads(schemer.posBandRmslimiterBiquadBlock(k), schemer.bandRmsBiquadCount(k));
    }
};

} // namespace TqroBin
