#pragma once

// A stored preset of a second-generation amplifier with chosen input types and output sources.

#include "support/projecttestsupport.h"
#include "zan/common/dspenums.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/presetxmlreader.h"
#include "zan/preset/presetxmlwriter.h"
#include "zan/preset/treetags.h"

#include <QBuffer>

// Inputs of the given types, outputs fed by the given inputs (-1: no "input-ref" item value written,
// the default stays).
inline QByteArray amp2Preset(const QVector<Zan::Inputtype> &inputTypes, const QVector<int> &inputRefs)
{
    QByteArray xml = projectTestRepository()->createEmptyXmlPreset(4001);
    QBuffer buffer(&xml);
    std::unique_ptr<Zan::DPreset> preset = Zan::PresetXmlReader::buildPresetUP(&buffer, projectTestRepository());
    preset->setNChildren(Zan::TIAddr{Zan::DeviceTag}, Zan::InputTag, inputTypes.size());
    preset->setNChildren(Zan::TIAddr{Zan::DeviceTag}, Zan::OutputTag, inputRefs.size());
    for (int i = 0; i < inputTypes.size(); ++i)
        preset->writeValue(Zan::TIAddr{Zan::DeviceTag, Zan::InputTag, i, Zan::InputTypeTag}, int(inputTypes.at(i)), false);
    for (int o = 0; o < inputRefs.size(); ++o)
        if (inputRefs.at(o) >= 0)
            preset->writeValue(Zan::TIAddr{Zan::DeviceTag, Zan::OutputTag, o, Zan::InputRefTag}, inputRefs.at(o), false);
    return Zan::PresetXmlWriter::presetToXml(preset.get());
}
