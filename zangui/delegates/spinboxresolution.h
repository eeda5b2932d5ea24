#pragma once

class QDoubleSpinBox;

namespace ZanGui {

// The decimals that show every multiple of the resolution r without rounding: 0.5 → 1, 0.05 → 2,
// 0.0025 → 4, 1 or 10 → 0. Fewer would make a spin box round stored values on a no-op edit
// (1000.5 Hz → 1001). Resolutions that no decimal count represents exactly (1/3) get
// ceil(-log10 r); r ≤ 0 or not finite gives DefaultDecimals.
int decimalsForResolution(double r);

constexpr int DefaultDecimals = 2;
constexpr int MaximumDecimals = 10;

// Decimals by decimalsForResolution and a single step of 10 × r; a box keeps its step for an
// unusable r.
void applyResolution(QDoubleSpinBox *box, double r);

} // namespace ZanGui
