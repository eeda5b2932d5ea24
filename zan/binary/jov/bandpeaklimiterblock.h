#pragma once

#include "zan/binary/jov/addressschemer.h"
#include "zan/binary/jov/bandlimiterrecordblock.h"

namespace JovBin {

// Accessor of one band peak limiter record and its biquad.
class BandPeaklimiterBlock : public BandLimiterRecordBlock<tBandPeaklimiter>
{
public:
    using BandLimiterRecordBlock::BandLimiterRecordBlock;

    quint16 attackRate() const { return Zan::Rec::get<quint16, 4>(m_record); }
    void setAttackRate(quint16 code) { Zan::Rec::set<quint16, 4>(m_record, code); }
    bool isLookahead() const { return Zan::Rec::bit<10>(m_record, 1); }
    void setLookahead(bool on) { Zan::Rec::setBit<10>(m_record, 1, on); }

    // k is the record's number in the image-wide list of band peak limiters.
    void init(const AddressSchemer &schemer, quint8 k) { setBiquadAddress(schemer.posBandPeaklimiterBiquadBlock(k)); }
};

} // namespace JovBin
