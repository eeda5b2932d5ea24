#pragma once

#include "zan/binary/daxover/addressschemer.h"
#include "zan/binary/daxover/bandpeaklimiterblock.h"
#include "zan/binary/daxover/bandrmslimiterblock.h"
#include "zan/binary/daxover/daxoverrecords.h"
#include "zan/binary/structwrapperbase.h"

#include <QVector>

namespace DAXoverBin {

// Accessor of one output record and of the slots and coefficients it points to.
class OutputBlock : public Zan::StructWrapperBase<tOutput>
{
public:
    using StructWrapperBase::StructWrapperBase;

    quint32 firAddress() const { return Zan::Rec::get<quint32, 0>(m_record); }
    quint32 speakerChannelMetaAddress() const { return Zan::Rec::get<quint32, 4>(m_record); }
    quint32 eqAddress() const { return Zan::Rec::get<quint32, 8>(m_record); }
    quint32 filterAddress() const { return Zan::Rec::get<quint32, 12>(m_record); }
    quint32 bandPeaklimiterAddress() const { return Zan::Rec::get<quint32, 16>(m_record); }
    quint32 bandRmslimiterAddress() const { return Zan::Rec::get<quint32, 20>(m_record); }

    quint32 delay() const { return Zan::Rec::get<quint32, 24>(m_record); }
    void setDelay(quint32 code) { Zan::Rec::set<quint32, 24>(m_record, code); }
    quint16 firLatency() const { return Zan::Rec::get<quint16, 38>(m_record); }
    void setFirLatency(quint16 code) { Zan::Rec::set<quint16, 38>(m_record, code); }
    quint16 crcFir() const { return Zan::Rec::get<quint16, 40>(m_record); }
    void setCrcFir(quint16 crc) { Zan::Rec::set<quint16, 40>(m_record, crc); }
    quint16 gain() const { return Zan::Rec::get<quint16, 42>(m_record); }
    void setGain(quint16 code) { Zan::Rec::set<quint16, 42>(m_record, code); }
    quint16 impedance() const { return Zan::Rec::get<quint16, 44>(m_record); }
    void setImpedance(quint16 code) { Zan::Rec::set<quint16, 44>(m_record, code); }
    quint16 firLength() const { return Zan::Rec::get<quint16, 46>(m_record); }
    bool isMute() const { return Zan::Rec::bit<48>(m_record, 0); }
    void setMute(bool on) { Zan::Rec::setBit<48>(m_record, 0, on); }
    bool isPhaseInversion() const { return Zan::Rec::bit<48>(m_record, 1); }
    void setPhaseInversion(bool on) { Zan::Rec::setBit<48>(m_record, 1, on); }

    // Lookups through the record's addresses; each throws TreeImportFailure outside the image.
    Zan::tSpeakerChannelMeta *rawSpeakerChannelMeta() const
    {
        return pointer<Zan::tSpeakerChannelMeta>(speakerChannelMetaAddress());
    }
    Zan::tBiquad *rawBiquad(int i) const { return pointer<Zan::tBiquad>(eqAddress(), i); }
    Zan::tFilter *rawFilter(int i) const { return pointer<Zan::tFilter>(filterAddress(), i); }
    tBandPeaklimiter *rawBandPeaklimiter(int i) const { return pointer<tBandPeaklimiter>(bandPeaklimiterAddress(), i); }
    BandPeaklimiterBlock bandPeaklimiter(int i) const { return BandPeaklimiterBlock(rawBandPeaklimiter(i), m_correction); }
    tBandRmslimiter *rawBandRmslimiter(int i) const { return pointer<tBandRmslimiter>(bandRmslimiterAddress(), i); }
    BandRmslimiterBlock bandRmslimiter(int i) const { return BandRmslimiterBlock(rawBandRmslimiter(i), m_correction); }

    // The stored coefficients, firLength() of them.
    QVector<float> fir() const;
    // Stores the coefficients at the FIR address; all of them must lie inside the image.
    void setFir(const QVector<float> &coefficients);
    // The stored bytes of count coefficients, for their checksum.
    const char *firBytes(int count) const { return arrayPointer<char>(firAddress(), count * 4); }

    void init(const AddressSchemer &schemer, quint8 o);
};

} // namespace DAXoverBin
