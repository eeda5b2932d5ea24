#pragma once

#include "zan/binary/jov/presetbinaryfilemapper.h"

namespace Zan {
class TIAddr;
}

namespace JovBin {

// User presets of the Jov modules (6501): the user-changeable part of a preset, stored as a patch over
// a developer preset the device keeps (the base preset, read from the preset's context).
class UserPresetBinaryFileMapper : public Zan::AbstractPresetBinaryFileMapper<JovFile>, public Zan::BinaryMapperBase
{
public:
    explicit UserPresetBinaryFileMapper(const Zan::PresetDescription *description);

    AddressSchemer schemerForPreset(const Zan::DPreset *preset) const override;
    Zan::DPreset *createDevicePreset() const override;
    // Throws TreeImportFailure "Unsupported number of limiters in User Preset: %1" for an image whose
    // outputs carry other than 0 or 2 limiter records.
    void mapFileToPreset(Zan::DPreset *preset, const JovFile &file) const override;
    // Throws TreeExportFailure when user filters exist but the context supplies no base preset (their
    // sections depend on it), or when an output needs more slots than its record has.
    void mapPresetToFile(const Zan::DPreset *preset, JovFile &file) const override;

    void writeJovOutput(const Zan::DPreset *preset, const Zan::TIAddr &address, OutputBlock &block) const;
    // The user filter's sections in the slots its base filter's maximum order reserves; returns that count.
    int writeFilterBiquads(const Zan::TreeItem *userFilter, const Zan::TreeItem *baseFilter, const OutputBlock &block,
                           int firstSlot) const;
};

} // namespace JovBin
