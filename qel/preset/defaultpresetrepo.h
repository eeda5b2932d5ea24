#pragma once

#include "zan/common/presettypeid.h"
#include "zan/preset/deviceconfigrepo.h"

#include <QString>

#include <array>
#include <memory>

namespace Zan {
class DPreset;
class PresetContext;
} // namespace Zan

namespace Qel {

// The built-in default developer presets, one per device family and, for the Jov modules, one per
// number of ways; and empty presets of any type. Every preset it makes shares its context.
class DefaultPresetRepo
{
public:
    // Reads the built-in presets; throws Zan::PresetLoadFailed for one that does not read.
    DefaultPresetRepo(std::shared_ptr<Zan::PresetContext> context, const Zan::DeviceConfigRepo *repo);
    ~DefaultPresetRepo();
    DefaultPresetRepo(const DefaultPresetRepo &) = delete;
    DefaultPresetRepo &operator=(const DefaultPresetRepo &) = delete;

    // The preset XML resource with the stored context; throws Zan::PresetLoadFailed.
    std::unique_ptr<Zan::DPreset> buildPreset(const QString &resource) const;
    // Owned by the repository: copy it. Devices 64, 134, 154 and 176 have one preset each; the other
    // devices one per number of ways (0 and 1 one way, more than 3 and negative counts four).
    const Zan::DPreset *defaultPresetForDevice(Zan::DeviceTypeId dti, int nWays) const;
    // Throws what Zan::DeviceConfigRepo::createEmptyPreset throws for an unknown type.
    std::unique_ptr<Zan::DPreset> buildEmptyPresetForPti(Zan::PresetTypeId pti) const;

    // The slots, in the order the resources are read.
    enum Slot { OneWay, TwoWay, ThreeWay, FourWay, Dti154, Kt5, Bxtr, Xover, SlotCount };
    static QString resourceOfSlot(Slot slot);

private:
    std::shared_ptr<Zan::PresetContext> m_context;
    const Zan::DeviceConfigRepo *m_repo;
    std::array<std::unique_ptr<Zan::DPreset>, SlotCount> m_presets;
};

} // namespace Qel
