#pragma once

// The Ixo description of the test data (no built-in file has its items) and variants of it.

#include "support/testdata.h"
#include "support/testrepository.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/presetdescription.h"
#include "zan/preset/presetdescriptionxmlreader.h"

#include <QBuffer>

#include <memory>

namespace IxoTestSupport {

constexpr Zan::PresetTypeId TypeId = 370;

// The description with every occurrence of from in its text replaced by to.
inline std::unique_ptr<Zan::PresetDescription> description(const QByteArray &from = {}, const QByteArray &to = {})
{
    TestRepository::initResources();
    Zan::PresetDescriptionXmlReader reader;
    reader.addBaseFile(QStringLiteral(":/fax/system_base.fax"));
    QByteArray text = TestData::read(QStringLiteral("binary/ixo.fax"));
    if (!from.isEmpty())
        text.replace(from, to);
    QBuffer buffer(&text);
    buffer.open(QIODevice::ReadOnly);
    auto result = std::make_unique<Zan::PresetDescription>(nullptr);
    reader.read(&buffer, result.get());
    return result;
}

inline const Zan::PresetDescription *ixo()
{
    static const Zan::PresetDescription *d = description().release();
    return d;
}

inline std::unique_ptr<Zan::DPreset> emptyPreset(const Zan::PresetDescription *d = ixo())
{
    auto preset = std::make_unique<Zan::DPreset>(d);
    preset->setPresetTypeId(TypeId);
    return preset;
}

} // namespace IxoTestSupport
