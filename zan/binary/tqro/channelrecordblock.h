#pragma once

#include "zan/binary/float32array.h"
#include "zan/binary/structwrapperbase.h"
#include "zan/binary/tqro/tqrorecords.h"
#include "zan/common/exception.h"

#include <QVector>

namespace TqroBin {

// The fields input and output records share, at the record's own offsets: FIR and biquad
// addresses, FIR checksum, gain, delay, FIR length, status bits and input type.
template <typename R, int CrcAt, int GainAt, int DelayAt, int FirLengthAt, int StatusAt, int InputtypeAt>
class ChannelRecordBlock : public Zan::StructWrapperBase<R>
{
public:
    using Zan::StructWrapperBase<R>::StructWrapperBase;

    quint32 firAddress() const { return Zan::Rec::get<quint32, 0>(this->m_record); }
    quint32 biquadAddress() const { return Zan::Rec::get<quint32, 4>(this->m_record); }
    quint16 crcFir() const { return Zan::Rec::get<quint16, CrcAt>(this->m_record); }
    void setCrcFir(quint16 crc) { Zan::Rec::set<quint16, CrcAt>(this->m_record, crc); }
    quint16 gain() const { return Zan::Rec::get<quint16, GainAt>(this->m_record); }
    void setGain(quint16 code) { Zan::Rec::set<quint16, GainAt>(this->m_record, code); }
    quint16 delay() const { return Zan::Rec::get<quint16, DelayAt>(this->m_record); }
    void setDelay(quint16 code) { Zan::Rec::set<quint16, DelayAt>(this->m_record, code); }
    quint16 firLength() const { return Zan::Rec::get<quint16, FirLengthAt>(this->m_record); }
    quint8 inputtype() const { return Zan::Rec::get<quint8, InputtypeAt>(this->m_record); }
    void setInputtype(quint8 code) { Zan::Rec::set<quint8, InputtypeAt>(this->m_record, code); }
    bool isMute() const { return Zan::Rec::bit<StatusAt>(this->m_record, 0); }
    void setMute(bool on) { Zan::Rec::setBit<StatusAt>(this->m_record, 0, on); }
    bool isPhaseInversion() const { return Zan::Rec::bit<StatusAt>(this->m_record, 1); }
    void setPhaseInversion(bool on) { Zan::Rec::setBit<StatusAt>(this->m_record, 1, on); }

    // Biquad i of the channel; throws TreeImportFailure outside the image.
    Zan::tBiquad *rawBiquad(int i) const { return this->template pointer<Zan::tBiquad>(biquadAddress(), i); }

    // The firLength() stored coefficients; throws TreeImportFailure when they leave the image.
    QVector<float> fir() const { return Zan::readFloat32Array(firBytes(), firLength()); }
    // Stores the coefficients from the FIR address on; throws TreeExportFailure for more than the
    // record's FIR length, so a neighbour's coefficients are never overwritten.
    void setFir(const QVector<float> &coefficients)
    {
        if (coefficients.size() > firLength())
            throw Zan::TreeExportFailure(QStringLiteral("FIR of %1 coefficients exceeds its block of %2")
                                             .arg(coefficients.size())
                                             .arg(firLength()));
        Zan::writeFloat32Array(this->template arrayPointer<char>(firAddress(), coefficients.size() * 4), coefficients);
    }
    // The stored bytes of all firLength() coefficients, checked to lie inside the image.
    const char *firBytes() const { return this->template arrayPointer<char>(firAddress(), firLength() * 4); }

protected:
    void setAddresses(quint32 fir, quint32 biquads, quint16 firLength)
    {
        Zan::Rec::set<quint32, 0>(this->m_record, fir);
        Zan::Rec::set<quint32, 4>(this->m_record, biquads);
        Zan::Rec::set<quint16, FirLengthAt>(this->m_record, firLength);
    }
};

} // namespace TqroBin
