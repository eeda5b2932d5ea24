#pragma once

#include <QtGlobal>

namespace Zan {

// Id of a preset family. Real ids are positive; the negative values say why no id is known.
using PresetTypeId = qint32;

constexpr PresetTypeId PresetTypeIdNotSet = -3;        // never set, or the XML source did not open
constexpr PresetTypeId PresetTypeIdNoDocument = -2;    // XML source without document element
constexpr PresetTypeId PresetTypeIdMissingAttribute = -1; // document element without a numeric id

} // namespace Zan
