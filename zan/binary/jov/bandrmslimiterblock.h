#pragma once

#include "zan/binary/jov/addressschemer.h"
#include "zan/binary/jov/bandlimiterrecordblock.h"

namespace JovBin {

// Accessor of one band RMS limiter record and its biquad.
class BandRmslimiterBlock : public BandLimiterRecordBlock<tBandRmslimiter>
{
public:
    using BandLimiterRecordBlock::BandLimiterRecordBlock;

    quint16 timeconstant() const { return Zan::Rec::get<quint16, 4>(m_record); }
    void setTimeconstant(quint16 code) { Zan::Rec::set<quint16, 4>(m_record, code); }

    // k is the record's number in the image-wide list of band RMS limiters.
    void init(const AddressSchemer &schemer, quint8 k) { setBiquadAddress(schemer.posBandRmslimiterBiquadBlock(k)); }
};

} // namespace JovBin
