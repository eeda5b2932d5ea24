#pragma once

// The ids crossover presets carry: product line, speaker component and preset.

#include <QString>

namespace Qel {
namespace Amp2 {

enum IdType {
    ProductLineId = 0,
    SpeakerComponentShortId = 2,
    PresetId = 3,
};

// 0 valid, 1 incomplete (typing more can still make it valid), 2 invalid. A product line id needs
// a dot, a component id must not have one, a preset id is a name optionally followed by a version
// part "v" with one or two digits. Other kinds get only the common checks.
int checkIdValidity(const QString &id, IdType kind);

} // namespace Amp2
} // namespace Qel
