#pragma once

#include "zan/binary/abstractpresetbinaryfilemapper.h"
#include "zan/binary/binarymapperbase.h"
#include "zan/binary/fileblock.h"
#include "zan/binary/vyk/vykfile.h"

namespace Zan {
class TreeItem;
}

namespace VykBin {

// The Ixo form of the Vyk image: a fixed block of 8 outputs, beam parameter records instead of the
// beam blob, an SLS type, the unit count in the header and the units' mount angles.
class IxoPresetBinaryFileMapper : public Zan::AbstractPresetBinaryFileMapper<VykFile>, public Zan::BinaryMapperBase
{
public:
    static constexpr quint8 OutputsPerImage = 8;

    explicit IxoPresetBinaryFileMapper(const Zan::PresetDescription *description);

    // Always 8 output records. Throws TreeExportFailure for a preset with more outputs: only a preset
    // split into parts of 8 fits an image.
    AddressSchemer schemerForPreset(const Zan::DPreset *preset) const override;
    Zan::DPreset *createDevicePreset() const override;
    void mapFileToPreset(Zan::DPreset *preset, const VykFile &file) const override;
    // Throws TreeExportFailure for more beam parameters or mount angles than the image has records for
    // and for a unit count the header's byte cannot hold.
    void mapPresetToFile(const Zan::DPreset *preset, VykFile &file) const override;

    // The new device item, owned by the caller.
    Zan::TreeItem *buildTreeFromFile(const Zan::FileBlock &header, const DeviceBlock &device) const;
    static void writeBeam(const Zan::TreeItem *item, Zan::tBeamParameter *record);
    static void writeHardwareInput(const Zan::TreeItem *item, Zan::tHardwareInput *record);
};

} // namespace VykBin
