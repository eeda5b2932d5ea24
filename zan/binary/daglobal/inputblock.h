#pragma once

#include "zan/binary/daglobal/addressschemer.h"
#include "zan/binary/daglobal/daglobalrecords.h"
#include "zan/binary/structwrapperbase.h"

#include <QString>

namespace DAGlobalBin {

// Accessor of one input slot and of its name, EQ slots and speaker preset reference.
class InputBlock : public Zan::StructWrapperBase<tInput>
{
public:
    using StructWrapperBase::StructWrapperBase;

    quint32 nameAddress() const { return Zan::Rec::get<quint32, 0>(m_record); }
    quint32 speakerPresetRefAddress() const { return Zan::Rec::get<quint32, 4>(m_record); }
    quint32 eqAddress() const { return Zan::Rec::get<quint32, 8>(m_record); }

    quint32 colour() const { return Zan::Rec::get<quint32, 12>(m_record); }
    void setColour(quint32 code) { Zan::Rec::set<quint32, 12>(m_record, code); }
    quint32 delay192() const { return Zan::Rec::get<quint32, 16>(m_record); }
    void setDelay192(quint32 code) { Zan::Rec::set<quint32, 16>(m_record, code); }
    quint16 gain() const { return Zan::Rec::get<quint16, 28>(m_record); }
    void setGain(quint16 code) { Zan::Rec::set<quint16, 28>(m_record, code); }
    quint8 inputtype() const { return Zan::Rec::get<quint8, 32>(m_record); }
    void setInputtype(quint8 code) { Zan::Rec::set<quint8, 32>(m_record, code); }

    // Status bits 0-6 all lie in the low byte of the 16-bit word.
    bool isValid() const { return Zan::Rec::bit<30>(m_record, 0); }
    void setValid(bool on) { Zan::Rec::setBit<30>(m_record, 0, on); }
    bool isMute() const { return Zan::Rec::bit<30>(m_record, 1); }
    void setMute(bool on) { Zan::Rec::setBit<30>(m_record, 1, on); }
    bool isSolo() const { return Zan::Rec::bit<30>(m_record, 2); }
    void setSolo(bool on) { Zan::Rec::setBit<30>(m_record, 2, on); }
    bool isBypassDelay() const { return Zan::Rec::bit<30>(m_record, 3); }
    void setBypassDelay(bool on) { Zan::Rec::setBit<30>(m_record, 3, on); }
    bool isBypassEq() const { return Zan::Rec::bit<30>(m_record, 4); }
    void setBypassEq(bool on) { Zan::Rec::setBit<30>(m_record, 4, on); }
    bool isPhaseInversion() const { return Zan::Rec::bit<30>(m_record, 5); }
    void setPhaseInversion(bool on) { Zan::Rec::setBit<30>(m_record, 5, on); }
    bool isInUse() const { return Zan::Rec::bit<30>(m_record, 6); }
    void setInUse(bool on) { Zan::Rec::setBit<30>(m_record, 6, on); }

    // The slot's name up to its first NUL; throws TreeImportFailure without one in the 24 bytes.
    QString name() const;
    // Stores at most 23 Latin-1 bytes so that the NUL readers need always follows.
    void setName(const QString &name);

    Zan::tSpeakerPresetRef *rawSpeakerPresetRef() const
    {
        return pointer<Zan::tSpeakerPresetRef>(speakerPresetRefAddress());
    }
    Zan::tBiquad *rawBiquad(int i) const { return pointer<Zan::tBiquad>(eqAddress(), i); }

    void init(const AddressSchemer &schemer, quint8 i);
};

} // namespace DAGlobalBin
