#pragma once

#include "zan/binary/abstractpresetbinaryfilemapper.h"
#include "zan/binary/binarymapperbase.h"
#include "zan/binary/fileblock.h"
#include "zan/binary/vyk/vykfile.h"

namespace Zan {
class TreeItem;
}

namespace VykBin {

// Presets of the Vyk amplifiers (types 250, 251 and 360) to images and back.
class PresetBinaryFileMapper : public Zan::AbstractPresetBinaryFileMapper<VykFile>, public Zan::BinaryMapperBase
{
public:
    static constexpr quint32 FileVersion = WrittenFileVersion;

    explicit PresetBinaryFileMapper(const Zan::PresetDescription *description);

    // Throws TreeExportFailure for more outputs than the header's 8-bit count can describe.
    AddressSchemer schemerForPreset(const Zan::DPreset *preset) const override;
    Zan::DPreset *createDevicePreset() const override;
    void mapFileToPreset(Zan::DPreset *preset, const VykFile &file) const override;
    void mapPresetToFile(const Zan::DPreset *preset, VykFile &file) const override;

    // The new device item, owned by the caller.
    Zan::TreeItem *buildTreeFromFile(const Zan::FileBlock &header, const DeviceBlock &device) const;
    static void writeHardwareInput(const Zan::TreeItem *item, Zan::tHardwareInput *record);
};

} // namespace VykBin
