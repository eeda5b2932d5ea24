#pragma once

#include "zan/binary/daxover/addressschemer.h"
#include "zan/binary/daxover/daxoverrecords.h"
#include "zan/binary/structwrapperbase.h"

namespace DAXoverBin {

// Accessor of one band RMS limiter record and its four biquads.
class BandRmslimiterBlock : public Zan::StructWrapperBase<tBandRmslimiter>
{
public:
    using StructWrapperBase::StructWrapperBase;

    quint16 timeconstant() const { return Zan::Rec::get<quint16, 4>(m_record); }
    void setTimeconstant(quint16 code) { Zan::Rec::set<quint16, 4>(m_record, code); }
    quint16 releaseRate() const { return Zan::Rec::get<quint16, 6>(m_record); }
    void setReleaseRate(quint16 code) { Zan::Rec::set<quint16, 6>(m_record, code); }
    quint16 powerthreshold() const { return Zan::Rec::get<quint16, 8>(m_record); }
    void setPowerthreshold(quint16 code) { Zan::Rec::set<quint16, 8>(m_record, code); }
    bool isActive() const { return Zan::Rec::bit<10>(m_record, 0); }
    void setActive(bool on) { Zan::Rec::setBit<10>(m_record, 0, on); }

    Zan::tBiquad *rawBiquad(int i) const { return pointer<Zan::tBiquad>(Zan::Rec::get<quint32, 0>(m_record), i); }

    // k is the record's number among all band RMS limiters of the image.
    void init(const AddressSchemer &schemer, quint8 k)
    {
        Zan::Rec::set<quint32, 0>(m_record, schemer.posBandRmslimiterBiquadBlock(k));
    }
};

} // namespace DAXoverBin
