#pragma once

#include "zan/binary/structwrapperbase.h"
#include "zan/binary/vyk/vykrecords.h"

#include <QVariant>
#include <QVector>

namespace VykBin {

class AddressSchemer;

// Accessor of one input record and of the EQ biquads and FIR block it points to.
class InputBlock : public Zan::StructWrapperBase<tInput>
{
public:
    using StructWrapperBase::StructWrapperBase;

    quint16 pilotFrequency() const { return Zan::Rec::get<quint16, 0>(m_record); }
    void setPilotFrequency(quint16 code) { Zan::Rec::set<quint16, 0>(m_record, code); }
    quint8 pilotThreshold() const { return Zan::Rec::get<quint8, 2>(m_record); }
    void setPilotThreshold(quint8 code) { Zan::Rec::set<quint8, 2>(m_record, code); }
    quint32 biquadAddress() const { return Zan::Rec::get<quint32, 4>(m_record); }
    quint32 limiterAddress() const { return Zan::Rec::get<quint32, 8>(m_record); }
    quint32 firAddress() const { return Zan::Rec::get<quint32, 12>(m_record); }
    quint16 gain() const { return Zan::Rec::get<quint16, 16>(m_record); }
    void setGain(quint16 code) { Zan::Rec::set<quint16, 16>(m_record, code); }
    quint16 delay() const { return Zan::Rec::get<quint16, 18>(m_record); }
    void setDelay(quint16 code) { Zan::Rec::set<quint16, 18>(m_record, code); }
    quint16 flags() const { return Zan::Rec::get<quint16, 20>(m_record); }
    void setFlags(quint16 flags) { Zan::Rec::set<quint16, 20>(m_record, flags); }
    bool flag(int bit) const { return Flags::get<20>(m_record, bit); }
    void setFlag(int bit, bool on) { Flags::set<20>(m_record, bit, on); }

    // Lookups through the record's addresses; each throws TreeImportFailure outside the image.
    Zan::tBiquad *rawBiquad(int i) const { return pointer<Zan::tBiquad>(biquadAddress(), i); }
    Zan::tLimiter *limiter(int i) const { return pointer<Zan::tLimiter>(limiterAddress(), i); }

    // A FloatVector of all 1024 coefficients.
    QVariant fir() const;
    // Throws TreeExportFailure for more than 1024 coefficients.
    void setFir(const QVector<float> &coefficients);

    void init(const AddressSchemer &schemer, quint8 i);
};

} // namespace VykBin
