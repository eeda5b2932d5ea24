#pragma once

#include "zan/binary/structwrapperbase.h"
#include "zan/common/presettypeid.h"
#include "zan/common/records.h"

class QByteArray;

namespace Zan {

class AbstractAddressSchemer;

// Accessor of the 60-byte image header. Reads and writes go straight to the header bytes.
class FileBlock : public StructWrapperBase<tFile>
{
public:
    static constexpr int HeaderSize = 60;
    static constexpr quint16 FlagComplete = 0x8000;
    static constexpr quint16 FlagBiquadsCalculated = 0x4000;

    // Throws TreeImportFailure "Filesize too small (%1, expected >%2)" for fewer than 60 bytes.
    explicit FileBlock(QByteArray &bytes);

    quint32 selfAddress() const { return Rec::get<quint32, 0>(m_record); }
    quint32 size() const { return Rec::get<quint32, 4>(m_record); }
    quint32 fileVersion() const { return Rec::get<quint32, 8>(m_record); }
    quint32 firmwareVersion() const { return Rec::get<quint32, 12>(m_record); }
    quint32 nameBlockAddress() const { return Rec::get<quint32, 16>(m_record); }
    quint32 groupBlockAddress() const { return Rec::get<quint32, 20>(m_record); }
    quint32 deviceBlockAddress() const { return Rec::get<quint32, 24>(m_record); }
    PresetTypeId presetTypeId() const { return Rec::get<qint32, 28>(m_record); }
    quint16 partialCrc() const { return Rec::get<quint16, 44>(m_record); }
    quint8 basePresetIdx() const { return Rec::get<quint8, 47>(m_record); }
    quint16 nGroupItems() const { return Rec::get<quint16, 48>(m_record); }
    quint16 flags() const { return Rec::get<quint16, 50>(m_record); }
    quint8 nBiquadsInput() const { return Rec::get<quint8, 52>(m_record); }
    quint8 nBiquadsOutput() const { return Rec::get<quint8, 53>(m_record); }
    quint8 nLimiterInput() const { return Rec::get<quint8, 54>(m_record); }
    quint8 nLimiterOutput() const { return Rec::get<quint8, 55>(m_record); }
    quint8 nInputs() const { return Rec::get<quint8, 56>(m_record); }
    quint8 nOutputs() const { return Rec::get<quint8, 57>(m_record); }
    quint8 nUnits() const { return Rec::get<quint8, 58>(m_record); }
    quint8 nHardwareoutputs() const { return Rec::get<quint8, 59>(m_record); }

    void setPresetTypeId(PresetTypeId id) { Rec::set<qint32, 28>(m_record, id); }
    void setNUnits(quint8 n) { Rec::set<quint8, 58>(m_record, n); }
    void setFileVersion(quint32 version) { Rec::set<quint32, 8>(m_record, version); }
    void setBasePresetIdx(quint8 index) { Rec::set<quint8, 47>(m_record, index); }
    void setPartialCrc(quint16 crc) { Rec::set<quint16, 44>(m_record, crc); }
    void setFlags(quint16 flags) { Rec::set<quint16, 50>(m_record, flags); }

    // Fills the counts and block addresses of a new image from its schemer.
    void init(const AbstractAddressSchemer &schemer);

    // First byte of the device block (only that byte is checked; see deviceBlock for the record).
    char *deviceBlockPointer() const { return pointer<char>(deviceBlockAddress(), 0); }
    // The whole device record R, checked to lie inside the image.
    template <typename R>
    R *deviceBlock() const
    {
        return pointer<R>(deviceBlockAddress(), 0);
    }
    tGroupItem *groupBlock() const { return pointer<tGroupItem>(groupBlockAddress(), 0); }

    qint64 zeroBasedAddress(quint32 address) const { return m_correction.offsetOf(address); }
    // Whether p lies behind the header and before the first size bytes of the image end.
    bool isInRange(const char *p, int size) const;
    // Throws unless the device, name and group block addresses lie behind the header and inside the
    // first size bytes.
    void validatePointers(int size) const;
    // The read path's check of a whole image before any block is read: throws TreeImportFailure
    // unless the size field is the image's size minus the header, the device and name blocks start
    // behind the header inside the image, and the group items the header counts (none in the families
    // we know, whose group address is 0) lie there too.
    void checkAgainstImage() const;
};

} // namespace Zan
