#pragma once

#include "zan/binary/abstractpresetbinaryfilemapper.h"
#include "zan/binary/binarymapperbase.h"
#include "zan/binary/daglobal/addressschemer.h"
#include "zan/binary/daglobal/deviceblock.h"
#include "zan/binary/extendedbinaryfile.h"

namespace DAGlobalBin {

using DAGlobalFile = Zan::ExtendedBinaryFile<AddressSchemer, DeviceBlock>;

// Global presets of the Krel amplifiers (preset type 4001) to images and back.
class PresetBinaryFileMapper : public Zan::AbstractPresetBinaryFileMapper<DAGlobalFile>, public Zan::BinaryMapperBase
{
public:
    explicit PresetBinaryFileMapper(const Zan::PresetDescription *description);

    AddressSchemer schemerForPreset(const Zan::DPreset *preset) const override;
    Zan::DPreset *createDevicePreset() const override;
    // Inputs become the valid slots in slot order; output input references follow them to their new
    // positions (a reference to an absent slot becomes 255, no input).
    void mapFileToPreset(Zan::DPreset *preset, const DAGlobalFile &file) const override;
    // Throws TreeExportFailure for more inputs, input EQs or amplifiers than the image has slots.
    void mapPresetToFile(const Zan::DPreset *preset, DAGlobalFile &file) const override;
};

} // namespace DAGlobalBin
