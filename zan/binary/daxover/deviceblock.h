#pragma once

#include "zan/binary/daxover/addressschemer.h"
#include "zan/binary/daxover/daxoverrecords.h"
#include "zan/binary/daxover/outputblock.h"
#include "zan/binary/structwrapperbase.h"

#include <QString>

namespace DAXoverBin {

// Accessor of the device record of a crossover preset image.
class DeviceBlock : public Zan::StructWrapperBase<tDevice>
{
public:
    using Record = tDevice;
    using StructWrapperBase::StructWrapperBase;

    quint32 nameAddress() const { return Zan::Rec::get<quint32, 0>(m_record); }
    quint32 speakerMetaAddress() const { return Zan::Rec::get<quint32, 4>(m_record); }
    quint32 outputsAddress() const { return Zan::Rec::get<quint32, 8>(m_record); }
    quint32 completeFirAddress() const { return Zan::Rec::get<quint32, 12>(m_record); }
    quint16 completeFirLength() const { return Zan::Rec::get<quint16, 32>(m_record); }

    quint8 samplerate() const { return Zan::Rec::get<quint8, 36>(m_record); }
    void setSamplerate(quint8 code) { Zan::Rec::set<quint8, 36>(m_record, code); }
    bool isAutoPreDelay() const { return Zan::Rec::get<quint16, 34>(m_record) & 1U; }
    void setAutoPreDelay(bool on) { Zan::setBits16<34>(m_record, 0x0001, on ? 0x0001 : 0); }
    quint8 xoverType() const { return quint8((Zan::Rec::get<quint16, 34>(m_record) >> 1) & 0xFU); }
    void setXoverType(quint8 code) { Zan::setBits16<34>(m_record, 0x001E, quint16((code & 0xFU) << 1)); }

    // The preset name: the text up to the first NUL of the 24-byte block (the whole block without one).
    QString name() const;
    // Stores at most 23 Latin-1 bytes so that the NUL readers need always follows.
    void setName(const QString &name);

    Zan::tSpeakerMeta *rawSpeakerMeta() const { return pointer<Zan::tSpeakerMeta>(speakerMetaAddress()); }
    tOutput *rawOutput(int i) const { return pointer<tOutput>(outputsAddress(), i); }
    OutputBlock output(int i) const { return OutputBlock(rawOutput(i), m_correction); }

    void init(const AddressSchemer &schemer);
};

} // namespace DAXoverBin
