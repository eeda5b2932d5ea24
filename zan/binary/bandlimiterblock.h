#pragma once

#include "zan/binary/structwrapperbase.h"
#include "zan/common/records.h"

namespace Zan {

// Accessor of a band limiter record and of the biquads it points to.
class BandLimiterBlock : public StructWrapperBase<tBandLimiter>
{
public:
    enum LimiterType : quint8 { Plain = 1, Peak = 2, Rms = 3 };

    using StructWrapperBase::StructWrapperBase;

    quint32 biquadArrayAddress() const { return Rec::get<quint32, 0>(m_record); }
    void setBiquadArrayAddress(quint32 address) { Rec::set<quint32, 0>(m_record, address); }
    // Biquad i of the record's array; throws TreeImportFailure when it lies outside the image.
    tBiquad *rawBiquad(int i) const { return pointer<tBiquad>(biquadArrayAddress(), i); }

    quint16 timeconstant() const { return Rec::get<quint16, 4>(m_record); }
    void setTimeconstant(quint16 code) { Rec::set<quint16, 4>(m_record, code); }
    quint16 releaseRate() const { return Rec::get<quint16, 6>(m_record); }
    void setReleaseRate(quint16 code) { Rec::set<quint16, 6>(m_record, code); }
    quint16 powerThreshold() const { return Rec::get<quint16, 8>(m_record); }
    void setPowerThreshold(quint16 code) { Rec::set<quint16, 8>(m_record, code); }
    quint8 flags() const { return Rec::get<quint8, 10>(m_record); }
    void setFlags(quint8 flags) { Rec::set<quint8, 10>(m_record, flags); }
    quint8 groupNo() const { return Rec::get<quint8, 11>(m_record); }
    void setGroupNo(quint8 group) { Rec::set<quint8, 11>(m_record, group); }
    LimiterType limiterType() const { return LimiterType((flags() >> 5) & 0x3); }
    void setLimiterType(LimiterType type) { setFlags(quint8((flags() & ~0x60) | ((type & 0x3) << 5))); }
};

} // namespace Zan
