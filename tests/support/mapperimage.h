#pragma once

#include "zan/preset/dpreset.h"

#include <QByteArray>

// The image that the family's Mapper writes of the preset, laid out by the preset's own description.
template <typename Mapper>
QByteArray imageOf(const Zan::DPreset *preset)
{
    return Mapper(preset->presetDescription()).presetToBinary(preset);
}
