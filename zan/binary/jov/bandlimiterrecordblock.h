/*
 * Reads and writes the fields that the 12-byte band limiter records keep at the same offsets,
 * directly in the record's bytes. A subclass adds what differs, such as the meaning of bytes 4 and
 * 5.
 */
#pragma once

#include "zan/binary/jov/jovrecords.h"
#include "zan/binary/structwrapperbase.h"

namespace JovBin {

// The fields both band limiter records share: biquad address, release rate, power threshold, active.
template <typename R>
class BandLimiterRecordBlock : public Zan::StructWrapperBase<R>
{
public:
    using Zan::StructWrapperBase<R>::StructWrapperBase;

    quint32 biquadAddress() const { return Zan::Rec::get<quint32, 0>(this->m_record); }
    Zan::tBiquad *rawBiquad() const { return this->template pointer<Zan::tBiquad>(biquadAddress()); }

    quint16 releaseRate() const { return Zan::Rec::get<quint16, 6>(this->m_record); }
    void setReleaseRate(quint16 code) { Zan::Rec::set<quint16, 6>(this->m_record, code); }
    quint16 powerthreshold() const { return Zan::Rec::get<quint16, 8>(this->m_record); }
    void setPowerthreshold(quint16 code) { Zan::Rec::set<quint16, 8>(this->m_record, code); }
    bool isActive() const { return Zan::Rec::bit<10>(this->m_record, 0); }
    void setActive(bool on) { Zan::Rec::setBit<10>(this->m_record, 0, on); }

protected:
    // Protected because the init() of each subclass picks the slot with its own schemer call.
    // rawBiquad() follows this address, so it must be stored before that lookup.
    void setBiquadAddress(quint32 address) { Zan::Rec::set<quint32, 0>(this->m_record, address); }
};

} // namespace JovBin
