#pragma once

#include "zan/binary/abstractpresetbinaryfilemapper.h"
#include "zan/binary/binarymapperbase.h"
#include "zan/binary/extendedbinaryfile.h"
#include "zan/binary/jov/addressschemer.h"
#include "zan/binary/jov/deviceblock.h"

namespace Zan {
class TreeItem;
}

namespace JovBin {

using JovFile = Zan::ExtendedBinaryFile<AddressSchemer, DeviceBlock>;

// Developer presets of the Jov modules (6500) and of their controller (6401) to images and back.
class PresetBinaryFileMapper : public Zan::AbstractPresetBinaryFileMapper<JovFile>, public Zan::BinaryMapperBase
{
public:
    explicit PresetBinaryFileMapper(const Zan::PresetDescription *description);

    // Throws TreeExportFailure when the FIR coefficients do not fit the format's 16-bit lengths.
    AddressSchemer schemerForPreset(const Zan::DPreset *preset) const override;
    Zan::DPreset *createDevicePreset() const override;
    void mapFileToPreset(Zan::DPreset *preset, const JovFile &file) const override;
    void mapPresetToFile(const Zan::DPreset *preset, JovFile &file) const override;

    // Writes the record of a non-virtual output. Throws TreeExportFailure when the output needs more
    // EQ, filter or band limiter slots than the record has.
    void writeJovOutput(const Zan::TreeItem *output, OutputBlock &block) const;
    // Stores the filter's biquad sections from EQ slot firstSlot on; returns the slots used.
    int writeFilterBiquads(const Zan::TreeItem *filter, const OutputBlock &block, int firstSlot) const;
};

} // namespace JovBin
