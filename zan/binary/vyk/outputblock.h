#pragma once

#include "zan/binary/bandlimiterblock.h"
#include "zan/binary/structwrapperbase.h"
#include "zan/binary/vyk/vykrecords.h"

#include <QString>
#include <QVariant>
#include <QVector>

namespace VykBin {

class AddressSchemer;

// Accessor of one output record and of the name, biquads, band limiters and FIR block it points to.
class OutputBlock : public Zan::StructWrapperBase<tOutput>
{
public:
    using StructWrapperBase::StructWrapperBase;

    quint32 nameAddress() const { return Zan::Rec::get<quint32, 0>(m_record); }
    quint32 biquadAddress() const { return Zan::Rec::get<quint32, 4>(m_record); }
    quint32 bandLimiterAddress() const { return Zan::Rec::get<quint32, 8>(m_record); }
    quint32 firAddress() const { return Zan::Rec::get<quint32, 12>(m_record); }
    quint16 gain() const { return Zan::Rec::get<quint16, 16>(m_record); }
    void setGain(quint16 code) { Zan::Rec::set<quint16, 16>(m_record, code); }
    quint16 delay() const { return Zan::Rec::get<quint16, 18>(m_record); }
    void setDelay(quint16 code) { Zan::Rec::set<quint16, 18>(m_record, code); }
    quint16 extGain() const { return Zan::Rec::get<quint16, 20>(m_record); }
    void setExtGain(quint16 code) { Zan::Rec::set<quint16, 20>(m_record, code); }
    quint16 maxV() const { return Zan::Rec::get<quint16, 22>(m_record); }
    void setMaxV(quint16 code) { Zan::Rec::set<quint16, 22>(m_record, code); }
    quint16 impedance() const { return Zan::Rec::get<quint16, 24>(m_record); }
    void setImpedance(quint16 code) { Zan::Rec::set<quint16, 24>(m_record, code); }
    quint16 maxW() const { return Zan::Rec::get<quint16, 26>(m_record); }
    void setMaxW(quint16 code) { Zan::Rec::set<quint16, 26>(m_record, code); }
    quint16 flags() const { return Zan::Rec::get<quint16, 28>(m_record); }
    void setFlags(quint16 flags) { Zan::Rec::set<quint16, 28>(m_record, flags); }
    bool flag(int bit) const { return Flags::get<28>(m_record, bit); }
    void setFlag(int bit, bool on) { Flags::set<28>(m_record, bit, on); }
    quint8 groupNo() const { return Zan::Rec::get<quint8, 30>(m_record); }
    void setGroupNo(quint8 group) { Zan::Rec::set<quint8, 30>(m_record, group); }

    // Lookups through the record's addresses; each throws TreeImportFailure outside the image.
    Zan::tBiquad *rawBiquad(int i) const { return pointer<Zan::tBiquad>(biquadAddress(), i); }
    Zan::tBandLimiter *rawBandLimiter(int i) const { return pointer<Zan::tBandLimiter>(bandLimiterAddress(), i); }
    Zan::BandLimiterBlock bandLimiter(int i) const { return Zan::BandLimiterBlock(rawBandLimiter(i), m_correction); }

    // Throws TreeImportFailure "Name misses 0 termination" without a NUL in the field.
    QString name() const;
    // Latin-1, cut so that a NUL always follows (readers require one).
    void setName(const QString &name);

    // A FloatVector of all 512 coefficients.
    QVariant fir() const;
    // Throws TreeExportFailure for more than 512 coefficients.
    void setFir(const QVector<float> &coefficients);

    void init(const AddressSchemer &schemer, int o);
};

} // namespace VykBin
