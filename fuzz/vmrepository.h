/*
 * Serves one preset description, read from the built-in resources on construction, to code that
 * expects a whole device configuration repository; requests for mappers or preprocessors get null.
 */
#pragma once

#include "zan/preset/deviceconfigrepo.h"
#include "zan/preset/presetdescription.h"
#include "zan/preset/presetdescriptionxmlreader.h"

#include <memory>

// The virtual-matrix description alone: its items scale custom-controller values and EQ bands.
class VmRepository : public Zan::DeviceConfigRepo
{
public:
    VmRepository()
    {
        Zan::PresetDescriptionXmlReader reader;
        // The base file is registered before the read that fills m_vm.
        reader.addBaseFile(QStringLiteral(":/fax/system_base.fax"));
        reader.readDescription(QStringLiteral(":/fax/virtual_matrix.fax"), &m_vm);
    }
    const Zan::PresetDescription *configByPresetTypeId(Zan::PresetTypeId id) const override
    {
        // The pointer refers to a member, so the repository must outlive its users.
        return id == 6502 ? &m_vm : nullptr;
    }
    std::unique_ptr<Zan::PresetBinaryFileMapperInterface> buildBinaryMapperForPresetTypeId(Zan::PresetTypeId) const override
    {
        return nullptr;
    }
    const Zan::AbstractPresetPreprocessor *presetPreprocessor(Zan::DeviceTypeId) const override { return nullptr; }

private:
    Zan::PresetDescription m_vm;
};
