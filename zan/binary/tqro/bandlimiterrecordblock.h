#pragma once

#include "zan/binary/tqro/tqrorecords.h"
#include "zan/binary/structwrapperbase.h"

namespace TqroBin {

// The fields both band limiter records share: biquad address, power threshold, active bit and the
// number of biquads the limiter owns.
template <typename R>
class BandLimiterRecordBlock : public Zan::StructWrapperBase<R>
{
public:
    using Zan::StructWrapperBase<R>::StructWrapperBase;

    quint32 biquadAddress() const { return Zan::Rec::get<quint32, 0>(this->m_record); }
    quint16 powerthreshold() const { return Zan::Rec::get<quint16, 8>(this->m_record); }
    void setPowerthreshold(quint16 code) { Zan::Rec::set<quint16, 8>(this->m_record, code); }
    bool isActive() const { return Zan::Rec::bit<10>(this->m_record, 0); }
    void setActive(bool on) { Zan::Rec::setBit<10>(this->m_record, 0, on); }
    quint8 nBiquads() const { return Zan::Rec::get<quint8, 11>(this->m_record); }

    // Biquad i of the limiter; throws TreeImportFailure outside the image.
    Zan::tBiquad *rawBiquad(int i) const { return this->template pointer<Zan::tBiquad>(biquadAddress(), i); }

protected:
    void setBiquads(quint32 address, quint8 count)
    {
        Zan::Rec::set<quint32, 0>(this->m_record, address);
        Zan::Rec::set<quint8, 11>(this->m_record, count);
    }
};

} // namespace TqroBin
