/*
 * Gives the preset mapper tests one shared repository, empty presets made from it, and the message
 * of an expected exception.
 */
#pragma once

#include "support/testrepository.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/presetdescription.h"

#include <memory>

namespace JovTestSupport {

inline const TestRepository &repository()
{
    // Built once on first use and never deleted, so references to it stay valid until exit.
    static const TestRepository *repo = [] {
        TestRepository::initResources();
        return new TestRepository;
    }();
    return *repo;
}

inline const Zan::PresetDescription *description(Zan::PresetTypeId id)
{
    return repository().configByPresetTypeId(id);
}

inline std::unique_ptr<Zan::DPreset> emptyPreset(Zan::PresetTypeId id)
{
    std::unique_ptr<Zan::DPreset> preset(repository().createEmptyPreset(id));
    preset->setPresetTypeId(id);
    return preset;
}

// The message of the Zan::Exception subclass E that f throws; empty when it throws none.
template <typename E, typename F>
QString failureOf(F &&f)
{
    try {
        // Exceptions of unrelated types pass through to the caller.
        f();
    } catch (const E &e) {
        return e.message();
    }
    return QString();
}

} // namespace JovTestSupport
