/*
 * Gives typed access to the device record and, through the addresses stored in it, to the other
 * blocks of the image. Plain values are read and written at fixed offsets in the record, while
 * texts and sub-records are first located by address and checked against the image bounds. For a
 * new image init() fills in the addresses and lengths, and only then can the texts and sub-records
 * be reached; for an existing one the stored addresses are used as they are.
 */
#pragma once

#include "zan/binary/structwrapperbase.h"
#include "zan/binary/tqro/addressschemer.h"
#include "zan/binary/tqro/inputblock.h"
#include "zan/binary/tqro/outputblock.h"
#include "zan/binary/tqro/tqrorecords.h"

#include <QString>

namespace TqroBin {

// Accessor of the device record, the root of every lookup in a Tqro image.
class DeviceBlock : public Zan::StructWrapperBase<tDevice>
{
public:
    using Record = tDevice;
    using StructWrapperBase::StructWrapperBase;

    // The address getters return the stored number unchecked. Go through pointer() or
    // arrayPointer() to reach the bytes, as the lookups below do.
    quint32 nameAddress() const { return Zan::Rec::get<quint32, 0>(m_record); }
    quint32 inputAddress() const { return Zan::Rec::get<quint32, 4>(m_record); }
    quint32 outputsAddress() const { return Zan::Rec::get<quint32, 8>(m_record); }
    quint32 powerlimiterAddress() const { return Zan::Rec::get<quint32, 12>(m_record); }
    quint32 firBlockAddress() const { return Zan::Rec::get<quint32, 16>(m_record); }
    quint32 hardwareoutputsAddress() const { return Zan::Rec::get<quint32, 20>(m_record); }
    quint32 beamBlobAddress() const { return Zan::Rec::get<quint32, 24>(m_record); }
    quint32 filtersetIdAddress() const { return Zan::Rec::get<quint32, 28>(m_record); }
    quint32 componentSpecMiniAddress() const { return Zan::Rec::get<quint32, 32>(m_record); }

    quint16 beamBlobLength() const { return Zan::Rec::get<quint16, 40>(m_record); }
    // Changes only the number in the record. It neither moves the blocks behind the blob nor
    // resizes the image, so a larger value would let setBeamBlob() write into what follows.
    void setBeamBlobLength_(quint16 length) { Zan::Rec::set<quint16, 40>(m_record, length); }
    quint16 analogGain() const { return Zan::Rec::get<quint16, 42>(m_record); }
    void setAnalogGain(quint16 code) { Zan::Rec::set<quint16, 42>(m_record, code); }
    quint16 aesGain() const { return Zan::Rec::get<quint16, 44>(m_record); }
    void setAesGain(quint16 code) { Zan::Rec::set<quint16, 44>(m_record, code); }
    quint16 ultimoGain() const { return Zan::Rec::get<quint16, 46>(m_record); }
    void setUltimoGain(quint16 code) { Zan::Rec::set<quint16, 46>(m_record, code); }
    // Has no setter of its own: init() takes it from the schemer, so that it agrees with the
    // layout.
    quint16 completeFirLength() const { return Zan::Rec::get<quint16, 48>(m_record); }
    // Both fallback flags live in the field at offset 50, as bits 0 and 1; setBit changes one of
    // them by its number.
    bool isFallbackToAnalog() const { return Zan::Rec::bit<50>(m_record, 0); }
    void setFallbackToAnalog(bool on) { Zan::Rec::setBit<50>(m_record, 0, on); }
    bool isFallbackToAes() const { return Zan::Rec::bit<50>(m_record, 1); }
    void setFallbackToAes(bool on) { Zan::Rec::setBit<50>(m_record, 1, on); }
    quint8 samplerate() const { return Zan::Rec::get<quint8, 52>(m_record); }
    void setSamplerate(quint8 code) { Zan::Rec::set<quint8, 52>(m_record, code); }
    quint8 algorithmId() const { return Zan::Rec::get<quint8, 53>(m_record); }
    void setAlgorithmId(quint8 code) { Zan::Rec::set<quint8, 53>(m_record, code); }
    quint8 algorithmVersion() const { return Zan::Rec::get<quint8, 54>(m_record); }
    void setAlgorithmVersion(quint8 code) { Zan::Rec::set<quint8, 54>(m_record, code); }

    // Texts: reading throws TreeImportFailure "Name misses 0 termination" without a NUL in the field
    // (also for a blob of length 0); writing stores Latin-1 cut so that a NUL always follows.
    QString name() const { return text(nameAddress(), AddressSchemer::NameLength); }
    void setName(const QString &name) { setText(nameAddress(), AddressSchemer::NameLength, name); }
    QString filtersetId() const { return text(filtersetIdAddress(), AddressSchemer::FiltersetIdLength); }
    void setFiltersetId(const QString &id) { setText(filtersetIdAddress(), AddressSchemer::FiltersetIdLength, id); }
    // The blob field is as long as the stored blob length.
    QString beamBlob() const { return text(beamBlobAddress(), beamBlobLength()); }
    // A blob of n characters needs a stored length of n + 1: with a length of 8, 7 characters are
    // kept. With length 0 nothing is written.
    void setBeamBlob(const QString &blob) { setText(beamBlobAddress(), beamBlobLength(), blob); }

    // Lookups through the record's addresses; each throws TreeImportFailure outside the image.
    tInput *rawInput() const { return pointer<tInput>(inputAddress()); }
    // Returned by value, but the accessor points into the image, so changes made through it are
    // stored there even though this method is const.
    InputBlock input() const { return InputBlock(rawInput(), m_correction); }
    // The index is checked against the image's end, not the number of outputs, which the caller
    // has to respect. Records are stepped by sizeof(tOutput), so that must equal the tOutput::Size
    // used for the layout.
    tOutput *rawOutput(int i) const { return pointer<tOutput>(outputsAddress(), i); }
    OutputBlock output(int i) const { return OutputBlock(rawOutput(i), m_correction); }
    Zan::tPowerlimiter *rawPowerlimiter() const { return pointer<Zan::tPowerlimiter>(powerlimiterAddress()); }
    // AddressSchemer reserves no such records and gives this address the same position as the
    // input biquads, so passing the bounds check does not prove that a record exists.
    Zan::tHardwareoutput *rawHardwareoutput(int i) const
    {
        return pointer<Zan::tHardwareoutput>(hardwareoutputsAddress(), i);
    }
    Zan::tComponentSpecMini *rawComponentSpecMini() const
    {
        return pointer<Zan::tComponentSpecMini>(componentSpecMiniAddress());
    }

    // Every address and length of the device, input, output and band limiter records.
    void init(const AddressSchemer &schemer);

private:
    // Both helpers check the whole field of length bytes against the image before touching it,
    // even if the text is shorter.
    QString text(quint32 address, int length) const;
    void setText(quint32 address, int length, const QString &text);
};

} // namespace TqroBin
