/*
 * Gives access to the fields of one output record at fixed byte offsets. The numbers are raw
 * binary codes, which the mapper converts from and to tree items, and the input and amplifier are
 * named by number rather than by address.
 */
#pragma once

#include "zan/binary/daglobal/addressschemer.h"
#include "zan/binary/daglobal/daglobalrecords.h"
#include "zan/binary/structwrapperbase.h"

namespace DAGlobalBin {

// Accessor of one output record: its routing to an input and to an amplifier channel.
class OutputBlock : public Zan::StructWrapperBase<tOutput>
{
public:
    using StructWrapperBase::StructWrapperBase;

    // Mute and solo are bits 0 and 1 of the same byte.
    bool isMute() const { return Zan::Rec::bit<12>(m_record, 0); }
    void setMute(bool on) { Zan::Rec::setBit<12>(m_record, 0, on); }
    bool isSolo() const { return Zan::Rec::bit<12>(m_record, 1); }
    void setSolo(bool on) { Zan::Rec::setBit<12>(m_record, 1, on); }
    // On import the mapper takes this as a slot number of the image and translates it to the
    // position among the valid inputs.
    quint8 inputRef() const { return Zan::Rec::get<quint8, 14>(m_record); }
    void setInputRef(quint8 code) { Zan::Rec::set<quint8, 14>(m_record, code); }
    quint8 speakerComponentChannelId() const { return Zan::Rec::get<quint8, 15>(m_record); }
    void setSpeakerComponentChannelId(quint8 code) { Zan::Rec::set<quint8, 15>(m_record, code); }
    quint8 ampRef() const { return Zan::Rec::get<quint8, 16>(m_record); }
    void setAmpRef(quint8 code) { Zan::Rec::set<quint8, 16>(m_record, code); }
    quint8 ampChannel() const { return Zan::Rec::get<quint8, 17>(m_record); }
    void setAmpChannel(quint8 code) { Zan::Rec::set<quint8, 17>(m_record, code); }

    // Output records hold no addresses.
    void init(const AddressSchemer &, quint8) {}
};

} // namespace DAGlobalBin
