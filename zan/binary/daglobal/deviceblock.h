#pragma once

#include "zan/binary/daglobal/addressschemer.h"
#include "zan/binary/daglobal/daglobalrecords.h"
#include "zan/binary/daglobal/inputblock.h"
#include "zan/binary/daglobal/outputblock.h"
#include "zan/binary/structwrapperbase.h"

#include <QString>

namespace DAGlobalBin {

// Accessor of the device record of a global preset image.
class DeviceBlock : public Zan::StructWrapperBase<tDevice>
{
public:
    using Record = tDevice;
    using StructWrapperBase::StructWrapperBase;

    quint32 nameAddress() const { return Zan::Rec::get<quint32, 0>(m_record); }
    quint32 inputsAddress() const { return Zan::Rec::get<quint32, 4>(m_record); }
    quint32 outputsAddress() const { return Zan::Rec::get<quint32, 8>(m_record); }
    quint32 ampsAddress() const { return Zan::Rec::get<quint32, 12>(m_record); }

    quint16 analogGain() const { return Zan::Rec::get<quint16, 28>(m_record); }
    void setAnalogGain(quint16 code) { Zan::Rec::set<quint16, 28>(m_record, code); }
    quint16 aesGain() const { return Zan::Rec::get<quint16, 30>(m_record); }
    void setAesGain(quint16 code) { Zan::Rec::set<quint16, 30>(m_record, code); }
    quint16 ultimoGain() const { return Zan::Rec::get<quint16, 32>(m_record); }
    void setUltimoGain(quint16 code) { Zan::Rec::set<quint16, 32>(m_record, code); }
    bool isFallbackToAnalog() const { return Zan::Rec::bit<34>(m_record, 0); }
    void setFallbackToAnalog(bool on) { Zan::Rec::setBit<34>(m_record, 0, on); }
    bool isFallbackToAes() const { return Zan::Rec::bit<34>(m_record, 1); }
    void setFallbackToAes(bool on) { Zan::Rec::setBit<34>(m_record, 1, on); }
    quint8 samplerate() const { return Zan::Rec::get<quint8, 36>(m_record); }
    void setSamplerate(quint8 code) { Zan::Rec::set<quint8, 36>(m_record, code); }
    // Entries of the amplifier region a reader examines; the mapper writes it with the entries.
    quint8 nAmps() const { return Zan::Rec::get<quint8, 37>(m_record); }

    // The device name up to its first NUL; throws TreeImportFailure without one in the 24 bytes.
    QString name() const;
    // Stores at most 23 Latin-1 bytes so that the NUL readers need always follows.
    void setName(const QString &name);

    tInput *rawInput(int i) const { return pointer<tInput>(inputsAddress(), i); }
    InputBlock input(int i) const { return InputBlock(rawInput(i), m_correction); }
    tOutput *rawOutput(int i) const { return pointer<tOutput>(outputsAddress(), i); }
    OutputBlock output(int i) const { return OutputBlock(rawOutput(i), m_correction); }
    Zan::tAmp *rawAmp(int i) const { return pointer<Zan::tAmp>(ampsAddress(), i); }

    void init(const AddressSchemer &schemer);

protected:
    friend class PresetBinaryFileMapper;
    void setNAmps(quint8 n) { Zan::Rec::set<quint8, 37>(m_record, n); }
};

} // namespace DAGlobalBin
