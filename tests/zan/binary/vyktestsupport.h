/*
 * Gives tests one shared preset repository and empty presets made from it.
 */
#pragma once

#include "support/testrepository.h"
#include "zan/preset/dpreset.h"

#include <memory>

namespace VykTestSupport {

inline const TestRepository &repository()
{
    // Built once on first use, with the resources initialised before the constructor runs.
    static const TestRepository *repo = [] {
        TestRepository::initResources();
        return new TestRepository;
    }();
    return *repo;
}

inline std::unique_ptr<Zan::DPreset> emptyPreset(Zan::PresetTypeId id)
{
    std::unique_ptr<Zan::DPreset> preset(repository().createEmptyPreset(id));
    preset->setPresetTypeId(id);
    return preset;
}

} // namespace VykTestSupport
