#pragma once

#include "zan/binary/abstractpresetbinaryfilemapper.h"
#include "zan/binary/binarymapperbase.h"
#include "zan/binary/daxover/addressschemer.h"
#include "zan/binary/daxover/deviceblock.h"
#include "zan/binary/extendedbinaryfile.h"

namespace DAXoverBin {

using DAXoverFile = Zan::ExtendedBinaryFile<AddressSchemer, DeviceBlock>;

// Crossover presets of the Krel amplifiers (preset type 4000) to images and back.
class PresetBinaryFileMapper : public Zan::AbstractPresetBinaryFileMapper<DAXoverFile>, public Zan::BinaryMapperBase
{
public:
    explicit PresetBinaryFileMapper(const Zan::PresetDescription *description);

    // Throws TreeExportFailure when the FIR coefficients exceed the format's 16-bit lengths.
    AddressSchemer schemerForPreset(const Zan::DPreset *preset) const override;
    Zan::DPreset *createDevicePreset() const override;
    void mapFileToPreset(Zan::DPreset *preset, const DAXoverFile &file) const override;
    // Throws TreeExportFailure when an output needs more EQ, filter or band limiter slots than its
    // record has, before anything of that output is written.
    void mapPresetToFile(const Zan::DPreset *preset, DAXoverFile &file) const override;
};

} // namespace DAXoverBin
