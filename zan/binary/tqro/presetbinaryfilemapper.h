#pragma once

#include "zan/binary/abstractpresetbinaryfilemapper.h"
#include "zan/binary/binarymapperbase.h"
#include "zan/binary/extendedbinaryfile.h"
#include "zan/binary/tqro/addressschemer.h"
#include "zan/binary/tqro/deviceblock.h"

namespace Zan {
class TreeItem;
}

namespace TqroBin {

using TqroFile = Zan::ExtendedBinaryFile<AddressSchemer, DeviceBlock>;

// Presets of the Tqro amplifiers (preset type 252) to images and back. The image is sized to the
// preset: FIR lengths, band limiter biquads and the beam blob come from it. Every output has 16
// biquad slots shared by its EQs and the sections of its crossover filters.
class PresetBinaryFileMapper : public Zan::AbstractPresetBinaryFileMapper<TqroFile>, public Zan::BinaryMapperBase
{
public:
    static constexpr quint8 BiquadsPerOutput = 16;
    static constexpr int BeamBlobTextLimit = 4096;
    static constexpr quint32 FileVersion = 5;
    static constexpr int InputtypeOff = 16;

    explicit PresetBinaryFileMapper(const Zan::PresetDescription *description);

    // Counts everything the image holds before anything is written. Throws TreeExportFailure for a
    // preset the format cannot carry so that it reads back: more than 16 biquads on an output
    // ("Max number of biquads per output (16) exceeded: n"), more EQs, filters or band limiters than
    // their records, a beam blob of 4096 characters or more, an "Off" output with band limiter EQs,
    // FIR lengths beyond 16 bits, more outputs or band limiters than 8-bit numbers reach.
    AddressSchemer schemerForPreset(const Zan::DPreset *preset) const override;
    Zan::DPreset *createDevicePreset() const override;
    // Throws TreeImportFailure for a FIR whose stored checksum does not match its stored bytes.
    void mapFileToPreset(Zan::DPreset *preset, const TqroFile &file) const override;
    void mapPresetToFile(const Zan::DPreset *preset, TqroFile &file) const override;

    // The output record, its biquads, filters, band limiters and FIR.
    void writeVykCoreOutput(const Zan::TreeItem *output, OutputBlock &block) const;
    // The sections of an active filter from the slot on; returns the slots taken (0 when inactive).
    int writeFilterBiquads(const Zan::TreeItem *filter, const OutputBlock &block, int firstSlot) const;

protected:
    // The CRC covers everything in front of the FIR block, which the device record points to.
    quint32 partialCrcLengthOfImage(const TqroFile &file) const override;
};

} // namespace TqroBin
