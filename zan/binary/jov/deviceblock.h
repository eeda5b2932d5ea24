/*
 * Wraps the 52-byte device record so that callers reach its codes, flag bits and dependent records
 * without knowing offsets. The address fields lead to the tables of inputs, outputs and hardware
 * outputs, and the lookups turn an address and an index into a pointer or a nested block. In a new
 * image init() has to store these addresses before a lookup can work. Setters change the record's
 * bytes at once.
 */
#pragma once

#include "zan/binary/jov/addressschemer.h"
#include "zan/binary/jov/inputblock.h"
#include "zan/binary/jov/jovrecords.h"
#include "zan/binary/jov/outputblock.h"
#include "zan/binary/structwrapperbase.h"

#include <QString>

namespace JovBin {

// Accessor of the device record, the root of every lookup in a Jov image.
class DeviceBlock : public Zan::StructWrapperBase<tDevice>
{
public:
    using Record = tDevice;
    using StructWrapperBase::StructWrapperBase;

    quint32 nameAddress() const { return Zan::Rec::get<quint32, 0>(m_record); }
    quint32 inputsAddress() const { return Zan::Rec::get<quint32, 4>(m_record); }
    quint32 outputsAddress() const { return Zan::Rec::get<quint32, 8>(m_record); }
    quint32 powerlimiterAddress() const { return Zan::Rec::get<quint32, 12>(m_record); }
    quint32 completeFirAddress() const { return Zan::Rec::get<quint32, 16>(m_record); }
    quint32 hardwareoutputsAddress() const { return Zan::Rec::get<quint32, 20>(m_record); }

    quint16 gain() const { return Zan::Rec::get<quint16, 36>(m_record); }
    void setGain(quint16 code) { Zan::Rec::set<quint16, 36>(m_record, code); }
    quint16 analogGain() const { return Zan::Rec::get<quint16, 38>(m_record); }
    void setAnalogGain(quint16 code) { Zan::Rec::set<quint16, 38>(m_record, code); }
    quint16 aesGain() const { return Zan::Rec::get<quint16, 40>(m_record); }
    void setAesGain(quint16 code) { Zan::Rec::set<quint16, 40>(m_record, code); }
    quint16 ultimoGain() const { return Zan::Rec::get<quint16, 42>(m_record); }
    void setUltimoGain(quint16 code) { Zan::Rec::set<quint16, 42>(m_record, code); }
    // Has no setter because init() writes it from the schemer, together with the addresses.
    quint16 completeFirLength() const { return Zan::Rec::get<quint16, 44>(m_record); }
    quint8 samplerate() const { return Zan::Rec::get<quint8, 48>(m_record); }
    void setSamplerate(quint8 code) { Zan::Rec::set<quint8, 48>(m_record, code); }
    // i picks one bit of byte 49, so it must stay within 0 to 7.
    bool stereoLink(int i) const { return Zan::Rec::bit<49>(m_record, i); }
    void setStereoLink(int i, bool on) { Zan::Rec::setBit<49>(m_record, i, on); }

    // The word at offset 46 is shared: bit 0 is this flag, bits 1 to 4 hold the crossover type,
    // bits 5 and 6 the fallbacks. Each setter keeps the other bits.
    bool isAutoPreDelay() const { return Bits::get16<46>(m_record, 0); }
    void setAutoPreDelay(bool on) { Bits::set16<46>(m_record, 0, on); }
    quint8 xoverType() const { return quint8(Bits::getField16<46>(m_record, 1, 4)); }
    // Four bits hold codes 0 to 15. Code 5 becomes 0x000A in the word, and higher bits of a larger
    // code are masked off.
    void setXoverType(quint8 code) { Bits::setField16<46>(m_record, 1, 4, code); }
    bool isFallbackToAnalog() const { return Bits::get16<46>(m_record, 5); }
    void setFallbackToAnalog(bool on) { Bits::set16<46>(m_record, 5, on); }
    bool isFallbackToAes() const { return Bits::get16<46>(m_record, 6); }
    void setFallbackToAes(bool on) { Bits::set16<46>(m_record, 6, on); }

    // Lookups through the record's addresses; each throws TreeImportFailure outside the image.
    tInput *rawInput(int i) const { return pointer<tInput>(inputsAddress(), i); }
    // The block also gets m_correction, because the input record holds an address of its own to
    // resolve.
    InputBlock input(int i) const { return InputBlock(rawInput(i), m_correction); }
    tOutput *rawOutput(int i) const { return pointer<tOutput>(outputsAddress(), i); }
    OutputBlock output(int i) const { return OutputBlock(rawOutput(i), m_correction); }
    Zan::tPowerlimiter *rawPowerlimiter() const { return pointer<Zan::tPowerlimiter>(powerlimiterAddress()); }
    Zan::tHardwareoutput *rawHardwareoutput(int i) const
    {
        return pointer<Zan::tHardwareoutput>(hardwareoutputsAddress(), i);
    }

    // Throws TreeImportFailure "Name misses 0 termination" without a NUL in the field.
    QString name() const;
    // Latin-1, cut so that a NUL always follows (readers require one).
    void setName(const QString &name);

    void init(const AddressSchemer &schemer);
};

} // namespace JovBin
