/*
 * Wraps the 60-byte output record. Its first 24 bytes are addresses that lead to the FIR
 * coefficients, EQ biquads, filter records, crossover FIR parameters and band limiters, and the
 * rest holds codes and flag bits. In a new image init() must store the addresses and the FIR
 * length before the lookups and fir() are used. Lookups are const but return writable pointers, so
 * even a const block can be used to fill the slots.
 */
#pragma once

#include "zan/binary/jov/addressschemer.h"
#include "zan/binary/jov/bandpeaklimiterblock.h"
#include "zan/binary/jov/bandrmslimiterblock.h"
#include "zan/binary/jov/jovrecords.h"
#include "zan/binary/structwrapperbase.h"

#include <QVector>

namespace JovBin {

// Accessor of one output record and of the slots and coefficients it points to.
class OutputBlock : public Zan::StructWrapperBase<tOutput>
{
public:
    using StructWrapperBase::StructWrapperBase;

    // These addresses have no setters; init() writes them from the schemer, so that they agree
    // with the image's layout.
    quint32 firAddress() const { return Zan::Rec::get<quint32, 0>(m_record); }
    quint32 eqAddress() const { return Zan::Rec::get<quint32, 4>(m_record); }
    quint32 filterAddress() const { return Zan::Rec::get<quint32, 8>(m_record); }
    quint32 crossoverFirAddress() const { return Zan::Rec::get<quint32, 12>(m_record); }
    quint32 bandPeaklimiterAddress() const { return Zan::Rec::get<quint32, 16>(m_record); }
    quint32 bandRmslimiterAddress() const { return Zan::Rec::get<quint32, 20>(m_record); }

    // Checksum of the coefficients as stored, that is, of the scrambled bytes that firBytes()
    // returns.
    quint16 crcFir() const { return Zan::Rec::get<quint16, 36>(m_record); }
    void setCrcFir(quint16 crc) { Zan::Rec::set<quint16, 36>(m_record, crc); }
    // The part of delay() that lies behind the FIR; the part before it is not stored but derived
    // as the difference of the two.
    quint16 postFirDelay() const { return Zan::Rec::get<quint16, 38>(m_record); }
    void setPostFirDelay(quint16 code) { Zan::Rec::set<quint16, 38>(m_record, code); }
    quint16 measurementId() const { return Zan::Rec::get<quint16, 40>(m_record); }
    void setMeasurementId(quint16 code) { Zan::Rec::set<quint16, 40>(m_record, code); }
    quint16 gain() const { return Zan::Rec::get<quint16, 42>(m_record); }
    void setGain(quint16 code) { Zan::Rec::set<quint16, 42>(m_record, code); }
    quint16 delay() const { return Zan::Rec::get<quint16, 44>(m_record); }
    void setDelay(quint16 code) { Zan::Rec::set<quint16, 44>(m_record, code); }
    quint16 impedance() const { return Zan::Rec::get<quint16, 46>(m_record); }
    void setImpedance(quint16 code) { Zan::Rec::set<quint16, 46>(m_record, code); }
    quint16 maxv() const { return Zan::Rec::get<quint16, 48>(m_record); }
    void setMaxv(quint16 code) { Zan::Rec::set<quint16, 48>(m_record, code); }
    quint16 maxw() const { return Zan::Rec::get<quint16, 50>(m_record); }
    void setMaxw(quint16 code) { Zan::Rec::set<quint16, 50>(m_record, code); }
    quint16 extgain() const { return Zan::Rec::get<quint16, 52>(m_record); }
    void setExtgain(quint16 code) { Zan::Rec::set<quint16, 52>(m_record, code); }
    // Counts coefficients, not bytes: 512 of them take 2048 bytes at firAddress().
    quint16 firLength() const { return Zan::Rec::get<quint16, 54>(m_record); }
    quint8 inputtype() const { return Zan::Rec::get<quint8, 58>(m_record); }
    void setInputtype(quint8 code) { Zan::Rec::set<quint8, 58>(m_record, code); }

    // The word at offset 56 holds all the flags below: bits 0 to 3 are single flags, bits 4 to 7
    // the limiter type, bits 8 and 9 two more flags. Each setter reads the word and changes only
    // its own bits.
    bool isActive() const { return Bits::get16<56>(m_record, 0); }
    void setActive(bool on) { Bits::set16<56>(m_record, 0, on); }
    bool isMute() const { return Bits::get16<56>(m_record, 1); }
    void setMute(bool on) { Bits::set16<56>(m_record, 1, on); }
    bool isPhaseInversion() const { return Bits::get16<56>(m_record, 2); }
    void setPhaseInversion(bool on) { Bits::set16<56>(m_record, 2, on); }
    bool isIgnoredbypowerlimiter() const { return Bits::get16<56>(m_record, 3); }
    void setIgnoredbypowerlimiter(bool on) { Bits::set16<56>(m_record, 3, on); }
    quint8 limiterType() const { return quint8(Bits::getField16<56>(m_record, 4, 4)); }
    // Four bits hold codes 0 to 15. Code 2 is stored as 0x0020, and higher bits of a larger code
    // are dropped rather than spilling into bit 8.
    void setLimiterType(quint8 code) { Bits::setField16<56>(m_record, 4, 4, code); }
    bool isIsSpecial() const { return Bits::get16<56>(m_record, 8); }
    void setIsSpecial(bool on) { Bits::set16<56>(m_record, 8, on); }
    bool isLimiterConfigurable() const { return Bits::get16<56>(m_record, 9); }
    void setLimiterConfigurable(bool on) { Bits::set16<56>(m_record, 9, on); }

    // Lookups through the record's addresses; each throws TreeImportFailure outside the image.
    Zan::tBiquad *rawBiquad(int i) const { return pointer<Zan::tBiquad>(eqAddress(), i); }
    // i counts from this output's first filter record, not from the first in the image.
    Zan::tFilter *rawFilter(int i) const { return pointer<Zan::tFilter>(filterAddress(), i); }
    Zan::tCrossoverFir *rawCrossoverFir() const { return pointer<Zan::tCrossoverFir>(crossoverFirAddress()); }
    tBandPeaklimiter *rawBandPeaklimiter(int i) const { return pointer<tBandPeaklimiter>(bandPeaklimiterAddress(), i); }
    // The block is returned by value but wraps the record in the image, so its setters change the
    // image.
    BandPeaklimiterBlock bandPeaklimiter(int i) const { return BandPeaklimiterBlock(rawBandPeaklimiter(i), m_correction); }
    tBandRmslimiter *rawBandRmslimiter(int i) const { return pointer<tBandRmslimiter>(bandRmslimiterAddress(), i); }
    BandRmslimiterBlock bandRmslimiter(int i) const { return BandRmslimiterBlock(rawBandRmslimiter(i), m_correction); }

    // The stored coefficients (still scrambled), firLength() of them.
    QVector<float> fir() const;
    // Stores the coefficients at the FIR address; all of them must lie inside the image.
    void setFir(const QVector<float> &coefficients);
    // The stored bytes of the coefficients, for their checksum.
    const char *firBytes(int count) const { return arrayPointer<char>(firAddress(), count * 4); }

    // o is the output's index in the image. Besides its own addresses, this stores the biquad
    // address of each band limiter.
    void init(const AddressSchemer &schemer, quint8 o);
};

} // namespace JovBin
