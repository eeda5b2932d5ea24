/*
 * Wraps the 28-byte input record: plain codes and flag bits are read and written in place, while
 * the EQ biquads lie elsewhere in the image and are reached through the address at offset 0.
 */
#pragma once

#include "zan/binary/jov/addressschemer.h"
#include "zan/binary/jov/jovrecords.h"
#include "zan/binary/structwrapperbase.h"

namespace JovBin {

// Accessor of one input record and its EQ slots.
class InputBlock : public Zan::StructWrapperBase<tInput>
{
public:
    using StructWrapperBase::StructWrapperBase;

    quint32 eqAddress() const { return Zan::Rec::get<quint32, 0>(m_record); }
    // Slot i of the input's EQ biquads; throws TreeImportFailure outside the image.
    Zan::tBiquad *rawBiquad(int i) const { return pointer<Zan::tBiquad>(eqAddress(), i); }

    quint16 gain() const { return Zan::Rec::get<quint16, 20>(m_record); }
    void setGain(quint16 code) { Zan::Rec::set<quint16, 20>(m_record, code); }
    quint16 delay() const { return Zan::Rec::get<quint16, 22>(m_record); }
    void setDelay(quint16 code) { Zan::Rec::set<quint16, 22>(m_record, code); }
    // Mute and phase inversion are bits 0 and 1 of the word at offset 24; setting one keeps the
    // other.
    bool isMute() const { return Bits::get16<24>(m_record, 0); }
    void setMute(bool on) { Bits::set16<24>(m_record, 0, on); }
    bool isPhaseInversion() const { return Bits::get16<24>(m_record, 1); }
    void setPhaseInversion(bool on) { Bits::set16<24>(m_record, 1, on); }
    quint8 inputtype() const { return Zan::Rec::get<quint8, 26>(m_record); }
    void setInputtype(quint8 code) { Zan::Rec::set<quint8, 26>(m_record, code); }

    // Stores only the EQ address, which rawBiquad() needs; gain, delay and flags keep their bytes.
    void init(const AddressSchemer &schemer, quint8 i)
    {
        Zan::Rec::set<quint32, 0>(m_record, schemer.posInputBiquadBlock(i));
    }
};

} // namespace JovBin
