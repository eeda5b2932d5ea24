#pragma once

#include "zan/binary/tqro/addressschemer.h"
#include "zan/binary/tqro/bandpeaklimiterblock.h"
#include "zan/binary/tqro/bandrmslimiterblock.h"
#include "zan/binary/tqro/channelrecordblock.h"

namespace TqroBin {

// Accessor of one output record and of the biquads, filters, band limiters and FIR it points to.
class OutputBlock : public ChannelRecordBlock<tOutput, 32, 34, 36, 46, 48, 50>
{
public:
    using ChannelRecordBlock::ChannelRecordBlock;

    quint32 filterAddress() const { return Zan::Rec::get<quint32, 8>(m_record); }
    quint32 bandPeaklimiterAddress() const { return Zan::Rec::get<quint32, 12>(m_record); }
    quint32 bandRmslimiterAddress() const { return Zan::Rec::get<quint32, 16>(m_record); }

    quint16 impedance() const { return Zan::Rec::get<quint16, 38>(m_record); }
    void setImpedance(quint16 code) { Zan::Rec::set<quint16, 38>(m_record, code); }
    quint16 maxv() const { return Zan::Rec::get<quint16, 40>(m_record); }
    void setMaxv(quint16 code) { Zan::Rec::set<quint16, 40>(m_record, code); }
    quint16 maxw() const { return Zan::Rec::get<quint16, 42>(m_record); }
    void setMaxw(quint16 code) { Zan::Rec::set<quint16, 42>(m_record, code); }
    quint16 extgain() const { return Zan::Rec::get<quint16, 44>(m_record); }
    void setExtgain(quint16 code) { Zan::Rec::set<quint16, 44>(m_record, code); }
    bool isIgnoredbypowerlimiter() const { return Zan::Rec::bit<48>(m_record, 2); }
    void setIgnoredbypowerlimiter(bool on) { Zan::Rec::setBit<48>(m_record, 2, on); }

    // Lookups through the record's addresses; each throws TreeImportFailure outside the image.
    Zan::tFilter *rawFilter(int i) const { return pointer<Zan::tFilter>(filterAddress(), i); }
    tBandPeaklimiter *rawBandPeaklimiter(int i) const { return pointer<tBandPeaklimiter>(bandPeaklimiterAddress(), i); }
    BandPeaklimiterBlock bandPeaklimiter(int i) const { return BandPeaklimiterBlock(rawBandPeaklimiter(i), m_correction); }
    tBandRmslimiter *rawBandRmslimiter(int i) const { return pointer<tBandRmslimiter>(bandRmslimiterAddress(), i); }
    BandRmslimiterBlock bandRmslimiter(int i) const { return BandRmslimiterBlock(rawBandRmslimiter(i), m_correction); }

    void init(const AddressSchemer &schemer, quint8 o);
};

} // namespace TqroBin
