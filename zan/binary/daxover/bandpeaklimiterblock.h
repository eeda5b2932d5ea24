#pragma once

#include "zan/binary/daxover/addressschemer.h"
#include "zan/binary/daxover/daxoverrecords.h"
#include "zan/binary/structwrapperbase.h"

namespace DAXoverBin {

// Accessor of one band peak limiter record and its four biquads.
class BandPeaklimiterBlock : public Zan::StructWrapperBase<tBandPeaklimiter>
{
public:
    using StructWrapperBase::StructWrapperBase;

    quint16 attackRate() const { return Zan::Rec::get<quint16, 4>(m_record); }
    void setAttackRate(quint16 code) { Zan::Rec::set<quint16, 4>(m_record, code); }
    quint16 releaseRate() const { return Zan::Rec::get<quint16, 6>(m_record); }
    void setReleaseRate(quint16 code) { Zan::Rec::set<quint16, 6>(m_record, code); }
    quint16 powerthreshold() const { return Zan::Rec::get<quint16, 8>(m_record); }
    void setPowerthreshold(quint16 code) { Zan::Rec::set<quint16, 8>(m_record, code); }
    quint8 holdTime() const { return Zan::Rec::get<quint8, 11>(m_record); }
    void setHoldTime(quint8 code) { Zan::Rec::set<quint8, 11>(m_record, code); }
    bool isActive() const { return Zan::Rec::bit<10>(m_record, 0); }
    void setActive(bool on) { Zan::Rec::setBit<10>(m_record, 0, on); }
    bool isLookahead() const { return Zan::Rec::bit<10>(m_record, 1); }
    void setLookahead(bool on) { Zan::Rec::setBit<10>(m_record, 1, on); }

    Zan::tBiquad *rawBiquad(int i) const { return pointer<Zan::tBiquad>(Zan::Rec::get<quint32, 0>(m_record), i); }

    // k is the record's number among all band peak limiters of the image.
    void init(const AddressSchemer &schemer, quint8 k)
    {
        Zan::Rec::set<quint32, 0>(m_record, schemer.posBandPeaklimiterBiquadBlock(k));
    }
};

} // namespace DAXoverBin
