#pragma once

#include "support/testrepository.h"

#include "../binary/tinyfamily.h"

#include <memory>

// The built-in descriptions with the tiny test family bound to its preset type, so that presets
// convert to real images and names can be patched into them.
class TinyRepository : public TestRepository
{
public:
    std::unique_ptr<Zan::PresetBinaryFileMapperInterface> buildBinaryMapperForPresetTypeId(Zan::PresetTypeId id) const override
    {
        if (id != TinyFamily::TypeId)
            return nullptr;
        return std::make_unique<TinyFamily::Mapper>(configByPresetTypeId(id));
    }
};

inline std::unique_ptr<Zan::DPreset> tinyPreset(const QString &name)
{
    auto preset = emptyPreset(TinyFamily::TypeId);
    preset->deviceItem()->setChildData(QStringLiteral("name"), name);
    return preset;
}
